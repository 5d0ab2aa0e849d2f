// The game as a player sees it: frames of a level played by the bot, headless with rendering at
// 540x960 (median and 99th percentile), and one cut of a level's object at the slicer plane.
#include "app/Game.h"
#include "gameplay/GameController.h"
#include "gameplay/TouchPanel.h"
#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/slicing/MeshSlicer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace {

std::unique_ptr<App::Game> MakeGame(bool autoplay) {
    App::Options options;
    options.headless = true;
    options.fixedDt = 1.0 / 60.0;
    options.autoplay = autoplay;
    options.dataDir = (std::filesystem::temp_directory_path() / ("grinder-bench-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(options.dataDir);
    Engine::Log::SetStderrEnabled(false);
    auto game = std::make_unique<App::Game>(options);
    if (!game->Start()) throw std::runtime_error("the game did not start");
    return game;
}

void BM_FramePlayingHeadless540x960(benchmark::State& state) {
    auto game = MakeGame(true);
    std::vector<double> ms;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        game->Frame();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}
BENCHMARK(BM_FramePlayingHeadless540x960)->Iterations(1200)->Unit(benchmark::kMillisecond);

void BM_CutOfTheLevelObject(benchmark::State& state) {
    auto game = MakeGame(false);
    game->Frame();
    auto controller = game->GetRuntime().FindComponents<GameController>().front();
    auto panel = controller->touchPanel;
    auto& object = controller->LevelObject()->Owner();
    // Move the object half way through the plane.
    auto p = object.GetTransform().Position();
    p.x = panel->SlicePosition().x;
    object.GetTransform().SetPosition(p);
    for (auto _ : state) {
        auto hull = Engine::MeshSlicer::Slice(object, panel->SlicePosition(), {1, 0, 0}, {}, controller->CurrentLevel()->ObjectMaterial());
        auto lower = hull->CreateLowerHull(object);
        state.PauseTiming();
        Engine::DestroyImmediate(lower);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CutOfTheLevelObject)->Unit(benchmark::kMicrosecond);

}  // namespace
