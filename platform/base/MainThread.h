#pragma once
// Work handed to the main thread from any thread. The frame drains the queue once per frame in its
// coroutine phase; a job that throws is logged as an error and the rest still run.
#include <functional>
#include <thread>

namespace Engine {

class MainThread {
public:
    static void Post(std::function<void()> job);
    // Runs every job queued before the call (jobs posted meanwhile wait for the next drain).
    static void Drain();
    static size_t Pending();

    // The thread that runs the frame; set by whoever drives the frame (the runtime, a test).
    static void SetCurrentThreadAsMain();
    static bool IsMainThread();
};

}  // namespace Engine
