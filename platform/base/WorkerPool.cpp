#include "platform/base/WorkerPool.h"

#include "platform/base/Log.h"

#include <algorithm>

namespace Engine {

namespace {
// A job that throws is logged; it never ends the thread it runs on (or the page's main loop).
void RunGuarded(const std::function<void()>& job) {
    try {
        job();
    } catch (const std::exception& e) {
        Log::Error(e.what());
    } catch (...) {
        Log::Error("unknown exception in a worker job");
    }
}
}  // namespace

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
// A page built without threads has no workers: each job runs at once on the calling (main)
// thread. Jobs already hand their results back through MainThread::Post, so the order callers
// see is the same: the result arrives on a later drain of the main thread's queue.
WorkerPool::WorkerPool(unsigned) {}
WorkerPool::~WorkerPool() { _stopping = true; }

WorkerPool& WorkerPool::Shared() {
    static WorkerPool pool(0);
    return pool;
}

void WorkerPool::Run(std::function<void()> job) {
    ++_busy;
    RunGuarded(job);
    --_busy;
}

void WorkerPool::WaitIdle() {}  // nothing runs after Run returns

void WorkerPool::Loop() {}
#else
WorkerPool::WorkerPool(unsigned threads) {
    threads = std::max(1u, threads);
    for (unsigned i = 0; i < threads; ++i) _threads.emplace_back([this] { Loop(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    for (auto& t : _threads) t.join();
}

WorkerPool& WorkerPool::Shared() {
    static WorkerPool pool(std::clamp(std::thread::hardware_concurrency(), 2u, 5u) - 1);
    return pool;
}

void WorkerPool::Run(std::function<void()> job) {
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
}

void WorkerPool::WaitIdle() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _jobs.empty() && _busy == 0; });
}

void WorkerPool::Loop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_jobs.empty()) return;  // stopping and drained
            job = std::move(_jobs.front());
            _jobs.pop_front();
            ++_busy;
        }
        RunGuarded(job);
        {
            std::lock_guard lock(_mutex);
            --_busy;
        }
        _idle.notify_all();
    }
}
#endif

}  // namespace Engine
