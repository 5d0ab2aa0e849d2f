// The demo pens' movement: the keyboard pen's step rules, the mouse pen's point under the pointer
// and its frame-rate label.
#include "painting/TintoraPen.h"
#include "painting/demo/PaintingDemoTypes.h"
#include "painting/demo/TTRMouseMovement.h"
#include "painting/demo/TTRPenMovement.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Engine::Vector2;
using Engine::Vector3;

// Checks the keyboard pen's arithmetic by calling Step directly, and both movers end to end by
// feeding keys or pointer events into the installed Input and stepping the runtime. The fixture
// fixes the screen at 200 x 100, which the expected points depend on, and installs Input before a
// test adds objects. MakePen puts the pen and its mover on one object and keeps the pen, so a test
// can watch penDown. The label test needs no scene.
class DemoScene : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPaintingDemoTypes();
        Engine::Screen::SetSize(200, 100);
        input = &Engine::Input::Install(runtime);
    }
    // The screen size is static and outlives the fixture, so it must not stay at 200 x 100 for
    // whatever runs next.
    void TearDown() override { Engine::Screen::SetSize(540, 960); }

    template <typename Mover>
    std::shared_ptr<Mover> MakePen(const Vector3& at) {
        auto object = Engine::GameObject::Create("Pen");
        object->GetTransform().SetPosition(at);
        pen = object->AddComponent<TintoraPen>();
        return object->AddComponent<Mover>();
    }
    std::shared_ptr<Engine::Camera> MakeCamera(const Vector3& at, const Vector3& euler, bool orthographic) {
        auto object = Engine::GameObject::Create("Main Camera");
        // The mouse pen is never handed a camera and has to find one itself; without a main camera
        // it stays where it is.
        object->SetTag("MainCamera");
        object->GetTransform().SetPosition(at);
        object->GetTransform().SetEulerAngles(euler);
        auto camera = object->AddComponent<Engine::Camera>();
        camera->orthographic = orthographic;
        // Half the view's height: 10 units over 100 pixels, so one pixel is 0.1 units in the
        // orthographic cases.
        camera->orthographicSize = 5.0f;
        camera->fieldOfView = 60.0f;
        return camera;
    }

    Engine::Runtime runtime;
    Engine::Input* input = nullptr;
    std::shared_ptr<TintoraPen> pen;
};

struct StepCase {
    const char* what;
    float horizontal, vertical;
    Vector2 minPosition, maxPosition;
    Vector3 start, expected;
};

// A step is 0.1 long in total, so on a diagonal each axis gets 0.1 / sqrt(2) = 0.0707107. Bounds
// apply after the move and also without one, as the last case shows. With crossed bounds x goes
// from 0 to 0.1, which is below the minimum 2, and ends at 2 although the maximum is 1.
const StepCase kSteps[] = {
    {"both axes positive: a step of 0.1 along the diagonal", 1, 1, {-5, -5}, {5, 5}, {0, 0, 2}, {0.0707107f, 0.0707107f, 2}},
    {"only the sign of an axis counts", 0.01f, -0.3f, {-5, -5}, {5, 5}, {1, 1, 0}, {1.0707107f, 0.9292893f, 0}},
    {"one axis: the whole step", -1, 0, {-5, -5}, {5, 5}, {1, 1, 0}, {0.9f, 1, 0}},
    {"no axis: no move", 0, 0, {-5, -5}, {5, 5}, {1, 1, 3}, {1, 1, 3}},
    {"held at the upper bounds", 1, 1, {-5, -5}, {0.5f, 0.25f}, {0.5f, 0.25f, 0}, {0.5f, 0.25f, 0}},
    {"held at the lower bounds", -1, -1, {-0.5f, -0.25f}, {5, 5}, {-0.5f, -0.25f, 0}, {-0.5f, -0.25f, 0}},
    {"crossed bounds pin x to the minimum", 1, 0, {2, -5}, {1, 5}, {0, 0, 0}, {2, 0, 0}},
    {"a start outside the box is brought inside", 0, 0, {-1, -1}, {1, 1}, {4, -4, 0}, {1, -1, 0}},
};

class PenStep : public DemoScene, public ::testing::WithParamInterface<StepCase> {};

TEST_P(PenStep, MovesByTheAxesSignsInsideTheBox) {
    const StepCase& c = GetParam();
    auto mover = MakePen<TTRPenMovement>(c.start);
    mover->minPosition = c.minPosition;
    mover->maxPosition = c.maxPosition;
    // The last argument is the jump axis; zero keeps the pen toggle out of these cases.
    mover->Step(c.horizontal, c.vertical, 0.0f);
    Vector3 p = mover->GetTransform().LocalPosition();
    EXPECT_NEAR(p.x, c.expected.x, 1e-5f) << c.what;
    EXPECT_NEAR(p.y, c.expected.y, 1e-5f) << c.what;
    // Compared exactly, since a step must leave z untouched.
    EXPECT_EQ(p.z, c.expected.z) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, PenStep, ::testing::ValuesIn(kSteps),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(DemoScene, HoldingJumpTogglesThePenOncePerPress) {
    auto mover = MakePen<TTRPenMovement>({0, 0, 0});
    runtime.Step(1);  // the first frame finds the pen
    // Only a change from 0 to 1 toggles: step 0 puts the pen down, step 5 lifts it and step 8 puts
    // it down again. Holding and releasing change nothing.
    const float jump[] = {1, 1, 1, 0, 0, 1, 1, 0, 1};
    const bool down[] = {true, true, true, true, true, false, false, false, true};
    for (size_t i = 0; i < std::size(jump); ++i) {
        mover->Step(0, 0, jump[i]);
        EXPECT_EQ(pen->penDown, down[i]) << "step " << i;
    }
}

TEST_F(DemoScene, TheKeyboardPenStepsEveryFixedStepWithTheKeys) {
    auto mover = MakePen<TTRPenMovement>({0, 0, 0});
    // A maximum far beyond the 0.6 units of travel keeps the clamp out of the result.
    mover->maxPosition = {10, 10};
    Engine::DeviceState keys;
    keys.Set(Engine::Key::D, true);
    keys.Set(Engine::Key::Space, true);
    input->SetDevices(keys);
    runtime.Step(6, 0.02);  // six frames of one fixed step each
    // Only D is held, so each of the six steps is the full 0.1 along x.
    EXPECT_NEAR(mover->GetTransform().Position().x, 0.6f, 1e-5f);
    EXPECT_TRUE(pen->penDown);  // space held all along: one toggle
}

TEST(MouseMovementLabel, ShowsTheWholeFramesPerSecond) {
    EXPECT_EQ(TTRMouseMovement::FpsText(0.0625f), "FPS: 16");
    EXPECT_EQ(TTRMouseMovement::FpsText(1.0f / 60.0f), "FPS: 59");  // 1 / (1/60 as a float) is just below 60
    // 1 / 0.03 is 33.33; the fraction is cut off, not rounded.
    EXPECT_EQ(TTRMouseMovement::FpsText(0.03f), "FPS: 33");
    // The rate would be 1e12, more than an int holds, so the text stops at the largest int.
    EXPECT_EQ(TTRMouseMovement::FpsText(1e-12f), "FPS: " + std::to_string(std::numeric_limits<int>::max()));
    // Zero and NaN give no usable rate, and the result is no text at all instead of a made-up
    // number.
    EXPECT_EQ(TTRMouseMovement::FpsText(0.0f), std::nullopt);
    EXPECT_EQ(TTRMouseMovement::FpsText(std::nanf("")), std::nullopt);
}

struct PointCase {
    const char* what;
    bool orthographic;
    Vector2 screen;
    Vector3 expected;
};

class PointUnderPointer : public DemoScene, public ::testing::WithParamInterface<PointCase> {};

// A camera at z = -10 looking along +z over a 200 x 100 screen; the plane is z = 0.
TEST_P(PointUnderPointer, IsOnTheObjectsPlane) {
    const PointCase& c = GetParam();
    auto camera = MakeCamera({1, 2, -10}, {0, 0, 0}, c.orthographic);
    auto point = TTRMouseMovement::PointUnder(*camera, c.screen, 0.0f);
    ASSERT_TRUE(point) << c.what;
    EXPECT_NEAR(point->x, c.expected.x, 1e-4f) << c.what;
    EXPECT_NEAR(point->y, c.expected.y, 1e-4f) << c.what;
    EXPECT_NEAR(point->z, 0.0f, 1e-4f) << c.what;
}

// 0.5235988 is 30 degrees in radians, half the view angle, so this is about 5.7735 units.
const float kHalfHeight = 10.0f * std::tan(0.5235988f);  // 60 degrees of view at 10 units
// Screen points count from the lower left corner. The orthographic view spans 20 x 10 units around
// (1, 2), so its top right corner is (1 + 10, 2 + 5) = (11, 7). In perspective the screen's 2:1
// shape doubles the half-height sideways.
const PointCase kPoints[] = {
    {"orthographic, the centre", true, {100, 50}, {1, 2, 0}},
    {"orthographic, the top right corner", true, {200, 100}, {11, 7, 0}},
    {"orthographic, the lower left corner", true, {0, 0}, {-9, -3, 0}},
    {"perspective, the centre", false, {100, 50}, {1, 2, 0}},
    {"perspective, the top edge", false, {100, 100}, {1, 2 + kHalfHeight, 0}},
    {"perspective, the right edge", false, {200, 50}, {1 + 2 * kHalfHeight, 2, 0}},
};
INSTANTIATE_TEST_SUITE_P(Table, PointUnderPointer, ::testing::ValuesIn(kPoints),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(DemoScene, NoPointWhenTheViewRunsAlongThePlane) {
    // A ray along +x runs parallel to the plane z = 0 and never meets it, so there is no point to
    // return.
    auto camera = MakeCamera({0, 0, -10}, {0, 90, 0}, true);  // looks along +x
    EXPECT_EQ(TTRMouseMovement::PointUnder(*camera, {100, 50}, 0.0f), std::nullopt);
}

TEST_F(DemoScene, TheMousePenFollowsAFingerAndPaintsWhileItIsDown) {
    MakeCamera({0, 0, -10}, {0, 0, 0}, true);
    auto mover = MakePen<TTRMouseMovement>({0, 0, 3});
    // 50 pixels right of and 25 above the centre, at 0.1 units each, give (5, 2.5); the pen's own
    // z of 3 is kept.
    input->OnPointer({Engine::PointerInput::Type::Down, 1, {150, 75}});
    runtime.Step(1, 0.02);
    Vector3 p = mover->GetTransform().Position();
    EXPECT_NEAR(p.x, 5.0f, 1e-4f);
    EXPECT_NEAR(p.y, 2.5f, 1e-4f);
    EXPECT_EQ(p.z, 3.0f);
    EXPECT_TRUE(pen->penDown);
    input->OnPointer({Engine::PointerInput::Type::Up, 1, {150, 75}});
    runtime.Step(1, 0.02);
    EXPECT_FALSE(pen->penDown);
    // Each frame moves the value 3% of the way from its old value to the frame time: starting at 0
    // it is 0.0006 after one frame and 0.001182 after two.
    EXPECT_NEAR(mover->fps, 0.02f * (1.0f - 0.97f * 0.97f), 1e-6f);  // two frames of smoothing
}

TEST_F(DemoScene, WithoutAMainCameraTheMousePenStaysAndSaysSoOnce) {
    Engine::LogCapture logs;
    auto mover = MakePen<TTRMouseMovement>({1, 2, 3});
    runtime.Step(3, 0.02);
    EXPECT_EQ(mover->GetTransform().Position(), Vector3(1, 2, 3));
    // Counts all warnings, so an unrelated one in these three frames would fail the test too.
    EXPECT_EQ(logs.Texts(Engine::LogLevel::Warning).size(), 1u);
}

}  // namespace
