// Screen fitting: the orthographic size picked for narrow and wide screens when the controller
// wakes, and the empty components.
#include "gameplay/screen/EmptyComponents.h"
#include "gameplay/screen/OrthographicSizeController.h"
#include "gameplay/screen/ScreenTypes.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneBuilder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ostream>

namespace {

using Engine::Camera;
using Engine::GameObject;
using Utils::OrthographicSizeController;

struct AspectCase {
    int width, height;
    float expectedSize;
};
// The test library finds this function through the namespace of its argument, so it has to stay
// beside AspectCase. Without it a failing parameter would be shown as raw bytes.
void PrintTo(const AspectCase& c, std::ostream* os) {
    *os << c.width << " x " << c.height << " -> size " << c.expectedSize;
}

class OrthographicSizeTest : public ::testing::TestWithParam<AspectCase> {
protected:
    // The scene test names its components by string, so the types have to be registered before a
    // scene is built.
    void SetUp() override { Gameplay::RegisterScreenTypes(); }
    // The screen size is shared by the whole process; a size set by one test must not reach the
    // next.
    void TearDown() override { Engine::Screen::SetSize(540, 960); }
    // As a member it is built before SetUp and destroyed after TearDown, so it is there for the
    // whole life of a test.
    Engine::Runtime runtime;
};

// Narrow when width / height <= 0.5: 9 x 18 is exactly 0.5 and counts as narrow.
TEST_P(OrthographicSizeTest, PicksTheSizeForTheCamerasAspectWhenItWakes) {
    Engine::Screen::SetSize(GetParam().width, GetParam().height);
    auto cameraObject = GameObject::Create("Camera");
    auto camera = cameraObject->AddComponent<Camera>();
    camera->orthographic = true;
    // 1 is neither the narrow nor the wide size, so a change by the controller can't be missed.
    camera->orthographicSize = 1.0f;
    // Built inactive so that the fields are set before it wakes.
    auto fitter = GameObject::Create("Fitter");
    fitter->SetActive(false);
    auto controller = fitter->AddComponent<OrthographicSizeController>();
    controller->keyAspectRatio = 0.5f;
    controller->narrowSize = 9.0f;
    controller->wideSize = 7.0f;
    controller->mCamera = camera;
    EXPECT_FLOAT_EQ(camera->orthographicSize, 1.0f) << "nothing before it wakes";
    fitter->SetActive(true);
    // No frame has run yet: waking happens inside SetActive, and the size is in place when the
    // call returns.
    EXPECT_FLOAT_EQ(camera->orthographicSize, GetParam().expectedSize);
    EXPECT_FLOAT_EQ(controller->CameraSize(), GetParam().expectedSize);
    // Later changes of the screen are not followed.
    Engine::Screen::SetSize(2000, 100);
    runtime.Step(2);
    EXPECT_FLOAT_EQ(camera->orthographicSize, GetParam().expectedSize);
}

// 541 / 1080 is about 0.5009, the smallest step past the key at this height, and already picks the
// wide size.
INSTANTIATE_TEST_SUITE_P(Aspects, OrthographicSizeTest,
                         ::testing::Values(AspectCase{540, 1080, 9.0f},   // 0.5: equal counts as narrow
                                           AspectCase{400, 1000, 9.0f},   // 0.4
                                           AspectCase{541, 1080, 7.0f},   // just wider
                                           AspectCase{1920, 1080, 7.0f}));

// The texture's aspect is 300 / 100 = 3, above the key of 1, which gives the wide size 2. The
// screen's own 0.1 would have given 4, so the two sources can't be confused.
TEST_F(OrthographicSizeTest, ATargetTextureDecidesTheAspect) {
    Engine::Screen::SetSize(100, 1000);  // narrow screen, but the camera draws into a wide texture
    auto camera = GameObject::Create("Camera")->AddComponent<Camera>();
    camera->targetTexture = std::make_shared<Engine::RenderTexture>(300, 100);
    auto fitter = GameObject::Create("Fitter");
    fitter->SetActive(false);
    auto controller = fitter->AddComponent<OrthographicSizeController>();
    controller->keyAspectRatio = 1.0f;
    controller->narrowSize = 4.0f;
    controller->wideSize = 2.0f;
    controller->mCamera = camera;
    fitter->SetActive(true);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 2.0f);
}

// The fitter is active here, so the controller wakes within AddComponent, while mCamera is still
// unset.
TEST_F(OrthographicSizeTest, AMissingCameraChangesNothingAndRaisesNothing) {
    auto fitter = GameObject::Create("Fitter");
    EXPECT_NO_THROW(fitter->AddComponent<OrthographicSizeController>());
}

// Aspect 2 is above the key 1.5, so the answer is wideSize 6. It can come out only if the numbers
// and the camera reference are filled in before the controller wakes.
TEST_F(OrthographicSizeTest, SceneFieldsLoadAndTheReferenceResolves) {
    Engine::Screen::SetSize(1000, 500);  // aspect 2
    auto doc = nlohmann::json::parse(R"({"kind": "scene", "objects": [
        {"name": "Camera", "id": "cam", "components": [{"type": "Engine.Camera", "fields": {"orthographic": true}}]},
        {"name": "Fitter", "components": [{"type": "Utils.OrthographicSizeController",
          "fields": {"keyAspectRatio": 1.5, "narrowSize": 8, "wideSize": 6, "mCamera": {"ref": "cam"}}},
          {"type": "CameraScript"}, {"type": "TestCompression"}]}]})");
    auto roots = Engine::SceneBuilder::BuildScene(doc, "test scene", runtime.Settings());
    // The size is read below without a Step, so building the roots and adding them has to be
    // enough to wake the controller.
    for (auto& root : roots) runtime.AddLive(root);
    auto camera = runtime.FindObject("Camera")->GetComponent<Camera>();
    EXPECT_FLOAT_EQ(camera->orthographicSize, 6.0f);
    auto fitter = runtime.FindObject("Fitter");
    // These two come from a type name alone, with no fields entry, and have to get through a few
    // frames without raising anything.
    EXPECT_TRUE(fitter->GetComponent<CameraScript>());
    EXPECT_TRUE(fitter->GetComponent<TestCompression>());
    EXPECT_NO_THROW(runtime.Step(3));
}

}  // namespace
