// Sequence timelines stepped by exact milliseconds. Every expected value is worked out by hand
// from the timeline rules: append at the end, join at the last insertion, insert at a time,
// intervals, callbacks at a < p <= b, delay as a prepended interval, nesting. Tweens are linear
// unless said otherwise.
#include "tests/platform/tween/TweenHarness.h"

#include "platform/tween/TweenManager.h"

#include <gmock/gmock.h>

namespace TweenTest {
namespace {

using Engine::Ease;
using Engine::Tweens::NewSequence;

class SequenceTimeline : public TweenFixture {
protected:
    float x = 0.0f, y = 0.0f, z = 0.0f;
    std::shared_ptr<Engine::ValueTween<float>> Linear(float* field, float end, float seconds) {
        auto t = TweenValue(end, seconds, field);
        t->SetEase(Ease::Linear);
        return t;
    }
};

// A: x 0 -> 10 over [0, 1]; B: x -> 20 over [1, 1.5]; C joined to B: y 0 -> 1 over [1, 1.25].
TEST_F(SequenceTimeline, AppendAndJoin) {
    auto seq = NewSequence();
    seq->Append(Linear(&x, 10.0f, 1.0f))->Append(Linear(&x, 20.0f, 0.5f))->Join(Linear(&y, 1.0f, 0.25f));
    seq->OnComplete(Note("done"));
    EXPECT_FLOAT_EQ(seq->Duration(), 1.5f);

    StepMs(500);
    EXPECT_NEAR(x, 5.0f, 1e-4);
    EXPECT_FLOAT_EQ(y, 0.0f);
    StepMs(600);  // t = 1.1: A done, B 0.1 / 0.5 of the way from 10, C 0.1 / 0.25
    EXPECT_NEAR(x, 12.0f, 1e-4);
    EXPECT_NEAR(y, 0.4f, 1e-4);
    StepMs(200);  // t = 1.3
    EXPECT_NEAR(x, 16.0f, 1e-4);
    EXPECT_FLOAT_EQ(y, 1.0f);
    EXPECT_TRUE(events.empty());
    StepMs(200);  // t = 1.5 exactly
    EXPECT_FLOAT_EQ(x, 20.0f);
    EXPECT_EQ(events, std::vector<std::string>{"done"});
    StepMs(200);
    EXPECT_EQ(events.size(), 1u);
}

// Inserted out of order: B at 0.1 for 0.1 s, A at 0.3 for 0.2 s; callbacks at 0.15 and 0.5.
TEST_F(SequenceTimeline, InsertAtAbsoluteTimes) {
    auto seq = NewSequence();
    seq->Insert(0.3f, Linear(&x, 4.0f, 0.2f)->OnComplete(Note("A")));
    seq->Insert(0.1f, Linear(&y, 2.0f, 0.1f)->OnComplete(Note("B")));
    seq->InsertCallback(0.15f, Note("c0.15"));
    seq->OnComplete(Note("done"));
    EXPECT_FLOAT_EQ(seq->Duration(), 0.5f);

    StepMs(120);
    EXPECT_NEAR(y, 0.4f, 1e-4);
    EXPECT_FLOAT_EQ(x, 0.0f);
    StepMs(30);  // t = 0.15: the callback fires (a < p <= b)
    EXPECT_EQ(events, std::vector<std::string>{"c0.15"});
    StepMs(250);  // t = 0.4
    EXPECT_FLOAT_EQ(y, 2.0f);
    EXPECT_NEAR(x, 2.0f, 1e-4);
    StepMs(100);
    EXPECT_EQ(events, (std::vector<std::string>{"c0.15", "B", "A", "done"}));
}

// Interval 0.2, callback, A for 0.3, callback at the very end: it fires before the sequence's own.
TEST_F(SequenceTimeline, IntervalsAndCallbacks) {
    auto seq = NewSequence();
    seq->AppendInterval(0.2f)
        ->AppendCallback(Note("c1"))
        ->Append(Linear(&x, 3.0f, 0.3f))
        ->AppendCallback(Note("c2"))
        ->OnComplete(Note("done"));
    StepMs(100);
    EXPECT_TRUE(events.empty());
    x = 1.5f;     // A has not started: this is its start value
    StepMs(100);  // t = 0.2
    EXPECT_EQ(events, std::vector<std::string>{"c1"});
    EXPECT_FLOAT_EQ(x, 1.5f);
    StepMs(200);  // t = 0.4: A at 0.2 / 0.3
    EXPECT_NEAR(x, 2.5f, 1e-4);
    StepMs(100);
    EXPECT_EQ(events, (std::vector<std::string>{"c1", "c2", "done"}));
}

TEST_F(SequenceTimeline, JoinAfterAnIntervalStartsWithTheInterval) {
    auto seq = NewSequence();
    seq->Append(Linear(&x, 1.0f, 0.2f))->AppendInterval(0.3f)->Join(Linear(&y, 1.0f, 0.1f));
    EXPECT_FLOAT_EQ(seq->Duration(), 0.5f);
    StepMs(250);  // y runs over [0.2, 0.3]
    EXPECT_NEAR(y, 0.5f, 1e-4);
}

// A delay before the start (a prepended interval) holds back every element, joined ones too.
TEST_F(SequenceTimeline, DelayBeforeStart) {
    auto seq = NewSequence();
    seq->SetDelay(0.25f)->Append(Linear(&x, 1.0f, 1.0f))->Join(Linear(&y, 2.0f, 0.5f))->OnComplete(Note("done"));
    EXPECT_FLOAT_EQ(seq->Duration(), 1.25f);
    StepMs(200);
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_FLOAT_EQ(y, 0.0f);
    StepMs(300);  // t = 0.5: 0.25 s into both
    EXPECT_NEAR(x, 0.25f, 1e-4);
    EXPECT_NEAR(y, 1.0f, 1e-4);
    StepMs(750);
    EXPECT_EQ(events, std::vector<std::string>{"done"});
}

TEST_F(SequenceTimeline, DelaySetAfterAppendingShiftsTheSameWay) {
    auto seq = NewSequence();
    seq->Append(Linear(&x, 1.0f, 1.0f));
    seq->SetDelay(0.5f);
    seq->Join(Linear(&y, 1.0f, 1.0f));  // with the appended tween, after the delay
    StepMs(750);
    EXPECT_NEAR(x, 0.25f, 1e-4);
    EXPECT_NEAR(y, 0.25f, 1e-4);
}

TEST_F(SequenceTimeline, TweenDelayBecomesPartOfItsPosition) {
    auto seq = NewSequence();
    seq->Append(Linear(&x, 1.0f, 0.2f)->SetDelay(0.1f))->Append(Linear(&y, 1.0f, 0.2f));
    EXPECT_FLOAT_EQ(seq->Duration(), 0.5f);
    StepMs(200);
    EXPECT_NEAR(x, 0.5f, 1e-4);
    StepMs(200);  // y over [0.3, 0.5]
    EXPECT_NEAR(y, 0.5f, 1e-4);
}

// inner = A (x, 0.2 s) then B (y, 0.2 s); outer = interval 0.1, inner, callback.
TEST_F(SequenceTimeline, NestedSequence) {
    auto inner = NewSequence();
    inner->Append(Linear(&x, 2.0f, 0.2f))->Append(Linear(&y, 4.0f, 0.2f))->OnComplete(Note("inner"));
    auto outer = NewSequence();
    outer->AppendInterval(0.1f)->Append(inner)->AppendCallback(Note("call"))->OnComplete(Note("outer"));
    EXPECT_FLOAT_EQ(outer->Duration(), 0.5f);
    EXPECT_TRUE(inner->IsNested());

    StepMs(200);  // inner at 0.1
    EXPECT_NEAR(x, 1.0f, 1e-4);
    StepMs(200);  // inner at 0.3
    EXPECT_FLOAT_EQ(x, 2.0f);
    EXPECT_NEAR(y, 2.0f, 1e-4);
    StepMs(100);
    EXPECT_FLOAT_EQ(y, 4.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"inner", "call", "outer"}));
}

// A floating message: fade in 0.5 s; then a nested drift of 0.75 s appended, and a fade out of
// 0.85 s joined to it. The whole completes 1.35 s after the start.
TEST_F(SequenceTimeline, MessageTimelineCompletesAfterItsLongestElement) {
    float alpha = 0.0f, drift = 0.0f;
    auto fade = NewSequence();
    auto move = NewSequence();
    fade->Append(Linear(&alpha, 1.0f, 0.5f));
    move->Append(Linear(&drift, 30.0f, 0.5f * 1.5f));
    fade->Append(move);
    fade->Join(Linear(&alpha, 0.0f, 0.5f * 1.5f + 0.1f));
    fade->OnComplete(Note("deleted"));
    EXPECT_NEAR(fade->Duration(), 1.35f, 1e-6);
    StepMs(500);
    EXPECT_FLOAT_EQ(alpha, 1.0f);
    EXPECT_FLOAT_EQ(drift, 0.0f);
    StepMs(425);  // t = 0.925: the drift is done at 0.425 / 0.75, the fade out at 0.425 / 0.85
    EXPECT_NEAR(drift, 17.0f, 1e-3);
    EXPECT_NEAR(alpha, 0.5f, 1e-4);
    StepMs(424);  // t = 1.349
    EXPECT_TRUE(events.empty());
    EXPECT_FLOAT_EQ(drift, 30.0f);
    StepMs(1);
    EXPECT_EQ(events, std::vector<std::string>{"deleted"});
    EXPECT_FLOAT_EQ(alpha, 0.0f);
}

// One delta past everything: each element runs to its end in order, the next starting from where
// the previous one left the value, and every callback fires exactly once.
TEST_F(SequenceTimeline, OneLargeDeltaRunsEverythingOnce) {
    auto first = Linear(&x, 10.0f, 0.3f);
    auto second = Linear(&x, 20.0f, 0.3f);
    auto seq = NewSequence();
    seq->Append(first)->AppendCallback(Note("mid"))->Append(second)->OnComplete(Note("done"));
    StepMs(5000);
    EXPECT_FLOAT_EQ(x, 20.0f);
    EXPECT_FLOAT_EQ(second->StartValue(), 10.0f);
    StepMs(5000);
    EXPECT_EQ(events, (std::vector<std::string>{"mid", "done"}));
}

TEST_F(SequenceTimeline, EmptySequenceCompletesAtTheNextTick) {
    auto seq = NewSequence();
    seq->OnComplete(Note("done"));
    EXPECT_TRUE(events.empty());
    StepMs(16);
    EXPECT_EQ(events, std::vector<std::string>{"done"});
    StepMs(16);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(SequenceTimeline, EmptySequenceNestedInAnotherCompletesBoth) {
    auto inner = NewSequence();
    auto outer = NewSequence();
    outer->Append(inner)->OnComplete(Note("outer"));
    StepMs(16);
    EXPECT_EQ(events, std::vector<std::string>{"outer"});
    EXPECT_TRUE(inner->IsComplete());
}

TEST_F(SequenceTimeline, KillStopsEverythingWhereItIs) {
    auto seq = NewSequence();
    seq->Append(Linear(&x, 10.0f, 1.0f)->OnKill(Note("nestedKill")))->OnComplete(Note("done"))->OnKill(Note("kill"));
    StepMs(400);
    seq->Kill();
    StepMs(1000);
    EXPECT_NEAR(x, 4.0f, 1e-4);
    EXPECT_THAT(events, ::testing::UnorderedElementsAre("kill", "nestedKill"));
}

TEST_F(SequenceTimeline, CompleteSkipsTimelineCallbacks) {
    auto seq = NewSequence();
    seq->Append(Linear(&x, 10.0f, 1.0f))->AppendCallback(Note("timeline"))->OnComplete(Note("done"));
    StepMs(100);
    seq->Complete();
    EXPECT_FLOAT_EQ(x, 10.0f);
    EXPECT_EQ(events, std::vector<std::string>{"done"});
}

TEST_F(SequenceTimeline, NestedTweenCannotBeKilledAlone) {
    auto t = Linear(&x, 1.0f, 1.0f);
    NewSequence()->Append(t);
    t->Kill();
    StepMs(500);
    EXPECT_NEAR(x, 0.5f, 1e-4);
}

TEST_F(SequenceTimeline, AddsAfterTheStartAreRefused) {
    Engine::LogCapture capture;
    auto seq = NewSequence();
    seq->Append(Linear(&x, 1.0f, 1.0f));
    StepMs(100);
    seq->Append(Linear(&y, 1.0f, 0.1f));
    EXPECT_EQ(seq->ElementCount(), 1u);
    EXPECT_EQ(capture.Texts(Engine::LogLevel::Warning).size(), 1u);

    auto playing = Linear(&z, 1.0f, 1.0f);
    StepMs(100);  // `playing` has started on its own
    NewSequence()->Append(playing);
    EXPECT_FALSE(playing->IsNested());
    EXPECT_EQ(capture.Texts(Engine::LogLevel::Error).size(), 1u);
}

TEST_F(SequenceTimeline, DestroyedTargetDropsOutAndTheRestPlaysOn) {
    Engine::LogCapture capture;
    auto object = Engine::GameObject::Create("Doomed");
    auto seq = NewSequence();
    seq->Append(Engine::Tweens::Scale(object->TransformPtr(), 0.0f, 0.5f))
        ->Join(Linear(&x, 1.0f, 1.0f))
        ->OnComplete(Note("done"));
    StepMs(250);
    Engine::DestroyImmediate(object);
    StepMs(250);
    StepMs(500);
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_EQ(events, std::vector<std::string>{"done"});
    EXPECT_TRUE(capture.Texts(Engine::LogLevel::Error).empty());
}

TEST_F(SequenceTimeline, SequenceOfOnlyDeadElementsEndsWithoutCompleting) {
    auto object = Engine::GameObject::Create("Window");
    auto seq = NewSequence();
    seq->Append(Engine::Tweens::Scale(object->TransformPtr(), 0.0f, 0.4f))->OnComplete(Note("done"))->OnKill(Note("kill"));
    StepMs(100);
    Engine::DestroyImmediate(object);
    StepMs(100);
    StepMs(1000);
    EXPECT_FALSE(seq->IsActive());
    EXPECT_EQ(events, std::vector<std::string>{"kill"});
}

// A sequence that is stopped and replaced by a new one: the new one starts from where the old
// one left the value (the side menu's pattern).
TEST_F(SequenceTimeline, ReplacingARunningSequence) {
    auto open = NewSequence();
    open->Append(Linear(&x, -100.0f, 1.0f))->OnComplete(Note("opened"));
    StepMs(300);
    open->Kill();
    auto close = NewSequence();
    close->Append(Linear(&x, 100.0f, 1.0f))->OnComplete(Note("closed"));
    StepMs(500);
    EXPECT_NEAR(x, -30.0f + 65.0f, 1e-3);  // from -30 halfway to 100
    StepMs(500);
    EXPECT_EQ(events, std::vector<std::string>{"closed"});
}

}  // namespace
}  // namespace TweenTest
