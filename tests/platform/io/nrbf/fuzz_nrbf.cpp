// libFuzzer target for the NRBF reader and the writer on what the reader accepts. The typed save graph
// over them has its own target (tests/core/save/graph/fuzz_save_graph.cpp).
//
// Properties checked on every input (a violation aborts, which the fuzzer reports):
// - Read either returns a graph or throws NrbfError; nothing else escapes, nothing crashes.
// - A graph the reader accepts can be written; writing what that reads back gives the same bytes.
//
// Build (clang only) and run for three minutes with the peer files as the seed corpus:
// (from the source root)
//   CC=clang-14 CXX=clang++-14 cmake -S . -B build/nrbf-fuzz -G Ninja \
//       -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRINDER_BUILD_BENCH=OFF
//   cmake --build build/nrbf-fuzz --target fuzz_nrbf
//   mkdir -p /tmp/nrbf-corpus && cp tests/data/nrbf/*/*.bin tests/data/nrbf/*/*.dat /tmp/nrbf-corpus/
//   build/nrbf-fuzz/tests/platform/io/nrbf/fuzz_nrbf /tmp/nrbf-corpus -max_total_time=180 -max_len=8192
#include "platform/io/nrbf/Reader.h"
#include "platform/io/nrbf/Writer.h"

#include <cstdio>
#include <cstdlib>

using namespace Engine::Nrbf;

namespace {

[[noreturn]] void Violation(const char* what) {
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    ReadResult result;
    try {
        result = Read(bytes);
    } catch (const NrbfError&) {
        return 0;
    }
    const std::vector<uint8_t> once = Write(*result.graph.root);
    const std::vector<uint8_t> twice = Write(*Read(once).graph.root);
    if (once != twice) Violation("write -> read -> write changed the bytes");
    return 0;
}
