/*
 * Holds the process-wide assertion handler in an atomic, so a swap and a failing assertion on
 * different threads do not race.
 */
#include "platform/base/Assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace Engine {
namespace {

void PrintAndAbort(const AssertFailure& f) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", f.file, f.line, f.message, f.condition);
    std::fflush(stderr);
    std::abort();
}

std::atomic<AssertHandler> handler{&PrintAndAbort};

}  // namespace

AssertHandler SetAssertHandler(AssertHandler next) {
    // Null is replaced before the exchange, so the stored pointer is never null and AssertFailed
    // calls it unchecked.
    return handler.exchange(next ? next : &PrintAndAbort);
}

void AssertFailed(const char* condition, const char* message, const char* file, int line) {
    handler.load()(AssertFailure{condition, message, file, line});
    std::abort();  // a handler must not let the failing code go on
}

}  // namespace Engine
