#pragma once
// Input: the mouse and the keyboard's named axes of one runtime, as scene components read them.
// The application feeds it before each frame runs, so every hook of a frame (fixed steps
// included) reads the same state; nothing here polls a device.
//
// What feeds what:
// | source                                   | mouse position         | buttons                  | keys |
// |------------------------------------------|------------------------|--------------------------|------|
// | pointer events (host, replay, bot, tests) | Down and Move: theirs  | left held while any      | -    |
// |                                          |                        | pointer is down          |      |
// | a host's devices (SetDevices)            | theirs when they moved | left, right, middle held | held |
// Pointer events make a touch screen or a touch replay drive the mouse as a finger would: a
// finger down is the left button, its position the mouse's. A headless host has no devices, so
// there only pointer events move the mouse.
//
// Axes read -1, 0 or 1 (no smoothing: a key held is full deflection at once):
// | axis         | -1                 | +1                  |
// |--------------|--------------------|---------------------|
// | "Horizontal" | Left arrow or A    | Right arrow or D    |
// | "Vertical"   | Down arrow or S    | Up arrow or W       |
// | "Jump"       | -                  | Space               |
// Both directions held read 0. An axis of another name reads 0 and logs an error naming it (once
// per name and runtime).
#include "platform/math/Math.h"
#include "platform/math/PointerInput.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace Engine {

class Component;
class Runtime;

enum class Key : std::uint8_t { Left, Right, Up, Down, A, D, W, S, Space, Count };

enum class MouseButton : std::uint8_t { Left = 0, Right = 1, Middle = 2 };

// What a host reads from its mouse and keyboard: the state now, not events.
struct DeviceState {
    Vector2 mousePosition{0.0f};  // screen pixels, (0,0) at the lower left
    std::uint32_t mouseButtons = 0;  // bit n: MouseButton n held
    std::uint32_t keys = 0;          // bit n: Key n held

    bool Held(Key key) const { return (keys >> static_cast<unsigned>(key)) & 1u; }
    void Set(Key key, bool held);
    void Set(MouseButton button, bool held);
    friend bool operator==(const DeviceState&, const DeviceState&) = default;
};

class Input {
public:
    // The runtime's input (made on first call).
    static Input& Install(Runtime& runtime);
    // The input of a component's runtime, or null (not installed, or no runtime).
    static const Input* Of(const Component& component);

    // ---- feeding (the application, before the frame) ----
    void SetDevices(const DeviceState& devices);
    void OnPointer(const PointerInput& event);

    // ---- reading ----
    Vector2 MousePosition() const { return _mousePosition; }
    // 0 left, 1 right, 2 middle; any other number reads false.
    bool GetMouseButton(int button) const;
    bool GetKey(Key key) const { return _devices.Held(key); }
    float GetAxis(std::string_view name) const;

private:
    DeviceState _devices;
    Vector2 _mousePosition{0.0f};
    std::set<int> _pointersDown;
    mutable std::set<std::string, std::less<>> _unknownAxes;  // already reported
};

}  // namespace Engine
