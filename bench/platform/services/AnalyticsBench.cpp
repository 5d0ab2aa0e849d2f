// What one design event costs when earlier sessions left a 50 MB event file behind: to the frame
// (the main thread only queues it), and through to the disk (queue, append, sync; the first event
// also cuts the old file to the bound, off the frame).
#include "platform/base/Log.h"
#include "platform/io/DataFolders.h"
#include "platform/io/Files.h"
#include "platform/services/Analytics.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace {

struct Fixture {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("grinder-bench-analytics-" + std::to_string(::getpid()));

    Fixture() {
        std::filesystem::remove_all(dir);
        Engine::DataFolders::SetDataDir(dir.string());
        Engine::Log::SetStderrEnabled(false);  // one log line per event would drown the figures
        std::filesystem::create_directories(dir / "analytics");
        std::ofstream out(Engine::GameAnalyticsSdk::EventFilePath(), std::ios::binary);
        const std::string record = R"({"event":"level_end","time":1767000000.123456,"type":"design","value":12.0})" "\n";
        for (size_t written = 0; written < (50u << 20); written += record.size()) out << record;
        Engine::GameAnalyticsSdk::Initialize();
    }
    ~Fixture() {
        Engine::GameAnalyticsSdk::Flush();  // or the writer would make the folder again
        std::filesystem::remove_all(dir);
    }
};

Fixture& F() {
    static Fixture f;
    return f;
}

void BM_DesignEventWith50MBFile(benchmark::State& state) {
    F();
    for (auto _ : state) Engine::GameAnalyticsSdk::NewDesignEvent("level_end", 12.0f);
}
BENCHMARK(BM_DesignEventWith50MBFile)->Unit(benchmark::kMicrosecond);

void BM_DesignEventWrittenThrough(benchmark::State& state) {
    F();
    for (auto _ : state) {
        Engine::GameAnalyticsSdk::NewDesignEvent("level_end", 12.0f);
        Engine::GameAnalyticsSdk::Flush();
    }
}
BENCHMARK(BM_DesignEventWrittenThrough)->Unit(benchmark::kMicrosecond);

}  // namespace
