#pragma once
// A small pool of worker threads: the only threads besides the main one. Jobs run in the order
// they were queued (across workers); nothing else in the engine leaves the main thread.
// In a browser build without threads the pool has no workers and Run runs the job at once.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine {

class WorkerPool {
public:
    explicit WorkerPool(unsigned threads);
    ~WorkerPool();  // finishes the queued jobs, then joins
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The process-wide pool (1 to 4 threads, by the machine's cores).
    static WorkerPool& Shared();

    void Run(std::function<void()> job);
    // Blocks until every job queued so far has finished (tests, shutdown).
    void WaitIdle();

private:
    void Loop();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<std::function<void()>> _jobs;
    std::vector<std::thread> _threads;
    unsigned _busy = 0;
    bool _stopping = false;
};

}  // namespace Engine
