// A window on the GPU (headless EGL): a red card that scales in over a white screen while its
// backdrop fades to half black, read back pixel by pixel at the start, half way and the end of
// its appearing, and after its disappearing.
#include "tests/support/HeadlessHostEnvironment.h"
#include "tests/support/ScreenPixels.h"
#include "tests/ui/windows/WindowsHarness.h"

#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"

namespace WindowsTest {
namespace {

const ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new ::Testing::HeadlessHostEnvironment(100, 100));

using Engine::Color;
using ::Testing::ExpectColor;

class WindowPixels : public WindowsFixture {
protected:
    void SetUp() override {
        host = ::Testing::HeadlessHostEnvironment::Host();
        if (!host) GTEST_SKIP() << "no headless GL host";
        host->Resize(100, 100);
        WindowsFixture::SetUp();
        Engine::RenderSystem::Install(*runtime);
        auto camera = Engine::GameObject::Create("Camera")->AddComponent<Engine::Camera>();
        camera->backgroundColor = Color(1, 1, 1, 1);
        // A 40 x 40 red card in the middle that scales from nothing (linear, 0.2 s) joined with its
        // backdrop's fade to alpha 0.5.
        WriteWindow("Card", "UI.Windows.CommonWindow", "Card", R"("windowAnimator": {"ref": "card"})", R"(
            {"name": "Backdrop", "id": "backdrop", "components": [
                {"type": "Engine.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
                {"type": "Engine.Image", "fields": {"color": [0, 0, 0, 1]}}]},
            {"name": "Card", "id": "card", "components": [
                {"type": "Engine.RectTransform", "fields": {"sizeDelta": [40, 40]}},
                {"type": "Engine.Image", "fields": {"color": [1, 0, 0, 1]}},
                {"type": "UI.Windows.Animations.ScaleWindowAnimation", "fields": {
                    "scaleDuration": 0.2, "scaleValue": [1, 1], "scaleEase": "Linear", "unscaleEase": "Linear",
                    "background": {"ref": "backdrop"}, "fadeDuration": 0.2, "fadeInValue": 0.5, "fadeInEase": "Linear"}}]})");
    }
    // The screen after one frame of `seconds`.
    std::shared_ptr<Engine::Texture2D> Frame(double seconds = 1.0 / 60.0) {
        runtime->Step(1, seconds);
        return ::Testing::ReadScreen(100, 100);
    }

    Engine::Host* host = nullptr;
};

TEST_F(WindowPixels, TheCardScalesInOverItsFadingBackdropAndGoesAgain) {
    const Color white(1, 1, 1), red(1, 0, 0);
    manager->Open("Card");
    std::shared_ptr<Engine::Texture2D> image;
    for (int i = 0; i < 10 && !manager->IsWindowOpened("Card"); ++i) image = Frame();
    ASSERT_TRUE(manager->IsWindowOpened("Card"));
    // The frame it opened in gave the animation its first 1/60 s: a card 40/12 wide, the backdrop
    // at alpha 0.5/12.
    const Color early(1 - 0.5f / 12, 1 - 0.5f / 12, 1 - 0.5f / 12);
    ExpectColor(*image, 50, 50, red);
    ExpectColor(*image, 54, 50, early);
    ExpectColor(*image, 5, 5, early);

    image = Frame(0.1 - 1.0 / 60);  // half way: a 20 x 20 card, the backdrop at alpha 0.25
    ExpectColor(*image, 50, 50, red);
    ExpectColor(*image, 58, 58, red);
    ExpectColor(*image, 63, 50, Color(0.75f, 0.75f, 0.75f));
    ExpectColor(*image, 5, 95, Color(0.75f, 0.75f, 0.75f));

    image = Frame(0.1);
    ExpectColor(*image, 50, 50, red);
    ExpectColor(*image, 68, 32, red);   // the card spans 30 .. 70
    ExpectColor(*image, 72, 50, Color(0.5f, 0.5f, 0.5f));
    ExpectColor(*image, 95, 5, Color(0.5f, 0.5f, 0.5f));

    manager->FindWindow("Card")->Close();
    for (int i = 0; i < 20 && manager->IsWindowOpened("Card"); ++i) image = Frame(0.05);
    EXPECT_FALSE(manager->IsWindowOpened("Card"));
    image = Frame();
    ExpectColor(*image, 50, 50, white);
    ExpectColor(*image, 5, 5, white);
}

}  // namespace
}  // namespace WindowsTest
