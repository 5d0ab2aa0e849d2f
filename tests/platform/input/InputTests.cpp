/*
 * Checks how the input state answers questions about mouse, keys and axes after it has been fed.
 * Two sources feed it: SetDevices gives a full snapshot of mouse and keys, OnPointer gives single
 * finger events that act as the left mouse button. The mouse tests replay frames in the order
 * devices, then pointers, and look only at the state left after the last one. The last test covers
 * how a component reaches the input installed in its runtime.
 */
#include "platform/input/Input.h"

#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using Engine::DeviceState;
using Engine::Input;
using Engine::Key;
using Engine::MouseButton;
using Engine::PointerInput;
using Engine::Vector2;

PointerInput Down(int id, float x, float y) { return {PointerInput::Type::Down, id, {x, y}}; }
PointerInput Move(int id, float x, float y) { return {PointerInput::Type::Move, id, {x, y}}; }
PointerInput Up(int id, float x, float y) { return {PointerInput::Type::Up, id, {x, y}}; }

// Bit 0 of the buttons is the left button and bit 1 the right one, so 0b011 holds both. No keys
// are held.
DeviceState Mouse(float x, float y, std::uint32_t buttons = 0) { return {{x, y}, buttons, 0}; }

// One frame's feeding: the host's devices first (when it has any), then the pointer events.
struct Frame {
    // Empty means SetDevices is not called at all, which is different from a mouse resting at (0,
    // 0).
    std::optional<DeviceState> devices;
    std::vector<PointerInput> pointers;
};

struct MouseCase {
    const char* what;
    std::vector<Frame> frames;
    Vector2 position;
    bool left, right;
};

class InputMouse : public ::testing::TestWithParam<MouseCase> {};

// Button numbers outside the known ones, here 3 and -1, must read as not held instead of failing.
TEST_P(InputMouse, FollowsPointersAndDevices) {
    const MouseCase& c = GetParam();
    Input input;
    for (const Frame& f : c.frames) {
        if (f.devices) input.SetDevices(*f.devices);
        for (const auto& p : f.pointers) input.OnPointer(p);
    }
    EXPECT_EQ(input.MousePosition(), c.position);
    EXPECT_EQ(input.GetMouseButton(0), c.left);
    EXPECT_EQ(input.GetMouseButton(1), c.right);
    EXPECT_FALSE(input.GetMouseButton(3));
    EXPECT_FALSE(input.GetMouseButton(-1));
}

// A snapshot moves the mouse only when its position differs from the previous snapshot. After a
// mouse at (5, 6) and a finger at (70, 80), another (5, 6) leaves (70, 80), while (7, 8) wins. The
// left button stays held in both rows because no Up arrived. An Up does not move the mouse:
// lifting at (50, 60) leaves it at (10, 20).
const MouseCase kMouseCases[] = {
    {"nothing fed", {}, {0, 0}, false, false},
    {"a finger down is the left button at its place", {{{}, {Down(1, 10, 20)}}}, {10, 20}, true, false},
    {"a finger dragged moves the mouse", {{{}, {Down(1, 10, 20), Move(1, 30, 40)}}}, {30, 40}, true, false},
    {"lifted: released, the mouse stays", {{{}, {Down(1, 10, 20)}}, {{}, {Up(1, 50, 60)}}}, {10, 20}, false, false},
    {"down and up in one frame is never held", {{{}, {Down(1, 10, 20), Up(1, 10, 20)}}}, {10, 20}, false, false},
    {"held while any finger is down", {{{}, {Down(1, 1, 1), Down(2, 2, 2), Up(1, 1, 1)}}}, {2, 2}, true, false},
    {"an up never seen down changes nothing", {{{}, {Up(4, 9, 9)}}}, {0, 0}, false, false},
    {"the devices' mouse moves it", {{Mouse(5, 6), {}}}, {5, 6}, false, false},
    {"devices' buttons", {{Mouse(5, 6, 0b011), {}}}, {5, 6}, true, true},
    {"a resting mouse does not pull back a finger's position",
     {{Mouse(5, 6), {Down(1, 70, 80)}}, {Mouse(5, 6), {}}}, {70, 80}, true, false},
    {"a mouse that moves again takes over", {{Mouse(5, 6), {Down(1, 70, 80)}}, {Mouse(7, 8), {}}}, {7, 8}, true, false},
};
// The tests are named by index since the descriptions contain spaces and commas, which gtest does
// not allow in names.
INSTANTIATE_TEST_SUITE_P(Cases, InputMouse, ::testing::ValuesIn(kMouseCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

struct AxisCase {
    std::vector<Key> held;
    float horizontal, vertical, jump;
};

// Each direction has two keys. Opposite directions cancel to 0, and two keys for the same
// direction still give 1, not 2. Values jump straight to full deflection after a single
// SetDevices, with no smoothing over frames.
TEST(InputAxes, KeysGiveRawDeflections) {
    const AxisCase cases[] = {
        {{}, 0, 0, 0},
        {{Key::Right}, 1, 0, 0},
        {{Key::D}, 1, 0, 0},
        {{Key::Left}, -1, 0, 0},
        {{Key::A}, -1, 0, 0},
        {{Key::Left, Key::D}, 0, 0, 0},
        {{Key::Right, Key::D}, 1, 0, 0},
        {{Key::Up}, 0, 1, 0},
        {{Key::W}, 0, 1, 0},
        {{Key::Down, Key::S}, 0, -1, 0},
        {{Key::Up, Key::S}, 0, 0, 0},
        {{Key::Space}, 0, 0, 1},
        {{Key::Right, Key::Up, Key::Space}, 1, 1, 1},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        DeviceState d;
        for (Key k : cases[i].held) d.Set(k, true);
        Input input;
        input.SetDevices(d);
        EXPECT_EQ(input.GetAxis("Horizontal"), cases[i].horizontal) << "case " << i;
        EXPECT_EQ(input.GetAxis("Vertical"), cases[i].vertical) << "case " << i;
        EXPECT_EQ(input.GetAxis("Jump"), cases[i].jump) << "case " << i;
    }
}

// Comparing with a default state shows that releasing clears the exact bits that pressing set and
// leaves no trace elsewhere.
TEST(InputAxes, AKeyReleasedIsNoLongerHeld) {
    DeviceState d;
    d.Set(Key::Space, true);
    d.Set(Key::Space, false);
    d.Set(MouseButton::Right, true);
    d.Set(MouseButton::Right, false);
    EXPECT_EQ(d, DeviceState{});
}

// The capture exists before the first query so that it sees the only report. The name is
// remembered: the second query reads 0 again but adds no message.
TEST(InputAxes, AnUnknownAxisReadsZeroAndIsReportedOnce) {
    Engine::LogCapture logs;
    Input input;
    EXPECT_EQ(input.GetAxis("Fire1"), 0.0f);
    EXPECT_EQ(input.GetAxis("Fire1"), 0.0f);
    EXPECT_EQ(logs.Count(Engine::LogLevel::Error,
                         "Input: there is no axis \"Fire1\" (the axes are Horizontal, Vertical and Jump); it reads 0"),
              1u);
}

// The object exists before the input does, so the lookup has to happen at each call and return
// null until Install. A second Install returns the same instance instead of replacing it, which
// keeps earlier references valid.
TEST(InputRuntime, AComponentFindsItsRuntimesInput) {
    Engine::Runtime runtime;
    auto object = Engine::GameObject::Create("Reader");
    auto transform = object->TransformPtr();
    EXPECT_EQ(Input::Of(*transform), nullptr);
    Input& input = Input::Install(runtime);
    EXPECT_EQ(&Input::Install(runtime), &input);
    EXPECT_EQ(Input::Of(*transform), &input);
}

}  // namespace
