// CanvasScaleController: the canvas scaler's match for narrow and wide screens when the
// controller wakes; an aspect equal to the key counts as narrow; no camera, no change.
#include "gameplay/screen/CanvasScaleController.h"

#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneBuilder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ostream>

namespace {

using Core::Utils::CanvasScaleController;
using Engine::GameObject;

// Wakes a controller by activating its object and reads the match that its canvas scaler ends up
// with. The parameterised test runs the screen sizes and expected matches listed here; the others
// cover a missing camera, the resulting scale factor and loading from scene JSON. Controller()
// fills the fixture's scaler and fitter, so a test must call it before using either; the scene
// test builds its own objects instead.
struct MatchCase {
    int width, height;
    float expectedMatch;
};
// GoogleTest finds this through the argument's namespace and uses it to describe a failing case;
// without it the struct would be printed as raw bytes.
void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << c.width << " x " << c.height << " -> match " << c.expectedMatch;
}

class CanvasScaleControllerTest : public ::testing::TestWithParam<MatchCase> {
protected:
    // Runs before each test, so registering the type repeatedly in one process has to be harmless.
    void SetUp() override { Gameplay::RegisterCanvasScaleController(); }
    // The screen size is static and would otherwise carry over into the next test.
    void TearDown() override { Engine::Screen::SetSize(540, 960); }

    // A canvas with a scaler (match 0.25 to start) and an inactive controller wired to it.
    std::shared_ptr<CanvasScaleController> Controller(std::shared_ptr<Engine::Camera> camera) {
        auto canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        scaler = canvas->AddComponent<Engine::CanvasScaler>();
        scaler->uiScaleMode = Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        // Differs from both the narrow match of 0 and the wide match of 1, so an untouched scaler
        // can be told from one that was set.
        scaler->matchWidthOrHeight = 0.25f;
        fitter = GameObject::Create("Fitter");
        // Deactivated before the component is added, so that the controller does not wake until
        // its fields are set and the test activates the object.
        fitter->SetActive(false);
        auto controller = fitter->AddComponent<CanvasScaleController>();
        controller->canvasScaler = scaler;
        controller->keyAspectRatio = 0.5f;
        controller->matchNarrowScreen = 0.0f;
        controller->matchWideScreen = 1.0f;
        controller->mCamera = std::move(camera);
        return controller;
    }

    // Declared first, so it is destroyed after the two pointers below.
    Engine::Runtime runtime;
    std::shared_ptr<Engine::CanvasScaler> scaler;
    std::shared_ptr<GameObject> fitter;
};

TEST_P(CanvasScaleControllerTest, SetsTheMatchForTheCamerasAspectWhenItWakes) {
    Engine::Screen::SetSize(GetParam().width, GetParam().height);
    auto camera = GameObject::Create("Camera")->AddComponent<Engine::Camera>();
    Controller(camera);
    EXPECT_FLOAT_EQ(scaler->MatchWidthOrHeight(), 0.25f) << "nothing before it wakes";
    fitter->SetActive(true);
    EXPECT_FLOAT_EQ(scaler->MatchWidthOrHeight(), GetParam().expectedMatch);
    // An aspect of 20 is wide, so a narrow case would jump from 0 to 1 if the controller followed
    // the change.
    Engine::Screen::SetSize(2000, 100);  // later changes are not followed
    runtime.Step(2);
    EXPECT_FLOAT_EQ(scaler->MatchWidthOrHeight(), GetParam().expectedMatch);
}

// The key is 0.5, and 540 / 1080 is exactly that even in floating point, so the first case sits on
// the boundary; 541 / 1080 is about 0.501.
INSTANTIATE_TEST_SUITE_P(Aspects, CanvasScaleControllerTest,
                         ::testing::Values(MatchCase{540, 1080, 0.0f},    // 0.5: equal counts as narrow
                                           MatchCase{400, 1000, 0.0f},    // 0.4
                                           MatchCase{541, 1080, 1.0f},    // just wider
                                           MatchCase{1920, 1080, 1.0f}));

// A plain TEST_F on the parameterised fixture, so GetParam() must not be called here.
TEST_F(CanvasScaleControllerTest, AMissingCameraLeavesTheScalerUnchanged) {
    Controller(nullptr);
    EXPECT_NO_THROW(fitter->SetActive(true));
    EXPECT_FLOAT_EQ(scaler->MatchWidthOrHeight(), 0.25f);
}

TEST_F(CanvasScaleControllerTest, TheMatchChangesTheCanvasScaleFactor) {
    Engine::Screen::SetSize(1000, 1000);  // aspect 1: wide for a key of 0.5, so match height
    auto camera = GameObject::Create("Camera")->AddComponent<Engine::Camera>();
    Controller(camera);
    scaler->referenceResolution = {500.0f, 2000.0f};
    fitter->SetActive(true);
    // Matching the width instead would give 1000 / 500 = 2, so the result shows which side was
    // used.
    EXPECT_FLOAT_EQ(scaler->GetComponent<Engine::Canvas>()->ScaleFactor(), 0.5f);  // 1000 / 2000
}

TEST_F(CanvasScaleControllerTest, SceneFieldsLoadAndTheReferencesResolve) {
    Engine::Screen::SetSize(300, 900);  // aspect 1/3: narrow
    // Both references name object ids, while the fields hold components of those objects. The
    // narrow match of 0.2 differs from the wide 0.9 and the scaler's initial 0.5, so reading 0.2
    // shows that the narrow value was loaded and applied.
    auto doc = nlohmann::json::parse(R"({"kind": "scene", "objects": [
        {"name": "Camera", "id": "cam", "components": [{"type": "Engine.Camera"}]},
        {"name": "Canvas", "id": "canvas", "components": [{"type": "Engine.Canvas"},
          {"type": "Engine.CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize", "matchWidthOrHeight": 0.5}}]},
        {"name": "Fitter", "components": [{"type": "Core.Utils.CanvasScaleController",
          "fields": {"canvasScaler": {"ref": "canvas"}, "keyAspectRatio": 0.6, "matchNarrowScreen": 0.2,
                     "matchWideScreen": 0.9, "mCamera": {"ref": "cam"}}}]}]})");
    auto roots = Engine::SceneBuilder::BuildScene(doc, "test scene", runtime.Settings());
    // The built roots still have to be added to the runtime; the lookup by name and the check of
    // the match come after that.
    for (auto& root : roots) runtime.AddLive(root);
    auto canvasScaler = runtime.FindObject("Canvas")->GetComponent<Engine::CanvasScaler>();
    EXPECT_FLOAT_EQ(canvasScaler->MatchWidthOrHeight(), 0.2f);
}

}  // namespace
