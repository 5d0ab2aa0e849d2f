// The save path at 1 000 and 10 000 keys (add 100 000 with --large, or choose with --keys=N,N,...),
// one DataSaver of mixed values beside a wallet of 50 currencies:
//
//   BM_Fill/N              PutData of N keys into a new DataSaver
//   BM_SaveMainThread/N    Save() as the game calls it: collection and snapshot (the write it starts
//                          is waited for outside the timing)
//   BM_Encode/N            the snapshot to the file's bytes
//   BM_EncodeAndWrite/N    the same, then the atomic write: what the save worker does
//   BM_RawWrite/N          the atomic write of the same bytes, for comparison
//   BM_Load/N              Load() of the file: read, decode, the services' objects (each Load replaces the
//                          storage the one before made, as the raw read replaces its buffer)
//   BM_RawRead/N           Files::ReadBytes of the same file (the read Load does), for comparison
//
// After the table: the minimum and median of each case over its repetitions (--benchmark_repetitions),
// and the ratios encode + write / raw write and load / raw read per N.
// The files live in a folder of their own under the temporary folder: the atomic write scans its
// folder for stale temporaries, and a shared /tmp would make that part of the figures.
#include "core/save/BinarySerializer.h"
#include "core/save/DataSaveSystem.h"
#include "core/save/DataSaver.h"
#include "core/save/Wallet.h"
#include "platform/base/WorkerPool.h"
#include "platform/io/Files.h"
#include "platform/scene/Runtime.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

enum class BenchCurrency : std::int32_t {};

std::string& Folder() {
    static std::string folder;
    return folder;
}

// Keys and values as a game might store them: "key_<i>", and by turns an int, a float, a string
// and a flag.
struct Keys {
    std::vector<std::string> names;
    explicit Keys(int count) {
        names.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) names.push_back("key_" + std::to_string(i));
    }
    void Fill(Core::DataSaver& saver) const {
        for (size_t i = 0; i < names.size(); ++i) {
            const int n = static_cast<int>(i);
            switch (i % 4) {
                case 0: saver.PutData(names[i], n); break;
                case 1: saver.PutData(names[i], static_cast<float>(n) * 0.5f); break;
                case 2: saver.PutData(names[i], "value number " + std::to_string(n)); break;
                default: saver.PutData(names[i], n % 3 == 0); break;
            }
        }
    }
};

struct Fixture {
    Keys keys;
    std::string path;
    std::shared_ptr<Core::DataSaver> saver = std::make_shared<Core::DataSaver>();
    std::shared_ptr<Core::Wallet::Wallet<BenchCurrency>> wallet = std::make_shared<Core::Wallet::Wallet<BenchCurrency>>();
    Core::DataSaveSystem system;
    std::vector<std::uint8_t> image;

    explicit Fixture(int count)
        : keys(count), path(Engine::Files::Join(Folder(), "data-" + std::to_string(count))), system(path) {
        keys.Fill(*saver);
        for (int c = 0; c < 50; ++c) wallet->SetCurrency(static_cast<BenchCurrency>(c), static_cast<float>(c) * 10.0f);
        system.AddSaveContainer(saver);
        system.AddSaveContainer(wallet);
        system.Load();  // no file yet: an empty storage
        Engine::Runtime runtime;
        system.Save();
        while (system.IsWriting()) {
            Engine::WorkerPool::Shared().WaitIdle();
            runtime.Step();
        }
        image = *Engine::Files::ReadBytes(path);
    }
};

Fixture& F(const benchmark::State& state) {
    static std::map<int64_t, std::unique_ptr<Fixture>> fixtures;
    auto& fixture = fixtures[state.range(0)];
    if (!fixture) fixture = std::make_unique<Fixture>(static_cast<int>(state.range(0)));
    return *fixture;
}

void Bytes(benchmark::State& state, size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    state.counters["file_bytes"] = static_cast<double>(bytes);
}

void BM_Fill(benchmark::State& state) {
    const Keys keys(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Core::DataSaver saver;
        keys.Fill(saver);
        benchmark::DoNotOptimize(saver.Count());
    }
}

void BM_SaveMainThread(benchmark::State& state) {
    Fixture& f = F(state);
    Engine::Runtime runtime;
    for (auto _ : state) {
        f.system.Save();
        state.PauseTiming();
        while (f.system.IsWriting()) {
            Engine::WorkerPool::Shared().WaitIdle();
            runtime.Step();
        }
        state.ResumeTiming();
    }
}

void BM_Encode(benchmark::State& state) {
    Fixture& f = F(state);
    const auto stored = Core::BinarySerializer::ToStored(*f.system.Storage());
    const auto schema = Core::BinarySerializer::Schema();
    for (auto _ : state) {
        auto image = Core::SaveGraph::WriteDataStorage(stored, schema);
        benchmark::DoNotOptimize(image.data());
    }
    Bytes(state, f.image.size());
}

void BM_EncodeAndWrite(benchmark::State& state) {
    Fixture& f = F(state);
    const auto stored = Core::BinarySerializer::ToStored(*f.system.Storage());
    const auto schema = Core::BinarySerializer::Schema();
    for (auto _ : state) Engine::Files::WriteAtomic(f.path, Core::SaveGraph::WriteDataStorage(stored, schema));
    Bytes(state, f.image.size());
}

void BM_RawWrite(benchmark::State& state) {
    Fixture& f = F(state);
    for (auto _ : state) Engine::Files::WriteAtomic(f.path, f.image);
    Bytes(state, f.image.size());
}

void BM_Load(benchmark::State& state) {
    Fixture& f = F(state);
    Engine::Files::WriteAtomic(f.path, f.image);
    Core::DataSaveSystem reader(f.path);
    for (auto _ : state) {
        reader.Load();
        benchmark::DoNotOptimize(reader.Storage().get());
    }
    if (reader.GetDataSaveContainer<Core::DataSaver>()->Count() != f.keys.names.size())
        state.SkipWithError("the file read back does not hold every key");
    Bytes(state, f.image.size());
}

void BM_RawRead(benchmark::State& state) {
    Fixture& f = F(state);
    Engine::Files::WriteAtomic(f.path, f.image);
    for (auto _ : state) {
        auto bytes = Engine::Files::ReadBytes(f.path);
        benchmark::DoNotOptimize(bytes->data());
    }
    Bytes(state, f.image.size());
}

// Keeps every repetition's time per iteration, so that the minimum and median of each case and the
// ratios between cases can be printed after the table.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const std::string name = run.run_name.function_name + "/" + run.run_name.args;  // "BM_Load/1000"
            auto& times = _times[name];
            if (times.empty()) _order.push_back(name);
            times.push_back(run.GetAdjustedRealTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintSummary(const std::vector<int64_t>& sizes) const {
        std::printf("\n%-28s %12s %12s %5s\n", "case (ms)", "min", "median", "runs");
        for (const std::string& name : _order) {
            const Figures f = Of(name);
            std::printf("%-28s %12.3f %12.3f %5zu\n", name.c_str(), f.min, f.median, _times.at(name).size());
        }
        std::printf("\n%8s %36s %30s\n", "keys", "encode + write / raw write (min, med)", "load / raw read (min, med)");
        for (const int64_t n : sizes) {
            const std::string at = "/" + std::to_string(n);
            std::printf("%8lld %36s %30s\n", static_cast<long long>(n),
                        Ratio("BM_EncodeAndWrite" + at, "BM_RawWrite" + at).c_str(),
                        Ratio("BM_Load" + at, "BM_RawRead" + at).c_str());
        }
    }

private:
    struct Figures {
        double min = 0, median = 0;
    };
    Figures Of(const std::string& name) const {
        const auto it = _times.find(name);
        if (it == _times.end() || it->second.empty()) return {};
        std::vector<double> times = it->second;
        std::sort(times.begin(), times.end());
        const size_t n = times.size();
        return {times.front(), n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2};
    }
    std::string Ratio(const std::string& a, const std::string& b) const {
        const Figures x = Of(a), y = Of(b);
        if (y.min <= 0 || y.median <= 0) return "-";
        char text[48];
        std::snprintf(text, sizeof text, "%.2f, %.2f", x.min / y.min, x.median / y.median);
        return text;
    }

    std::map<std::string, std::vector<double>> _times;
    std::vector<std::string> _order;
};

std::vector<int64_t> SizesFrom(int& argc, char** argv) {
    std::vector<int64_t> sizes = {1000, 10000};
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--large") {
            sizes.push_back(100000);
        } else if (arg.starts_with("--keys=")) {
            sizes.clear();
            for (size_t at = 7; at < arg.size();) {
                size_t end = arg.find(',', at);
                if (end == std::string::npos) end = arg.size();
                sizes.push_back(std::stoll(arg.substr(at, end - at)));
                at = end + 1;
            }
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return sizes;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<int64_t> sizes = SizesFrom(argc, argv);
    Folder() = (std::filesystem::temp_directory_path() / ("grinder-bench-save-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(Folder());
    Core::Wallet::RegisterWalletKey<BenchCurrency>("Bench.Currency");

    const auto unit = benchmark::kMillisecond;
    for (const int64_t n : sizes) {
        // Filling is timed once per run at 100 000 keys: it used to take seconds.
        auto* fill = benchmark::RegisterBenchmark("BM_Fill", BM_Fill)->Arg(n)->Unit(unit);
        if (n >= 100000) fill->Iterations(3);
        // Every timed Save starts a write that is waited for untimed: a fixed count keeps that short.
        benchmark::RegisterBenchmark("BM_SaveMainThread", BM_SaveMainThread)->Arg(n)->Unit(unit)->Iterations(n >= 100000 ? 10 : 50);
        benchmark::RegisterBenchmark("BM_Encode", BM_Encode)->Arg(n)->Unit(unit);
        // The writes wait for the disk (fsync): counted by the clock, or the run would take as many of
        // them as fill half a second of CPU time.
        benchmark::RegisterBenchmark("BM_EncodeAndWrite", BM_EncodeAndWrite)->Arg(n)->Unit(unit)->UseRealTime();
        benchmark::RegisterBenchmark("BM_RawWrite", BM_RawWrite)->Arg(n)->Unit(unit)->UseRealTime();
        benchmark::RegisterBenchmark("BM_Load", BM_Load)->Arg(n)->Unit(unit);
        benchmark::RegisterBenchmark("BM_RawRead", BM_RawRead)->Arg(n)->Unit(unit);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintSummary(sizes);
    benchmark::Shutdown();
    std::filesystem::remove_all(Folder());
    return 0;
}
