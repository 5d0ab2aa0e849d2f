// Save-file speed: a DataSaver of 10 000 (and 100 000) entries and a wallet of 50 currencies, written
// and read as the save system does on a worker thread and at start-up (WriteDataStorage and
// ReadDataStorage, which go straight between the typed graph and the bytes), and the phases of the
// general way through the value model that ReadDataStorage falls back on for streams laid out otherwise.
#include "core/save/graph/SaveGraph.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace Engine::Nrbf;
using namespace Core::SaveGraph;

namespace {

const SaveSchema& Schema() {
    static const SaveSchema schema = [] {
        SaveSchema s;
        s.RegisterEnum({"Core.Wallet.Currency", PrimitiveType::Int32, {}});
        return s;
    }();
    return schema;
}

// Mixed values, as a game stores them: numbers, flags, strings, dates.
StoredDataStorage SaverStorage(int count) {
    auto saver = std::make_shared<StoredDataSaver>();
    for (int i = 0; i < count; ++i) {
        SaveValue value;
        switch (i % 5) {
            case 0: value = int32_t{i}; break;
            case 1: value = 0.5f * static_cast<float>(i); break;
            case 2: value = "value_" + std::to_string(i); break;
            case 3: value = (i % 2) == 0; break;
            default: value = DateTime{637504311678900000 + i, DateTimeKind::Utc}; break;
        }
        saver->Put("key_" + std::to_string(i), std::move(value));
    }
    StoredDataStorage storage;
    storage.containers = {saver};
    return storage;
}

StoredDataStorage WalletStorage(int currencies) {
    auto wallet = std::make_shared<StoredWallet>();
    wallet->currencyType = "Core.Wallet.Currency";
    for (int i = 0; i < currencies; ++i) wallet->entries.push_back({i, 10.0f * static_cast<float>(i)});
    StoredDataStorage storage;
    storage.containers = {wallet};
    return storage;
}

void Write(benchmark::State& state, const StoredDataStorage& storage) {
    size_t bytes = 0;
    for (auto _ : state) {
        auto image = WriteDataStorage(storage, Schema());
        bytes = image.size();
        benchmark::DoNotOptimize(image.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["image_bytes"] = static_cast<double>(bytes);
}

void Read(benchmark::State& state, const StoredDataStorage& storage) {
    const auto image = WriteDataStorage(storage, Schema());
    for (auto _ : state) {
        auto back = ReadDataStorage(image, Schema());
        benchmark::DoNotOptimize(back.containers.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.size()));
}

void BM_WriteDataSaver(benchmark::State& state) { Write(state, SaverStorage(static_cast<int>(state.range(0)))); }
void BM_ReadDataSaver(benchmark::State& state) { Read(state, SaverStorage(static_cast<int>(state.range(0)))); }
void BM_WriteWallet50(benchmark::State& state) { Write(state, WalletStorage(50)); }
void BM_ReadWallet50(benchmark::State& state) { Read(state, WalletStorage(50)); }

// The general way's phases for the 10 000-entry case: typed -> graph, graph -> bytes, bytes -> graph,
// graph -> typed.
void BM_EncodeOnly10k(benchmark::State& state) {
    const StoredDataStorage storage = SaverStorage(10000);
    for (auto _ : state) {
        Graph graph = EncodeDataStorage(storage, Schema());
        benchmark::DoNotOptimize(graph.root);
    }
}

void BM_WriteOnly10k(benchmark::State& state) {
    const Graph graph = EncodeDataStorage(SaverStorage(10000), Schema());
    for (auto _ : state) {
        auto image = Engine::Nrbf::Write(*graph.root);
        benchmark::DoNotOptimize(image.data());
    }
}

void BM_ReadOnly10k(benchmark::State& state) {
    const auto image = WriteDataStorage(SaverStorage(10000), Schema());
    for (auto _ : state) {
        ReadResult result = Engine::Nrbf::Read(image);
        benchmark::DoNotOptimize(result.graph.root);
    }
}

void BM_DecodeOnly10k(benchmark::State& state) {
    const ReadResult result = Engine::Nrbf::Read(WriteDataStorage(SaverStorage(10000), Schema()));
    for (auto _ : state) {
        StoredDataStorage storage = DecodeDataStorage(result.graph, Schema());
        benchmark::DoNotOptimize(storage.containers.data());
    }
}

}  // namespace

BENCHMARK(BM_WriteDataSaver)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDataSaver)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteWallet50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadWallet50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeOnly10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteOnly10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOnly10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeOnly10k)->Unit(benchmark::kMillisecond);
