#include "platform/base/WorkerPool.h"

#include "platform/base/Log.h"

#include <algorithm>

namespace Engine {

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
        try {
            job();
        } catch (const std::exception& e) {
            Log::Error(e.what());
        } catch (...) {
            Log::Error("unknown exception in a worker job");
        }
        {
            std::lock_guard lock(_mutex);
            --_busy;
        }
        _idle.notify_all();
    }
}

}  // namespace Engine
