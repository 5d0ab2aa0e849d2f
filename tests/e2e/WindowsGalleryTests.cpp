// The windows gallery (--scene WindowsDemo) end to end in the headless host: one round shows
// every window template in turn, each appearing and closing again, then the side menu opens and
// closes, and the frame strip is written.
#include "GameFixture.h"

#include "app/demos/WindowsDemo.h"
#include "ui/widgets/SideMenu.h"
#include "ui/windows/WindowsManager.h"

#include <gmock/gmock.h>

namespace {

namespace fs = std::filesystem;

TEST(WindowsGallery, ShowsEveryWindowInTurnThenTheMenuAndWritesTheFrameStrip) {
    fs::path dir = fs::temp_directory_path() / ("grinder-gallery-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    Engine::LogCapture logs;
    Engine::Log::SetStderrEnabled(false);
    App::Options options;
    options.headless = true;
    options.fixedDt = 1.0 / 60.0;
    options.width = 270;
    options.height = 480;
    options.scene = "WindowsDemo";
    options.dataDir = (dir / "data").string();
    options.screenshot = (dir / "frames").string();
    options.screenshotEvery = 60;
    {
        App::Game game(options);
        ASSERT_TRUE(game.Start());
        auto galleries = game.GetRuntime().FindComponents<WindowsDemo::WindowsGallery>();
        ASSERT_EQ(galleries.size(), 1u);
        auto gallery = galleries.front();
        std::vector<std::string> menu;
        gallery->menu->menuButton->OnValueChanged.Subscribe([&](bool on) { menu.push_back(on ? "open" : "close"); });

        int frames = 0;
        while (gallery->Rounds() < 2 && frames++ < 3000) game.Frame();
        EXPECT_THAT(gallery->Shown(), ::testing::ElementsAre("CommonWindow", "DollarsEndWindow", "FailedConnectionWindow",
                                                             "FailedShowRewardWindow", "RedeemWindow", "Win", "Lose"));
        EXPECT_EQ(menu, (std::vector<std::string>{"open", "close"}));
        EXPECT_FALSE(game.GetRuntime().QuitRequested());  // the failed connection was not confirmed
        EXPECT_EQ(gallery->menu->Options().size(), 4u);   // three placed rows and the one added by code
        auto windows = game.GetRuntime().FindComponents<Core::UI::Windows::WindowsManager>();
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_FALSE(windows.front()->IsAnyWindowOpened());  // each one closed again
        EXPECT_TRUE(logs.Texts(Engine::LogLevel::Error).empty()) << ::testing::PrintToString(logs.Texts(Engine::LogLevel::Error));
        game.GetRuntime().Shutdown();
    }
    size_t strip = 0;
    for (const auto& entry : fs::directory_iterator(dir / "frames")) strip += entry.path().extension() == ".png";
    EXPECT_GE(strip, 15u);
    Engine::Log::SetStderrEnabled(true);
    fs::remove_all(dir);
}

}  // namespace
