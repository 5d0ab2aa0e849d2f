/*
 * Holds jobs in one process-wide queue: Post appends under the mutex, and Drain runs them in
 * posting order on whichever thread calls it. The same queue object stores the id that
 * IsMainThread compares against.
 */
#include "platform/base/MainThread.h"

#include "platform/base/Log.h"

#include <deque>
#include <exception>
#include <mutex>

namespace Engine {
namespace {
struct Queue {
    std::mutex mutex;
    std::deque<std::function<void()>> jobs;
    // Starts as the thread that first touches the queue, until SetCurrentThreadAsMain replaces it.
    std::thread::id mainThread = std::this_thread::get_id();
};
Queue& TheQueue() {
    static Queue queue;
    return queue;
}
}  // namespace

void MainThread::Post(std::function<void()> job) {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.jobs.push_back(std::move(job));
}

void MainThread::Drain() {
    Queue& q = TheQueue();
    std::deque<std::function<void()>> jobs;
    {
        std::lock_guard lock(q.mutex);
        // Swapping keeps the lock short; jobs then run unlocked, so a job can call Post without
        // deadlocking.
        jobs.swap(q.jobs);
    }
    for (auto& job : jobs) {
        try {
            job();
        } catch (const std::exception& e) {
            Log::Error(e.what());
        } catch (...) {
            Log::Error("unknown exception in a main-thread job");
        }
    }
}

size_t MainThread::Pending() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return q.jobs.size();
}

void MainThread::SetCurrentThreadAsMain() { TheQueue().mainThread = std::this_thread::get_id(); }
bool MainThread::IsMainThread() { return TheQueue().mainThread == std::this_thread::get_id(); }

}  // namespace Engine
