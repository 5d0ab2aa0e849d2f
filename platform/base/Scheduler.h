#pragma once
// Resumes suspended tasks on the main thread, once per frame in the frame's coroutine phase.
// Awaiters:
//   co_await NextFrame();            the next frame
//   co_await WaitSeconds(s);         the first later frame whose game time >= (this frame's) + s;
//                                    with time scale 0 it never resumes
//   co_await WaitRealtime(ms);       the first frame after ms milliseconds of wall-clock time
//   co_await RunOnWorker(fn);        runs fn on the worker pool, resumes with its result
// A cancelled task, or one whose frame was freed, is dropped instead of resumed.
//
// With GCC 12, bind a RunOnWorker awaiter whose work owns memory to a local before awaiting it
// (auto w = RunOnWorker(...); co_await w;): a temporary in a co_await expression can be destroyed
// twice by that compiler.
#include "platform/base/MainThread.h"
#include "platform/base/Task.h"
#include "platform/base/WorkerPool.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Engine {

class Scheduler {
public:
    using Clock = std::chrono::steady_clock;

    // The scheduler of the running frame loop. There is always one (a default one before any
    // runtime installs its own).
    static Scheduler& Current();
    static void SetCurrent(Scheduler* scheduler);  // null restores the default

    // Called by the frame loop at the start of every frame, before any hook runs.
    void BeginFrame(std::uint64_t frame, double gameTime);
    // The coroutine phase: resumes what is due, then runs the main-thread queue.
    void Tick();

    std::uint64_t Frame() const { return _frame; }
    double GameTime() const { return _gameTime; }
    size_t Waiting() const { return _entries.size(); }

    struct Entry {
        enum class Kind { NextFrame, GameTime, RealTime } kind;
        coro::coroutine_handle<> handle;
        detail::PromiseBase* promise;
        std::weak_ptr<char> token;
        std::uint64_t frame;  // frame in which it suspended
        double gameTime;
        Clock::time_point realTime;
    };
    void Add(Entry entry) { _entries.push_back(std::move(entry)); }

private:
    bool Due(const Entry& e, Clock::time_point now) const;

    std::vector<Entry> _entries;
    std::uint64_t _frame = 0;
    double _gameTime = 0.0;
};

namespace detail {
template <typename P>
Scheduler::Entry MakeEntry(Scheduler::Entry::Kind kind, coro::coroutine_handle<P> h) {
    Scheduler& s = Scheduler::Current();
    return {kind, h, &h.promise(), h.promise().token, s.Frame(), s.GameTime(), Scheduler::Clock::now()};
}
}  // namespace detail

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    template <typename P>
    void await_suspend(coro::coroutine_handle<P> h) {
        Scheduler::Current().Add(detail::MakeEntry(Scheduler::Entry::Kind::NextFrame, h));
    }
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    double seconds;
    explicit WaitSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    template <typename P>
    void await_suspend(coro::coroutine_handle<P> h) {
        auto e = detail::MakeEntry(Scheduler::Entry::Kind::GameTime, h);
        e.gameTime += seconds;
        Scheduler::Current().Add(std::move(e));
    }
    void await_resume() const noexcept {}
};

struct WaitRealtime {
    std::chrono::milliseconds delay;
    explicit WaitRealtime(std::int64_t ms) : delay(ms) {}
    bool await_ready() const noexcept { return false; }
    template <typename P>
    void await_suspend(coro::coroutine_handle<P> h) {
        auto e = detail::MakeEntry(Scheduler::Entry::Kind::RealTime, h);
        e.realTime += delay;
        Scheduler::Current().Add(std::move(e));
    }
    void await_resume() const noexcept {}
};

template <typename F>
class WorkerAwaiter {
public:
    using R = std::invoke_result_t<F>;
    explicit WorkerAwaiter(F work) : _work(std::move(work)), _state(std::make_shared<State>()) {}

    bool await_ready() const noexcept { return false; }
    template <typename P>
    void await_suspend(coro::coroutine_handle<P> h) {
        std::weak_ptr<char> token = h.promise().token;
        detail::PromiseBase* promise = &h.promise();
        coro::coroutine_handle<> handle = h;
        // The state outlives the frame: a cancelled task may be freed while the work still runs.
        WorkerPool::Shared().Run([work = std::move(_work), state = _state, token, promise, handle]() mutable {
            try {
                if constexpr (std::is_void_v<R>) {
                    work();
                } else {
                    state->result.emplace(work());
                }
            } catch (...) {
                state->error = std::current_exception();
            }
            // mutable: libc++'s experimental coroutine_handle has no const resume().
            MainThread::Post([token, promise, handle]() mutable {
                if (!token.expired() && !promise->IsCancelled()) handle.resume();
            });
        });
    }
    R await_resume() {
        if (_state->error) std::rethrow_exception(_state->error);
        if constexpr (!std::is_void_v<R>) return std::move(*_state->result);
    }

private:
    struct State {
        std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> result{};
        std::exception_ptr error;
    };
    F _work;
    std::shared_ptr<State> _state;
};

// Runs `work` on the shared worker pool and resumes on the main thread (at the next drain of its
// queue) with the work's result or error. The work must not touch scene objects.
template <typename F>
WorkerAwaiter<F> RunOnWorker(F work) {
    return WorkerAwaiter<F>(std::move(work));
}

}  // namespace Engine
