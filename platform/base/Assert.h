#pragma once
// GRINDER_ASSERT(condition, message): a check of the program's own logic, never of its input.
//
//   build        condition false
//   debug        the assert handler runs with condition, message, file and line; the default
//                handler prints them to stderr and aborts. A handler that returns also aborts.
//   release      nothing is evaluated (NDEBUG)
//
// Bad content, files, preferences and command lines are not programmer errors: they throw
// (ContentError and the like, see Errors.h) and play goes on. An assert means the code is wrong.
// Tests replace the handler with one that throws, to see that an assert fires.
namespace Engine {

struct AssertFailure {
    const char* condition;
    const char* message;
    const char* file;
    int line;
};

using AssertHandler = void (*)(const AssertFailure& failure);

// Installs a handler; null restores the default. Returns the handler that was installed.
AssertHandler SetAssertHandler(AssertHandler handler);

// Runs the handler; aborts if it returns.
[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file, int line);

}  // namespace Engine

#ifdef NDEBUG
#define GRINDER_ASSERT(condition, message) ((void)0)
#else
#define GRINDER_ASSERT(condition, message) \
    ((condition) ? (void)0 : ::Engine::AssertFailed(#condition, message, __FILE__, __LINE__))
#endif
