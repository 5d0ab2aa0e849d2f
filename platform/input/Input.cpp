/*
 * Merges two feeds into the input state that a runtime's components query. SetDevices replaces the
 * whole snapshot of held keys and buttons, while OnPointer edits the set of pointers that are
 * down. They meet in two places: the mouse position, where the latest change wins, and the left
 * button, which reads held while either feed holds it. Axes and keys come from the snapshot alone.
 */
#include "platform/input/Input.h"

#include "platform/base/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/Runtime.h"

namespace Engine {

namespace {
void SetBit(std::uint32_t& bits, unsigned bit, bool on) {
    if (on) bits |= 1u << bit;
    else bits &= ~(1u << bit);
}

// Each direction counts once however many of its keys are held: Left with A is still -1, and
// adding D gives 0.
float Axis(const DeviceState& d, Key minus1, Key minus2, Key plus1, Key plus2) {
    float value = 0.0f;
    if (d.Held(minus1) || d.Held(minus2)) value -= 1.0f;
    if (d.Held(plus1) || d.Held(plus2)) value += 1.0f;
    return value;
}
}  // namespace

void DeviceState::Set(Key key, bool held) { SetBit(keys, static_cast<unsigned>(key), held); }
void DeviceState::Set(MouseButton button, bool held) { SetBit(mouseButtons, static_cast<unsigned>(button), held); }

Input& Input::Install(Runtime& runtime) { return runtime.GetOrAdd<Input>(); }

const Input* Input::Of(const Component& component) {
    Runtime* runtime = component.GetRuntime();
    return runtime ? runtime->Find<Input>() : nullptr;
}

void Input::SetDevices(const DeviceState& devices) {
    // Only a move of the device's own pointer changes the position: a resting mouse must not
    // pull the position back from where a finger or a replay put it.
    if (devices.mousePosition != _devices.mousePosition) _mousePosition = devices.mousePosition;
    // Stored after the comparison above, which needs the previous snapshot.
    _devices = devices;
}

// The set makes a repeated Down or an Up for an unknown pointer harmless. Up leaves the position
// where it was.
void Input::OnPointer(const PointerInput& event) {
    switch (event.type) {
        case PointerInput::Type::Down:
            _pointersDown.insert(event.pointerId);
            _mousePosition = event.position;
            break;
        case PointerInput::Type::Move: _mousePosition = event.position; break;
        case PointerInput::Type::Up: _pointersDown.erase(event.pointerId); break;
    }
}

bool Input::GetMouseButton(int button) const {
    // Must come before the shift below, since shifting by a negative count is undefined.
    if (button < 0 || button > static_cast<int>(MouseButton::Middle)) return false;
    bool held = (_devices.mouseButtons >> button) & 1u;
    if (button == static_cast<int>(MouseButton::Left)) held = held || !_pointersDown.empty();
    return held;
}

float Input::GetAxis(std::string_view name) const {
    if (name == "Horizontal") return Axis(_devices, Key::Left, Key::A, Key::Right, Key::D);
    if (name == "Vertical") return Axis(_devices, Key::Down, Key::S, Key::Up, Key::W);
    if (name == "Jump") return _devices.Held(Key::Space) ? 1.0f : 0.0f;
    // The insert succeeds only for a name not seen before, which limits the error to once per
    // name.
    if (_unknownAxes.insert(std::string(name)).second)
        Log::Error("Input: there is no axis \"{}\" (the axes are Horizontal, Vertical and Jump); it reads 0", name);
    return 0.0f;
}

}  // namespace Engine
