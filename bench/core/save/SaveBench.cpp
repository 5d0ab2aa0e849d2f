// The save file with a store of 10 000 entries and a wallet of 50 currencies: the main-thread
// part of Save, the background write against writing the same bytes raw, and Load.
#include "core/save/BinarySerializer.h"
#include "core/save/DataSaveSystem.h"
#include "core/save/DataSaver.h"
#include "core/save/Wallet.h"
#include "platform/base/WorkerPool.h"
#include "platform/io/Files.h"
#include "platform/scene/Runtime.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

enum class BenchCurrency : std::int32_t {};

struct Fixture {
    std::string path;
    std::shared_ptr<Core::DataSaver> saver = std::make_shared<Core::DataSaver>();
    std::shared_ptr<Core::Wallet::Wallet<BenchCurrency>> wallet = std::make_shared<Core::Wallet::Wallet<BenchCurrency>>();
    Core::DataSaveSystem system;

    Fixture()
        : path((std::filesystem::temp_directory_path() / ("grinder-bench-save-" + std::to_string(::getpid()))).string()),
          system(path) {
        Core::Wallet::RegisterWalletKey<BenchCurrency>("Bench.Currency");
        for (int i = 0; i < 10000; ++i) {
            std::string key = "key_" + std::to_string(i);
            switch (i % 4) {
                case 0: saver->PutData(key, i); break;
                case 1: saver->PutData(key, Core::SaveValue(i * 0.5f)); break;
                case 2: saver->PutData(key, "value number " + std::to_string(i)); break;
                default: saver->PutData(key, Core::SaveValue(i % 3 == 0)); break;
            }
        }
        for (int c = 0; c < 50; ++c) wallet->SetCurrency(static_cast<BenchCurrency>(c), c * 10.0f);
        system.AddSaveContainer(saver);
        system.AddSaveContainer(wallet);
    }
    ~Fixture() { std::filesystem::remove(path); }
};

Fixture& F() {
    static Fixture f;
    return f;
}

void WaitForWrite(Engine::Runtime& runtime) {
    while (F().system.IsWriting()) {
        Engine::WorkerPool::Shared().WaitIdle();
        runtime.Step();
    }
}

void BM_SaveMainThread(benchmark::State& state) {
    Engine::Runtime runtime;
    for (auto _ : state) {
        F().system.Save();  // collection and snapshot; the write goes on on the worker
        state.PauseTiming();
        WaitForWrite(runtime);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveMainThread)->Unit(benchmark::kMillisecond);

void BM_EncodeAndWrite(benchmark::State& state) {
    auto stored = Core::BinarySerializer::ToStored(*F().system.Storage());
    auto schema = Core::BinarySerializer::Schema();
    size_t bytes = 0;
    for (auto _ : state) {
        auto image = Engine::Nrbf::WriteDataStorage(stored, schema);
        Engine::Files::WriteAtomic(F().path, image);
        bytes = image.size();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_EncodeAndWrite)->Unit(benchmark::kMillisecond);

void BM_RawWriteOfTheSameBytes(benchmark::State& state) {
    auto image = Core::BinarySerializer::Serialize(*F().system.Storage());
    for (auto _ : state) Engine::Files::WriteAtomic(F().path, image);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.size()));
}
BENCHMARK(BM_RawWriteOfTheSameBytes)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
    Engine::Files::WriteAtomic(F().path, Core::BinarySerializer::Serialize(*F().system.Storage()));
    Core::DataSaveSystem reader(F().path);
    for (auto _ : state) {
        reader.Load();
        benchmark::DoNotOptimize(reader.Storage());
    }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

}  // namespace
