#pragma once
// The whole game in the headless host, stepped frame by frame with touches, in a data folder of
// its own: the fixture of the end-to-end tests.
#include "analytics/AnalyticsInitializer.h"
#include "app/Autoplay.h"
#include "app/Game.h"
#include "gameplay/GameController.h"
#include "gameplay/TouchPanel.h"
#include "platform/base/Log.h"
#include "platform/io/DataFolders.h"
#include "platform/io/Preferences.h"
#include "platform/io/Resources.h"
#include "platform/render/RenderResources.h"
#include "platform/scene/GameObject.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace E2E {

class GameFixture : public ::testing::Test {
protected:
    void StartGame(std::optional<int> level = std::nullopt) {
        dataDir = TempPath("grinder-e2e-");
        std::filesystem::remove_all(dataDir);
        Launch(level);
    }
    // Quits the game as a player would (the preferences are saved) and starts it again with the
    // same data and content folders.
    void Restart() {
        game->GetRuntime().Shutdown();
        game.reset();
        Launch(std::nullopt);
    }
    // A copy of the game's content that the test may break; the game reads it from then on.
    const std::filesystem::path& CopyContent() {
        contentDir = TempPath("grinder-e2e-content-");
        std::filesystem::remove_all(contentDir);
        std::filesystem::copy(GRINDER_CONTENT_DIR, contentDir, std::filesystem::copy_options::recursive);
        return contentDir;
    }
    void TearDown() override {
        game.reset();
        Engine::Log::SetStderrEnabled(true);
        std::filesystem::remove_all(dataDir);
        if (!contentDir.empty()) {
            std::filesystem::remove_all(contentDir);
            Engine::DataFolders::SetContentPath(GRINDER_CONTENT_DIR);
            ClearAssetCaches();  // nothing read from the copy outlives it
        }
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) game->Frame();
    }
    // Runs frames until `done` holds (checked before each frame); false when maxFrames pass first.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            game->Frame();
        }
        return done();
    }

    std::shared_ptr<GameController> Controller() {
        auto all = game->GetRuntime().FindComponents<GameController>();
        return all.empty() ? nullptr : all.front();
    }
    std::shared_ptr<TouchPanel> Panel() { return Controller()->touchPanel; }

    Engine::Vector2 ScreenCenterOf(const Engine::Component& element) {
        auto rect = element.GetComponent<Engine::RectTransform>();
        auto canvas = Engine::Canvas::RootOf(element);
        Engine::Vector3 corners[4];
        rect->GetWorldCorners(corners);
        Engine::Vector3 mid = (corners[0] + corners[2]) * 0.5f;
        return canvas->CanvasToScreen({mid.x, mid.y});
    }
    void Hold() { game->Touch({Engine::PointerInput::Type::Down, 1, ScreenCenterOf(*Panel())}); }
    void Release() { game->Touch({Engine::PointerInput::Type::Up, 1, ScreenCenterOf(*Panel())}); }
    void PressNext() {
        auto at = ScreenCenterOf(*Controller()->nextButton);
        game->Touch({Engine::PointerInput::Type::Down, 2, at});
        game->Touch({Engine::PointerInput::Type::Up, 2, at});
    }
    // Holds until a cut now would leave `predicate(size)` true, then releases and runs the frame.
    bool HoldUntilCutSize(const std::function<bool(float)>& predicate) {
        Hold();
        bool reached = RunUntil([&] {
            auto size = Panel()->SizeIfCutNow();
            return size && predicate(*size);
        });
        Release();
        Frames(1);
        return reached;
    }

    std::unique_ptr<App::Game> game;
    std::filesystem::path dataDir;
    std::filesystem::path contentDir;  // empty: the built-in content
    bool paint = true;                 // false: as with --no-paint
    int width = 270, height = 480;     // a small screen keeps the software renderer quick
    Engine::LogCapture logs;
    static inline int counter = 0;

    static std::filesystem::path TempPath(const std::string& prefix) {
        return std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    }
    static void ClearAssetCaches() {
        Engine::Resources::ClearCache();
        Engine::RenderResources::ClearCache();
    }
    // Starts the game on the current data folder (which a test may have prepared).
    void Launch(std::optional<int> level) {
        App::Options options;
        options.headless = true;
        options.fixedDt = 1.0 / 60.0;
        options.width = width;
        options.height = height;
        options.dataDir = dataDir.string();
        options.contentDir = contentDir.string();
        options.level = level;
        options.paint = paint;
        if (!contentDir.empty()) ClearAssetCaches();  // assets are cached by path, not by folder
        Engine::Preferences::Reload();
        Engine::GameAnalyticsSdk::Reset();
        Engine::FacebookSdk::Reset();
        Analytics::AnalyticsInitializer::ForgetStartForNewProcess();  // a new run of the game
        Engine::Log::SetStderrEnabled(false);
        game = std::make_unique<App::Game>(options);
        ASSERT_TRUE(game->Start());
        Frames(2);
    }
};

}  // namespace E2E
