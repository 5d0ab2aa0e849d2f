// The game as a player sees it, headless at 540 x 960 on llvmpipe with two rasteriser threads:
//   BM_DrawnFrame   the bot plays level after level; every frame waits for the GPU (Device::Finish),
//                   so a time is the whole cost of a frame that reached the screen
//   BM_PacedFrame   the same play paced only by the host (frames in flight bounded as a swap
//                   chain would); a time is the interval from one frame's start to the next's
//   BM_PenDownFrame/paint:1 and /paint:0  the drawn frames of the bot's play in which the level's pen is
//                   down (the object pressed against the grinder), with painting on and with
//                   painting off (--no-paint); the program ends with the two compared
//   BM_CutOfTheLevelObject  one cut of a level's object at the slicer plane
// The frame benchmarks report p50_ms, p99_ms, max_ms (level loads included), levels (levels
// started during the run) and rss_mb (resident memory, VmRSS, at the end); rss_first_level_mb is
// the resident size once the second level has started, so rss_mb - rss_first_level_mb is the
// growth over the run. first_frame_ms is the game's first frame (start-up), kept apart.
//
// Environment:
//   GRINDER_BENCH_FRAMES=N    frames per frame benchmark (default 2000), e.g. 10000 for the
//                             resident-memory figure
//   GRINDER_BENCH_LEVELS=N    the long run: play until N levels have started instead (the frame
//                             count is ignored); resident memory is printed every 100 levels
//   GRINDER_BENCH_SLOW_MS=T   print every frame slower than T ms with its level and whether it
//                             loaded one
//   LP_NUM_THREADS            llvmpipe's rasteriser threads; set to 2 unless given
// Run pinned to three cores, as the figures are quoted: taskset -c 0-2 bench_game
// (the pen's cost alone: bench_game --benchmark_filter=PenDown)
#include "app/Game.h"
#include "gameplay/GameController.h"
#include "gameplay/TouchPanel.h"
#include "painting/TintoraPen.h"
#include "platform/base/Log.h"
#include "platform/render/Device.h"
#include "platform/scene/GameObject.h"
#include "platform/slicing/MeshSlicer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace {

long EnvNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 0) {
        std::fprintf(stderr, "bench_game: %s=\"%s\" is not a count; using %ld\n", name, text, fallback);
        return fallback;
    }
    return value;
}

// Resident set size in MB from /proc/self/status (0 where there is no such file).
double ResidentMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0.0;
}

std::unique_ptr<App::Game> MakeGame(bool autoplay, bool paint = true) {
    App::Options options;
    options.headless = true;
    options.fixedDt = 1.0 / 60.0;
    options.autoplay = autoplay;
    options.paint = paint;
    options.width = 540;
    options.height = 960;
    options.dataDir = (std::filesystem::temp_directory_path() / ("grinder-bench-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(options.dataDir);
    Engine::Log::SetStderrEnabled(false);
    auto game = std::make_unique<App::Game>(options);
    if (!game->Start()) throw std::runtime_error("the game did not start");
    return game;
}

std::shared_ptr<GameController> Controller(App::Game& game) {
    auto all = game.GetRuntime().FindComponents<GameController>();
    return all.empty() ? nullptr : all.front();
}

double Percentile(const std::vector<double>& sorted, int percent) {
    if (sorted.empty()) return 0.0;
    return sorted[std::min(sorted.size() - 1, sorted.size() * static_cast<size_t>(percent) / 100)];
}

// Plays with the bot and times each frame; `drawn` waits for the GPU after every frame.
void PlayFrames(benchmark::State& state, bool drawn) {
    const long frames = EnvNumber("GRINDER_BENCH_FRAMES", 2000);
    const long levels = EnvNumber("GRINDER_BENCH_LEVELS", 0);
    const double slowMs = static_cast<double>(EnvNumber("GRINDER_BENCH_SLOW_MS", 0));
    auto game = MakeGame(true);
    Engine::Device* device = Engine::Device::Current();
    if (!device) {
        state.SkipWithError("no render device");
        return;
    }
    // The first scene's first frame builds everything the game shares between levels: it is
    // reported on its own (first_frame_ms), like a splash screen, not among the frames.
    auto first = std::chrono::steady_clock::now();
    game->Frame();
    device->Finish();
    state.counters["first_frame_ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - first).count();
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(levels ? 0 : frames));
    std::shared_ptr<GameController> controller = Controller(*game);
    long started = 1;
    double firstLevelMB = 0.0;
    auto last = std::chrono::steady_clock::now();
    for (auto _ : state) {
        while (levels ? started < levels : static_cast<long>(ms.size()) < frames) {
            auto start = drawn ? std::chrono::steady_clock::now() : last;
            game->Frame();
            if (drawn) device->Finish();
            auto end = std::chrono::steady_clock::now();
            last = end;
            double took = std::chrono::duration<double, std::milli>(end - start).count();
            ms.push_back(took);
            auto now = Controller(*game);
            bool loaded = now != controller;
            if (loaded) {
                controller = now;
                ++started;
                if (started == 2) firstLevelMB = ResidentMB();
                if (levels && started % 100 == 0)
                    std::fprintf(stderr, "level %ld: %.1f MB resident\n", started, ResidentMB());
            }
            if (slowMs > 0 && took > slowMs)
                std::fprintf(stderr, "frame %zu: %.1f ms (level %d%s)\n", ms.size(), took,
                             controller ? controller->CurrentLevelIndex() : -1, loaded ? ", loaded" : "");
        }
    }
    state.counters["rss_mb"] = ResidentMB();
    state.counters["rss_first_level_mb"] = firstLevelMB;
    state.counters["levels"] = static_cast<double>(started);
    state.counters["frames"] = static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = Percentile(ms, 50);
    state.counters["p99_ms"] = Percentile(ms, 99);
    state.counters["max_ms"] = ms.empty() ? 0.0 : ms.back();
}

void BM_DrawnFrame(benchmark::State& state) { PlayFrames(state, true); }
BENCHMARK(BM_DrawnFrame)->Iterations(1)->Unit(benchmark::kSecond);

void BM_PacedFrame(benchmark::State& state) { PlayFrames(state, false); }
BENCHMARK(BM_PacedFrame)->Iterations(1)->Unit(benchmark::kSecond);

// The pen of the level being played: down while the object is pushed against the grinder.
bool PenDown(App::Game& game) {
    auto controller = Controller(game);
    if (!controller || !controller->touchPanel) return false;
    auto object = controller->touchPanel->CurrentObject();
    return object && object->Pen() && object->Pen()->penDown;
}

struct PenDownFigures {
    double p50 = 0.0, p99 = 0.0;
};
std::map<bool, PenDownFigures>& PenDownResults() {
    static std::map<bool, PenDownFigures> results;
    return results;
}

void BM_PenDownFrame(benchmark::State& state) {
    const bool paint = state.range(0) != 0;
    const long frames = EnvNumber("GRINDER_BENCH_FRAMES", 2000);
    const double slowMs = static_cast<double>(EnvNumber("GRINDER_BENCH_SLOW_MS", 0));
    auto game = MakeGame(true, paint);
    Engine::Device* device = Engine::Device::Current();
    if (!device) {
        state.SkipWithError("no render device");
        return;
    }
    game->Frame();
    device->Finish();
    std::vector<double> down;
    long played = 0;
    for (auto _ : state) {
        for (; played < frames; ++played) {
            bool before = PenDown(*game);
            auto start = std::chrono::steady_clock::now();
            game->Frame();
            device->Finish();
            double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            // Down before the frame and still down after it: the pen painted all through it.
            if (!before || !PenDown(*game)) continue;
            down.push_back(took);
            if (slowMs > 0 && took > slowMs)
                std::fprintf(stderr, "frame %ld: %.1f ms with the pen down (level %d)\n", played + 1, took,
                             Controller(*game)->CurrentLevelIndex());
        }
    }
    std::sort(down.begin(), down.end());
    PenDownFigures figures{Percentile(down, 50), Percentile(down, 99)};
    PenDownResults()[paint] = figures;
    state.counters["pen_down_frames"] = static_cast<double>(down.size());
    state.counters["frames"] = static_cast<double>(played);
    state.counters["p50_ms"] = figures.p50;
    state.counters["p99_ms"] = figures.p99;
}
BENCHMARK(BM_PenDownFrame)->ArgName("paint")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

void BM_CutOfTheLevelObject(benchmark::State& state) {
    auto game = MakeGame(false);
    game->Frame();
    auto controller = Controller(*game);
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

int main(int argc, char** argv) {
    // llvmpipe reads this when the context is made; the figures are quoted at two threads.
    setenv("LP_NUM_THREADS", "2", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    const auto& pen = PenDownResults();
    if (pen.count(true) && pen.count(false) && pen.at(false).p50 > 0.0 && pen.at(false).p99 > 0.0) {
        const PenDownFigures &on = pen.at(true), &off = pen.at(false);
        std::printf("pen down, painting against painting off: p50 %.2f ms / %.2f ms (%+.0f %%), p99 %.2f ms / %.2f ms (%+.0f %%)\n",
                    on.p50, off.p50, (on.p50 / off.p50 - 1.0) * 100.0, on.p99, off.p99, (on.p99 / off.p99 - 1.0) * 100.0);
    }
    benchmark::Shutdown();
    return 0;
}
