#pragma once
// Task<T>: the engine's coroutine type. A task starts running at once, up to its first suspension,
// like every routine of the engine; it resumes on the main thread (the scheduler's awaiters all
// resume there). Awaiting a task suspends until it finishes and yields its result or rethrows.
//
// Ownership: the Task object owns the coroutine frame. Dropping a Task that is still running lets
// it run on by itself (detached); an error it ends with is then logged. A task that nobody awaits
// and that ends with an error logs that error when its Task is dropped. A task can be cancelled
// (Cancel): it is never resumed again and its frame is freed with its Task.
#include "platform/base/Coroutine.h"
#include "platform/base/Log.h"

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace Engine {

namespace detail {

void LogUnhandledTaskError(const std::exception_ptr& error);

struct PromiseBase {
    // Expires with the frame; scheduler entries hold it weakly so they never resume a freed frame.
    std::shared_ptr<char> token = std::make_shared<char>();
    coro::coroutine_handle<> continuation;
    PromiseBase* parent = nullptr;  // the awaiting task's promise, for cancellation
    std::exception_ptr error;
    bool detached = false;
    bool observed = false;
    bool reported = false;
    bool cancelled = false;

    bool IsCancelled() const {
        for (const PromiseBase* p = this; p; p = p->parent)
            if (p->cancelled) return true;
        return false;
    }

    coro::suspend_never initial_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <typename P>
        coro::coroutine_handle<> await_suspend(coro::coroutine_handle<P> h) noexcept {
            PromiseBase& p = h.promise();
            if (p.continuation) return p.continuation;
            if (p.detached) {
                if (p.error) LogUnhandledTaskError(p.error);
                h.destroy();
            }
            return coro::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
};

}  // namespace detail

template <typename T = void>
class Task;

namespace detail {

template <typename T>
struct TaskPromise : PromiseBase {
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    template <typename U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
    T Take() {
        observed = true;
        if (error) std::rethrow_exception(error);
        return std::move(*value);
    }
};

template <>
struct TaskPromise<void> : PromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void Take() {
        observed = true;
        if (error) std::rethrow_exception(error);
    }
};

}  // namespace detail

template <typename T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = coro::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : _handle(h) {}
    Task(Task&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Release();
            _handle = std::exchange(o._handle, {});
        }
        return *this;
    }
    ~Task() { Release(); }

    bool Valid() const { return static_cast<bool>(_handle); }
    bool Done() const { return _handle && _handle.done(); }
    bool Failed() const { return Done() && _handle.promise().error != nullptr; }

    // The result of a finished task (rethrows its error); throws when it has not finished.
    T Result() {
        if (!Done()) throw std::logic_error("the task has not finished");
        return _handle.promise().Take();
    }

    // Never resume this task (nor what it awaits) again; its frame is freed with the Task.
    void Cancel() {
        if (_handle && !_handle.done()) _handle.promise().cancelled = true;
    }

    // Let the task run on by itself; an error it ends with is logged.
    void Detach() {
        if (!_handle) return;
        if (_handle.done()) {
            Release();
            return;
        }
        _handle.promise().detached = true;
        _handle = {};
    }

    // Awaiting from another task.
    bool await_ready() const noexcept { return !_handle || _handle.done(); }
    template <typename P>
    void await_suspend(coro::coroutine_handle<P> awaiting) noexcept {
        _handle.promise().continuation = awaiting;
        _handle.promise().parent = &awaiting.promise();
    }
    T await_resume() {
        if (!_handle) throw std::logic_error("awaiting an empty task");
        return _handle.promise().Take();
    }

private:
    void Release() {
        if (!_handle) return;
        auto& p = _handle.promise();
        if (_handle.done()) {
            if (p.error && !p.observed && !p.reported) detail::LogUnhandledTaskError(p.error);
            _handle.destroy();
        } else if (p.continuation || p.IsCancelled()) {
            // Its awaiter is going away, or it was cancelled: free the suspended frame.
            _handle.destroy();
        } else {
            p.detached = true;
        }
        _handle = {};
    }

    Handle _handle;
};

namespace detail {
template <typename T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
    return Task<T>(coro::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}
inline Task<void> TaskPromise<void>::get_return_object() noexcept {
    return Task<void>(coro::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}
}  // namespace detail

}  // namespace Engine
