// The UI demo scene end to end on the headless host: it loads, draws, and a click on its first
// button slides the panel in with the sequence. With GRINDER_UI_DEMO_PNG=<folder> in the
// environment the frames before and after the click are written there as PNG files.
#include "tests/platform/ui/GlHost.h"
#include "platform/io/Files.h"
#include "platform/io/Resources.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderResources.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Localization.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "app/demos/UIDemo.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace UITest {
namespace {

class UIDemoScene : public ::testing::Test {
protected:
    void SetUp() override {
        host = TestHost();
        // The skip returns from SetUp and the test body does not run, but TearDown still does; it
        // then resets a runtime that was never made, which does nothing.
        if (!host) GTEST_SKIP() << "no headless GL host";
        host->Resize(540, 960);  // a portrait phone screen
        UIDemo::RegisterUIDemoTypes();
        // Localization is static state that outlives a runtime, so what an earlier test loaded or
        // chose is dropped here.
        Engine::Localization::Clear();
        runtime = std::make_unique<Engine::Runtime>();
        Engine::Resources::Install(*runtime);
        Engine::Resources::RegisterTypedLoader([](const std::string& path, const Engine::TypeInfo* expected) {
            return Engine::RenderResources::Load(path, expected);
        });
        Engine::RenderSystem::Install(*runtime);
        Engine::TweenManager::Install(*runtime);
        Engine::UISystem::Install(*runtime);
        // Like the systems above, the source must be in place before LoadSceneNow asks for the
        // scene. The lambda keeps this, which holds because TearDown destroys the runtime before
        // the fixture goes.
        runtime->SetSceneSource([this](const std::string& name) {
            std::string file = std::string(GRINDER_CONTENT_DIR) + "/Scenes/" + name + ".json";
            return Engine::SceneBuilder::BuildScene(Engine::SceneBuilder::ReadFile(file), file, runtime->Settings());
        });
        runtime->LoadSceneNow("UIDemo");
    }
    void TearDown() override { runtime.reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            host->BeginFrame();
            // Events queued with host->Inject reach the event system here, before the frame runs.
            // An Inject therefore has no effect until the next call of Frames.
            runtime->Get<Engine::EventSystem>().InjectAll(host->TakePointerEvents());
            runtime->RunFrame(1.0 / 60.0);
            host->EndFrame();
        }
    }
    void Save(const std::string& name) {
        // Without the environment variable nothing is written, so the test passes or fails on its
        // checks alone.
        if (const char* folder = std::getenv("GRINDER_UI_DEMO_PNG"))
            host->SaveScreenshot(Engine::Files::Join(folder, name));
    }
    // Screen pixel of an object's rectangle centre.
    Engine::Vector2 CentreOf(const std::string& name) {
        // The object is used without a check, so the name must be in the loaded scene.
        auto object = runtime->FindObject(name);
        auto rect = object->GetComponent<Engine::RectTransform>();
        Engine::Vector3 corners[4];
        rect->GetWorldCorners(corners);
        // Corners 0 and 2 are opposite, so their average is the centre: (10, 20) and (110, 60)
        // give (60, 40).
        Engine::Vector3 mid = (corners[0] + corners[2]) * 0.5f;
        auto canvas = Engine::Canvas::RootOf(*rect);
        // Pointer events are in screen pixels, so the world point goes through the root canvas's
        // local space first.
        Engine::Vector3 local = canvas->GetTransform().InverseTransformPoint(mid);
        return canvas->CanvasToScreen({local.x, local.y});
    }

    std::unique_ptr<Engine::Runtime> runtime;
    Engine::Host* host = nullptr;
};

TEST_F(UIDemoScene, LoadsWithLocalizedLabelsAndSlidesThePanelInOnClick) {
    Frames(5);
    Save("uidemo_start.png");
    auto title = runtime->FindObject("Title")->GetComponent<Engine::Text>();
    EXPECT_EQ(title->GetText(), "Interface demo");
    auto panel = runtime->FindObject("Panel")->GetComponent<Engine::RectTransform>();
    // The starting offset; after the click the same coordinate must be near 0, so the pair shows
    // that the panel moved.
    EXPECT_FLOAT_EQ(panel->AnchoredPosition().x, 1100.0f);

    // Press and release fall in different frames here, with one frame run between them.
    host->Inject({Engine::PointerInput::Type::Down, 0, CentreOf("Show Button")});
    Frames(1);
    host->Inject({Engine::PointerInput::Type::Up, 0, CentreOf("Show Button")});
    Frames(60);  // 1 s: more than the delay and the slide
    Save("uidemo_panel.png");
    // A tolerance, because the position is the result of a tween.
    EXPECT_NEAR(panel->AnchoredPosition().x, 0.0f, 1e-3);
    EXPECT_FLOAT_EQ(panel->GetComponent<Engine::CanvasGroup>()->Alpha(), 1.0f);
    auto showLabel = runtime->FindObject("Show Button")->GetTransform().Find("Label");
    // The label is dereferenced next, so a missing one has to stop the test.
    ASSERT_TRUE(showLabel);
    EXPECT_EQ(showLabel->Owner().GetComponent<Engine::Text>()->GetText(), "Hide panel");

    // The language button switches every label.
    host->Inject({Engine::PointerInput::Type::Down, 0, CentreOf("Language Button")});
    // Both events are queued before the next Frames call, so this click is handled within a single
    // frame, unlike the one on Show Button.
    host->Inject({Engine::PointerInput::Type::Up, 0, CentreOf("Language Button")});
    Frames(30);
    Save("uidemo_russian.png");
    EXPECT_EQ(title->GetText(), "Демо интерфейса");
}

}  // namespace
}  // namespace UITest
