// The side menu on the GPU (headless EGL): closed, nothing of it shows over the white screen;
// open, its blue panel covers the right 40 pixels and the backdrop darkens the rest to half.
#include "tests/support/HeadlessHostEnvironment.h"
#include "tests/support/ScreenPixels.h"
#include "tests/ui/widgets/WidgetsHarness.h"

#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"
#include "ui/widgets/SideMenu.h"

namespace WidgetsTest {
namespace {

const ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new ::Testing::HeadlessHostEnvironment(100, 100));

using Engine::Color;
using ::Testing::ExpectColor;

class MenuPixels : public WidgetsFixture {
protected:
    void SetUp() override {
        host = ::Testing::HeadlessHostEnvironment::Host();
        if (!host) GTEST_SKIP() << "no headless GL host";
        WidgetsFixture::SetUp();
        host->Resize(100, 100);  // after the harness's screen: one canvas unit per pixel here
        Engine::RenderSystem::Install(*runtime);
        Engine::GameObject::Create("Camera")->AddComponent<Engine::Camera>()->backgroundColor = Color(1, 1, 1, 1);
        auto back = Filling("Back", nullptr);
        back->AddComponent<Engine::Image>()->SetColor({0, 0, 0, 0});
        back->AddComponent<Engine::Button>();
        panel = Element("Panel", {1, 0}, {1, 1}, {0, 0}, {40, 0});
        panel->AddComponent<Engine::Image>()->SetColor({0, 0, 1, 1});
        auto toggleObject = Element("Toggle", {0, 1}, {0, 1}, {10, -10}, {10, 10});
        toggleObject->AddComponent<Engine::Image>()->SetColor({0, 1, 0, 1});
        menu = panel->AddComponent<UI::UIMenuController>();
        menu->back = back->GetComponent<Engine::Button>();
        menu->menuButton = toggleObject->AddComponent<Engine::Toggle>();
        menu->duration = 0.2f;
        menu->fadeDuration = 0.2f;
        menu->fadeEndValue = 0.5f;
        for (auto& object : {back, panel, toggleObject}) object->SetActive(true);
    }
    std::shared_ptr<Engine::Texture2D> Frame(double seconds) {
        runtime->Step(1, seconds);
        return ::Testing::ReadScreen(100, 100);
    }

    Engine::Host* host = nullptr;
    std::shared_ptr<Engine::GameObject> panel;
    std::shared_ptr<UI::UIMenuController> menu;
};

TEST_F(MenuPixels, TheOpenMenuShowsItsPanelOverTheDarkenedScreen) {
    const Color white(1, 1, 1), blue(0, 0, 1), half(0.5f, 0.5f, 0.5f), green(0, 1, 0);
    auto image = Frame(0.0);
    ExpectColor(*image, 80, 50, white);  // the panel waits just right of the screen
    ExpectColor(*image, 99, 50, white);
    ExpectColor(*image, 10, 90, green);  // the toggle

    menu->Show();
    image = Frame(0.25);

    ExpectColor(*image, 61, 50, blue);  // the panel spans 60 .. 100
    ExpectColor(*image, 99, 2, blue);
    ExpectColor(*image, 58, 50, half);
    ExpectColor(*image, 5, 5, half);
    ExpectColor(*image, 10, 90, Color(0, 1, 0));  // above the backdrop, placed after it

    menu->Hide();
    image = Frame(0.25);
    ExpectColor(*image, 80, 50, white);
    ExpectColor(*image, 5, 5, white);
}

}  // namespace
}  // namespace WidgetsTest
