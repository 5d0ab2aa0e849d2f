#pragma once
// The whole game in the headless host, stepped frame by frame with touches, in a data folder of
// its own: the fixture of the end-to-end tests.
#include "app/Autoplay.h"
#include "app/Game.h"
#include "gameplay/GameController.h"
#include "gameplay/TouchPanel.h"
#include "platform/base/Log.h"
#include "platform/io/Preferences.h"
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
        dataDir = std::filesystem::temp_directory_path() /
                  ("grinder-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(dataDir);
        App::Options options;
        options.headless = true;
        options.fixedDt = 1.0 / 60.0;
        options.width = 270;  // a small screen keeps the software renderer quick
        options.height = 480;
        options.dataDir = dataDir.string();
        options.level = level;
        Engine::Preferences::Reload();
        Engine::GameAnalyticsSdk::Reset();
        Engine::Log::SetStderrEnabled(false);
        game = std::make_unique<App::Game>(options);
        ASSERT_TRUE(game->Start());
        Frames(2);
    }
    void TearDown() override {
        game.reset();
        Engine::Log::SetStderrEnabled(true);
        std::filesystem::remove_all(dataDir);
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
            float size = App::PredictCutSize(*Panel());
            return size >= 0.0f && predicate(size);
        });
        Release();
        Frames(1);
        return reached;
    }

    std::unique_ptr<App::Game> game;
    std::filesystem::path dataDir;
    Engine::LogCapture logs;
    static inline int counter = 0;
};

}  // namespace E2E
