/*
 * Checks when coroutine tasks resume, where they resume, and what ends them. A task runs at once
 * up to its first wait, and stepping the harness frame then carries it on. Routines started on a
 * component belong to it and stop when its object is deactivated or destroyed, while free tasks
 * are held, awaited or dropped by the test itself. The frame numbers in the expected lists
 * therefore depend on how many steps were made before the task began.
 */
#include "SceneHarness.h"

#include "platform/base/Log.h"
#include "platform/base/Scheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Engine;
using SceneTest::Harness;

namespace {

// Records the frame at which each step of a routine ran.
class Waiter : public Component {
public:
    std::vector<std::uint64_t> frames;
    Task<void> WaitTwice(double seconds) {
        frames.push_back(Time::FrameCount());
        co_await WaitSeconds(seconds);
        frames.push_back(Time::FrameCount());
        co_await WaitSeconds(seconds);
        frames.push_back(Time::FrameCount());
    }
    // Notes n + 1 frames: one before each wait and one after the last.
    Task<void> NextFrames(int n) {
        for (int i = 0; i < n; ++i) {
            frames.push_back(Time::FrameCount());
            co_await NextFrame();
        }
        frames.push_back(Time::FrameCount());
    }
};

Task<int> Answer() {
    co_await NextFrame();
    co_return 42;
}

// Waits for another task instead of a frame, so it goes on in the same frame in which the inner
// task finishes.
Task<int> Outer(std::vector<std::uint64_t>& frames) {
    int v = co_await Answer();
    frames.push_back(Time::FrameCount());
    co_return v + 1;
}

Task<void> Failing() {
    co_await NextFrame();
    throw std::runtime_error("task failed");
}

}  // namespace

TEST(Routines, WaitSecondsResumesOnTheFirstFrameAtOrPastTheTime) {
    Harness h;
    TypeRegistry::Instance().RegisterModule("RoutineTests", [](TypeRegistry& r) {
        RegisterComponent<Waiter>(r, "RoutineTests.Waiter").Base<Component>();
    });
    auto go = GameObject::Create("W");
    auto w = go->AddComponent<Waiter>();
    h.Step();  // frame 1, time 1/60
    w->StartRoutine(w->WaitTwice(0.1));
    EXPECT_EQ(w->frames, (std::vector<std::uint64_t>{1}));  // ran synchronously up to the first wait
    h.Step(10);
    // Started at 1/60 s; 0.1 s later is 7/60 s (frame 7), then 13/60 s (frame 13).
    EXPECT_EQ(w->frames, (std::vector<std::uint64_t>{1, 7}));
    h.Step(10);
    EXPECT_EQ(w->frames, (std::vector<std::uint64_t>{1, 7, 13}));
    EXPECT_EQ(w->RunningRoutines(), 0u);
}

TEST(Routines, NextFrameAndNestedTasks) {
    Harness h;
    auto go = GameObject::Create("W");
    auto w = go->AddComponent<Waiter>();
    h.Step();
    w->StartRoutine(w->NextFrames(3));
    h.Step(5);
    // Started in frame 1 with n = 3: three notes inside the loop, in frames 1 to 3, and the
    // closing one in frame 4.
    EXPECT_EQ(w->frames, (std::vector<std::uint64_t>{1, 2, 3, 4}));

    std::vector<std::uint64_t> frames;
    auto t = Outer(frames);
    EXPECT_FALSE(t.Done());
    h.Step();
    // Result is only asked for once the task is known to be done. It is 42 from the inner task
    // plus 1.
    ASSERT_TRUE(t.Done());
    EXPECT_EQ(t.Result(), 43);
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{7}));  // awaited in frame 6, resumed in 7
}

TEST(Routines, StopWhenTheObjectIsDeactivatedOrDestroyedButNotWhenDisabled) {
    Harness h;
    auto go = GameObject::Create("W");
    auto w = go->AddComponent<Waiter>();
    w->StartRoutine(w->NextFrames(100));
    h.Step(2);
    w->SetEnabled(false);
    h.Step(2);
    EXPECT_EQ(w->frames.size(), 5u);  // frame 0 start, then frames 1..4
    go->SetActive(false);
    h.Step(3);
    EXPECT_EQ(w->frames.size(), 5u);
    EXPECT_EQ(w->RunningRoutines(), 0u);

    go->SetActive(true);
    w->SetEnabled(true);
    // Activating the object again does not bring back the stopped routine, so a new one is
    // started. Its first note is made inside this call and is already part of the count taken
    // next.
    w->StartRoutine(w->NextFrames(100));
    size_t before = w->frames.size();
    Destroy(go);
    h.Step(3);
    EXPECT_EQ(w->frames.size(), before + 1);  // resumed in the frame of the destroy, then stopped
}

TEST(Routines, ErrorsOfTasksNobodyAwaitsAreLogged) {
    Harness h;
    LogCapture logs;
    Log::SetStderrEnabled(false);
    Failing().Detach();
    { auto dropped = Failing(); }  // dropped while running: runs on detached
    // All three tasks throw in the next frame. This one is still held, so its error waits for
    // Result and the log counts only the other two.
    auto kept = Failing();
    h.Step(2);
    EXPECT_EQ(logs.Count(LogLevel::Error, "task failed"), 2u);
    EXPECT_THROW(kept.Result(), std::runtime_error);  // observed: not logged
    Log::SetStderrEnabled(true);
    EXPECT_EQ(logs.Count(LogLevel::Error, "task failed"), 2u);
}

TEST(Routines, WorkOnTheWorkerPoolResumesOnTheMainThread) {
    Harness h;
    auto main = std::this_thread::get_id();
    std::thread::id workerThread, resumedThread;
    // The lambda must outlive its coroutine: the frame refers to its captures.
    auto body = [&]() -> Task<int> {
        int v = co_await RunOnWorker([&] {
            workerThread = std::this_thread::get_id();
            return 7;
        });
        resumedThread = std::this_thread::get_id();
        co_return v * 6;
    };
    auto task = body();
    // Waiting for the pool lets the worker's part finish, and the step then gives the main thread
    // its chance to resume the task. The limit turns a task that never resumes into a failed check
    // instead of a hang.
    for (int i = 0; i < 200 && !task.Done(); ++i) {
        WorkerPool::Shared().WaitIdle();
        h.Step();
    }
    ASSERT_TRUE(task.Done());
    EXPECT_EQ(task.Result(), 42);
    EXPECT_NE(workerThread, main);
    EXPECT_EQ(resumedThread, main);
}

TEST(Routines, RealtimeDelayResumesAfterTheWallClockTime) {
    Harness h;
    auto start = std::chrono::steady_clock::now();
    // This closure is gone after the statement, unlike the one above that must be kept. It
    // captures nothing, so the coroutine has nothing in it to refer to.
    auto task = []() -> Task<void> { co_await WaitRealtime(30); }();
    while (!task.Done()) h.Step();
    // The start was read before the task began, so the measured span contains the whole delay of
    // 30 ms, however quickly the frames are stepped.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}
