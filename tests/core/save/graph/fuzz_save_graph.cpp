// libFuzzer target for the typed save graph over the NRBF reader (whose own properties, with the
// writer's, are fuzz_nrbf's).
//
// Properties checked on every input (a violation aborts, which the fuzzer reports):
// - A graph the typed layer accepts can be encoded; decoding and encoding that again gives the same bytes.
// - Whatever the direct reader takes, the reader and the typed layer take too, with the same result.
//
// Build (clang only) and run for three minutes with the peer files as the seed corpus:
// (from the source root)
//   CC=clang-14 CXX=clang++-14 cmake -S . -B build/nrbf-fuzz -G Ninja \
//       -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRINDER_BUILD_BENCH=OFF
//   cmake --build build/nrbf-fuzz --target fuzz_save_graph
//   mkdir -p /tmp/nrbf-corpus && cp tests/data/nrbf/*/*.bin tests/data/nrbf/*/*.dat /tmp/nrbf-corpus/
//   build/nrbf-fuzz/tests/core/save/graph/fuzz_save_graph /tmp/nrbf-corpus -max_total_time=180 -max_len=8192
#include "core/save/graph/SaveGraph.h"
#include "platform/io/nrbf/Reader.h"

#include <cstdio>
#include <cstdlib>

using namespace Engine::Nrbf;
using namespace Core::SaveGraph;

namespace {

const SaveSchema& Schema() {
    static const SaveSchema schema = [] {
        SaveSchema s;
        s.RegisterEnum({"Core.Wallet.Currency", PrimitiveType::Int32, {}});
        s.RegisterEnum({"Core.Wallet.SmallCurrency", PrimitiveType::Byte, {}});
        return s;
    }();
    return schema;
}

[[noreturn]] void Violation(const char* what) {
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
}

void CheckTyped(const Graph& graph) {
    StoredDataStorage storage;
    try {
        storage = DecodeDataStorage(graph, Schema());
    } catch (const NrbfSchemaError&) {
        return;  // not a save graph: fine
    }
    const std::vector<uint8_t> once = WriteDataStorage(storage, Schema());
    const std::vector<uint8_t> twice = WriteDataStorage(ReadDataStorage(once, Schema()), Schema());
    if (once != twice) Violation("typed encode -> decode -> encode changed the bytes");
}

// The direct reader must return nothing the general way would not: compared through the bytes that the
// two results are written as (they differ when any container, entry, value or layout does).
void CheckDirect(std::span<const uint8_t> bytes, const ReadResult* general) {
    const auto direct = ReadDataStorageDirect(bytes, Schema());
    if (!direct) return;
    if (general == nullptr) Violation("the direct reader took a stream the reader refuses");
    StoredDataStorage decoded;
    try {
        decoded = DecodeDataStorage(general->graph, Schema());
    } catch (const NrbfSchemaError&) {
        Violation("the direct reader took a graph the typed layer refuses");
    }
    if (WriteDataStorage(*direct, Schema()) != WriteDataStorage(decoded, Schema()))
        Violation("the direct reader and the general way read different graphs");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    ReadResult result;
    try {
        result = Read(bytes);
    } catch (const NrbfError&) {
        CheckDirect(bytes, nullptr);
        return 0;
    }
    CheckDirect(bytes, &result);
    CheckTyped(result.graph);
    return 0;
}
