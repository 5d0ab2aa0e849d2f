// Single tweens: values from elapsed time, start values read at the first advance, delays,
// zero durations, completion and kill, destroyed targets and the frame's tween tick.
#include "tests/platform/tween/TweenHarness.h"

#include "platform/scene/Transform.h"
#include "platform/tween/TweenManager.h"

namespace TweenTest {
namespace {

using Engine::Ease;
using Engine::Tweens::To;

using SingleTween = TweenFixture;

// With no field given, the first tween drives the fixture's `value`, from 0 to 10 in 1 s, so 250
// ms of linear time gives a quarter of the way, 2.5.
TEST_F(SingleTween, ValueFollowsElapsedTimeAndEase) {
    TweenValue(10.0f, 1.0f)->SetEase(Ease::Linear);
    StepMs(250);
    EXPECT_NEAR(value, 2.5f, 1e-5);
    StepMs(250);
    EXPECT_NEAR(value, 5.0f, 1e-5);

    // The tween holds the address of this local, so no tick may run once the test body has ended.
    // The 500 ms step also finishes the first tween, which is no longer checked.
    float other = 0.0f;
    TweenValue(10.0f, 1.0f, &other);  // no ease set: out-quad, 10 x (1 - (1 - t)^2)
    StepMs(500);
    // Halfway through, 1 - 0.5^2 = 0.75, times 10 gives 7.5; a linear default would give 5.
    EXPECT_NEAR(other, 7.5f, 1e-5);
}

TEST_F(SingleTween, NothingHappensAtCreationAndStartIsReadAtFirstAdvance) {
    value = 1.0f;
    auto tween = TweenValue(10.0f, 1.0f)->SetEase(Ease::Linear);
    EXPECT_FLOAT_EQ(value, 1.0f);
    value = 4.0f;  // changed between building and the first tick
    StepMs(500);
    // A start read when the tween was built would be 1 and give 1 + 9 / 2 = 5.5 here, so 7 tells
    // the two cases apart.
    EXPECT_NEAR(value, 7.0f, 1e-5);  // 4 + (10 - 4) / 2
}

// One tick can span the end of the delay and the first part of the tween, and the time left over
// must not be lost.
TEST_F(SingleTween, DelayIsConsumedFirstAndItsSurplusCarriesOver) {
    auto tween = TweenValue(8.0f, 1.0f)->SetEase(Ease::Linear)->SetDelay(0.5f)->OnStart(Note("start"));
    StepMs(250);
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_FALSE(tween->HasStarted());
    value = 2.0f;  // still before the start: this is where it starts from
    StepMs(500);   // 250 ms of delay left, 250 ms into the tween
    // The start is 2 and the end 8, so 0.25 s in gives 2 + 6 x 0.25 = 3.5. Dropping the surplus
    // would leave the value at 2.
    EXPECT_NEAR(value, 3.5f, 1e-5);
    EXPECT_EQ(events, std::vector<std::string>{"start"});
}

// Even with no duration the work waits for a tick: neither the setter nor the callback runs while
// the tween is being built.
TEST_F(SingleTween, ZeroDurationEndsAtTheNextTickWithOneCallback) {
    int calls = 0;
    auto tween = TweenValue(3.0f, 0.0f)->OnComplete([&calls] { ++calls; });
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_EQ(calls, 0);
    StepMs(16);
    EXPECT_FLOAT_EQ(value, 3.0f);
    EXPECT_EQ(calls, 1);
    StepMs(16);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(tween->IsComplete());
    // The manager has let go of the finished tween, while the shared pointer held here keeps its
    // state readable.
    EXPECT_EQ(Engine::TweenManager::Of(*runtime).ActiveCount(), 0u);
}

TEST_F(SingleTween, OneLargeDeltaPastTheEndCompletesOnce) {
    int calls = 0;
    // Out-back passes its end value on the way (about 1.088 of the range at half time), so an
    // exact 5 shows that the time is held at the duration and not run on along the curve.
    TweenValue(5.0f, 0.3f)->SetEase(Ease::OutBack)->OnComplete([&calls] { ++calls; });
    StepMs(10000);
    EXPECT_FLOAT_EQ(value, 5.0f);
    EXPECT_EQ(calls, 1);
    StepMs(10000);
    EXPECT_EQ(calls, 1);
}

TEST_F(SingleTween, MillisecondStepsLandExactlyOnTheEnd) {
    int calls = 0;
    TweenValue(1.0f, 0.4f)->SetEase(Ease::Linear)->OnComplete([&calls] { ++calls; });
    for (int i = 0; i < 3; ++i) StepMs(100);
    // At 0.3 s of 0.4 s it must not have completed, so the tolerance cannot hide an early finish.
    EXPECT_EQ(calls, 0);
    StepMs(100);  // 4 x 0.1 s = the 0.4 s duration (within the clock's microsecond tolerance)
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(value, 1.0f);
}

// A plain kill freezes the value at 10 x 0.3 = 3, and the later 500 ms must not move it. Only the
// kill callback runs, and the tween counts as inactive but not as complete.
TEST_F(SingleTween, KillMidwayLeavesTheValueWithoutCompleting) {
    auto tween = TweenValue(10.0f, 1.0f)->SetEase(Ease::Linear)->OnComplete(Note("complete"))->OnKill(Note("kill"));
    StepMs(300);
    tween->Kill();
    EXPECT_NEAR(value, 3.0f, 1e-5);
    StepMs(500);
    EXPECT_NEAR(value, 3.0f, 1e-5);
    EXPECT_EQ(events, std::vector<std::string>{"kill"});
    EXPECT_FALSE(tween->IsActive());
    EXPECT_FALSE(tween->IsComplete());
}

TEST_F(SingleTween, KillWithCompleteJumpsToTheEnd) {
    auto tween = TweenValue(10.0f, 1.0f)->OnComplete(Note("complete"))->OnKill(Note("kill"));
    StepMs(100);
    // The end value and both callbacks come from this call itself, as no tick follows it.
    // Completion is reported before the kill.
    tween->Kill(true);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"complete", "kill"}));
    // The tween is already dead, so a second call must not repeat either callback.
    tween->Kill(true);
    EXPECT_EQ(events.size(), 2u);
}

// Nobody calls Kill here: finishing is enough to end the tween, and the kill callback follows the
// completion within the same tick.
TEST_F(SingleTween, CompletedTweenFiresKillAtTheEndOfItsTick) {
    TweenValue(1.0f, 0.1f)->OnComplete(Note("complete"))->OnKill(Note("kill"));
    StepMs(200);
    EXPECT_EQ(events, (std::vector<std::string>{"complete", "kill"}));
}

// The inner tween has zero duration, so it would end at once if the running tick also advanced
// tweens added during it. Still reading 0 after the first tick shows that it is left for the next
// one.
TEST_F(SingleTween, TweenBuiltInACallbackWaitsForTheNextTick) {
    float second = 0.0f;
    TweenValue(1.0f, 0.0f)->OnComplete([&] { TweenValue(2.0f, 0.0f, &second); });
    StepMs(16);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_FLOAT_EQ(second, 0.0f);
    StepMs(16);
    EXPECT_FLOAT_EQ(second, 2.0f);
}

TEST_F(SingleTween, ThrowingCallbackIsLoggedAndTheTweenGoesOn) {
    // The capture has to exist before the ticks that log the errors.
    Engine::LogCapture capture;
    int completes = 0;
    TweenValue(4.0f, 1.0f)
        ->SetEase(Ease::Linear)
        ->OnUpdate([] { throw std::runtime_error("update failed"); })
        ->OnComplete([&completes] { ++completes; });
    StepMs(500);
    StepMs(500);
    EXPECT_FLOAT_EQ(value, 4.0f);
    EXPECT_EQ(completes, 1);
    // One error for each of the two ticks. The second is also the finishing tick, so a throw from
    // the update callback does not hold back the completion.
    EXPECT_EQ(capture.Count(Engine::LogLevel::Error, "update failed"), 2u);
}

TEST_F(SingleTween, UnscaledTweenIgnoresTheTimeScale) {
    float scaled = 0.0f;
    TweenValue(1.0f, 1.0f)->SetEase(Ease::Linear)->SetUnscaledTime();
    TweenValue(1.0f, 1.0f, &scaled)->SetEase(Ease::Linear);
    // The first argument is the scaled delta and the second the unscaled one. StepMs passes only
    // the first, so this test calls the manager directly.
    Engine::TweenManager::Of(*runtime).Update(0.0f, 0.5f);  // time scale 0
    EXPECT_NEAR(value, 0.5f, 1e-6);
    EXPECT_FLOAT_EQ(scaled, 0.0f);
}

// Each component moves on its own between its own ends, some rising and some falling. At a quarter
// of the time y goes 10 -> 7.5, z goes -2 -> -1 and red goes 1 -> 0.75.
TEST_F(SingleTween, VectorAndColourTweensMixEveryComponent) {
    Engine::Vector3 v{0.0f, 10.0f, -2.0f};
    Engine::Color c{1.0f, 0.0f, 0.0f, 0.0f};
    To([&v] { return v; }, [&v](const Engine::Vector3& x) { v = x; }, Engine::Vector3(4.0f, 0.0f, 2.0f), 1.0f)
        ->SetEase(Ease::Linear);
    To([&c] { return c; }, [&c](const Engine::Color& x) { c = x; }, Engine::Color(0.0f, 1.0f, 0.5f, 1.0f), 1.0f)
        ->SetEase(Ease::Linear);
    StepMs(250);
    EXPECT_NEAR(v.x, 1.0f, 1e-5);
    EXPECT_NEAR(v.y, 7.5f, 1e-5);
    EXPECT_NEAR(v.z, -1.0f, 1e-5);
    EXPECT_NEAR(c.r, 0.75f, 1e-5);
    EXPECT_NEAR(c.g, 0.25f, 1e-5);
    EXPECT_NEAR(c.b, 0.125f, 1e-5);
    EXPECT_NEAR(c.a, 0.25f, 1e-5);
}

TEST_F(SingleTween, DestroyedTargetEndsQuietly) {
    Engine::LogCapture capture;
    auto object = Engine::GameObject::Create("Scaled");
    auto tween = Engine::Tweens::Scale(object->TransformPtr(), 3.0f, 1.0f)
                     ->SetEase(Ease::Linear)
                     ->OnComplete(Note("complete"))
                     ->OnKill(Note("kill"));
    StepMs(500);
    // The scale starts at 1, so halfway to 3 is 2.
    EXPECT_NEAR(object->GetTransform().LocalScale().x, 2.0f, 1e-5);
    Engine::DestroyImmediate(object);
    StepMs(100);
    // This runs well past the tween's 1 s, so a completion that was merely late would show up in
    // the events.
    StepMs(1000);
    EXPECT_FALSE(tween->IsActive());
    EXPECT_EQ(events, std::vector<std::string>{"kill"});
    EXPECT_TRUE(capture.Texts(Engine::LogLevel::Error).empty());
    EXPECT_TRUE(capture.Texts(Engine::LogLevel::Warning).empty());
}

// With zero duration the first tick would both start and complete this tween, so the empty record
// shows that a lost target is noticed before either callback.
TEST_F(SingleTween, TargetDestroyedBeforeTheFirstTickNeverStarts) {
    auto object = Engine::GameObject::Create("Gone");
    auto tween = Engine::Tweens::Scale(object->TransformPtr(), Engine::Vector3(2.0f, 3.0f, 0.0f), 0.0f)
                     ->OnStart(Note("start"))
                     ->OnComplete(Note("complete"));
    Engine::DestroyImmediate(object);
    StepMs(16);
    EXPECT_TRUE(events == std::vector<std::string>{});
    EXPECT_FALSE(tween->IsActive());
}

TEST_F(SingleTween, NullTargetIsTheCallersError) {
    EXPECT_THROW(Engine::Tweens::Scale(nullptr, 1.0f, 1.0f), Engine::MissingObjectError);
    // The throw must leave no half-built tween registered with the manager.
    EXPECT_EQ(Engine::TweenManager::Of(*runtime).ActiveCount(), 0u);
}

TEST_F(SingleTween, KillTargetStopsOnlyThatTargetsTweens) {
    auto a = Engine::GameObject::Create("A");
    auto b = Engine::GameObject::Create("B");
    auto ta = Engine::Tweens::Scale(a->TransformPtr(), 2.0f, 1.0f);
    auto tb = Engine::Tweens::Scale(b->TransformPtr(), 2.0f, 1.0f);
    // The return value is the number of tweens stopped.
    EXPECT_EQ(Engine::TweenManager::Of(*runtime).KillTarget(a->GetTransform()), 1);
    EXPECT_FALSE(ta->IsActive());
    EXPECT_TRUE(tb->IsActive());
}

// In the frame: the tick runs in the Animate phase with the frame's scaled delta.
TEST_F(SingleTween, RuntimeTicksTweensOncePerFrame) {
    // Installing puts the tick into the runtime's frame, so Step drives the tweens here instead of
    // StepMs.
    Engine::TweenManager::Install(*runtime);
    auto object = Engine::GameObject::Create("Grow");
    Engine::Tweens::Scale(object->TransformPtr(), 2.0f, 0.5f)->SetEase(Ease::Linear);
    // 15 frames of 1/60 s make 0.25 s, half of the 0.5 s duration, so the scale goes from 1 to
    // 1.5.
    runtime->Step(15, 1.0 / 60.0);  // 0.25 s
    EXPECT_NEAR(object->GetTransform().LocalScale().y, 1.5f, 1e-4);
    runtime->Step(15, 1.0 / 60.0);
    EXPECT_FLOAT_EQ(object->GetTransform().LocalScale().z, 2.0f);
}

// Each runtime has a manager of its own: a tween joins the one of the runtime it was built in,
// and ends with that runtime without callbacks.
TEST_F(SingleTween, TweensBelongToTheRuntimeTheyWereBuiltIn) {
    Engine::TweenManager::Install(*runtime);
    Engine::TweenManager::Install(*runtime);  // installing again adds no second tick
    auto object = Engine::GameObject::Create("Grow");
    Engine::Tweens::Scale(object->TransformPtr(), 2.0f, 0.5f)->SetEase(Ease::Linear);
    std::shared_ptr<Engine::Tween> orphan;
    {
        // While this runtime lives, new tweens join its manager; the outer one keeps its single
        // tween. `orphan` is declared outside the block so that it outlives the runtime.
        Engine::Runtime inner;
        orphan = TweenValue(1.0f, 1.0f)->OnKill(Note("kill"));
        EXPECT_EQ(Engine::TweenManager::Of(inner).ActiveCount(), 1u);
        EXPECT_EQ(Engine::TweenManager::Of(*runtime).ActiveCount(), 1u);
    }
    EXPECT_TRUE(events.empty());
    runtime->Step(15, 1.0 / 60.0);  // 0.25 s
    // A second tick per frame would count 0.5 s and already reach 2, so 1.5 proves that the
    // repeated install changed nothing.
    EXPECT_NEAR(object->GetTransform().LocalScale().y, 1.5f, 1e-4);
    EXPECT_FLOAT_EQ(value, 0.0f);  // the other runtime's tween is not advanced here
    orphan->Kill();                // and is safe to touch
    EXPECT_TRUE(orphan->IsKilled());
}

}  // namespace
}  // namespace TweenTest
