/*
 * Follows components from wake to destroy and pins the order of the hooks between. Recorders write
 * entries such as "A.start" to the harness log, a test steps the frame, and Take hands over what
 * has gathered since the last call. Wake and enable run inside the call that creates or activates
 * an object, starts and updates run in a frame, and deferred destruction runs at a frame's end, so
 * where a test calls Take matters as much as what it gets. Small component classes add what a
 * Recorder does not do: destroy itself, throw, or listen to an event.
 */
#include "SceneHarness.h"

#include "platform/base/Log.h"
#include "platform/base/Scheduler.h"

#include <gtest/gtest.h>

using namespace Engine;
using SceneTest::Harness;
using SceneTest::Recorder;
using Strings = std::vector<std::string>;

namespace {

// Both objects are templates, so building the pair logs nothing and the log begins with the copy.
// Only the root of a copy gets "(Clone)", hence the entries "P(Clone)" and "C".
std::shared_ptr<GameObject> ParentWithChild() {
    auto parent = GameObject::CreateTemplate("P");
    parent->AddComponent<Recorder>();
    auto child = GameObject::CreateTemplate("C");
    child->AddComponent<Recorder>();
    child->GetTransform().SetParent(&parent->GetTransform(), false);
    return parent;
}

}  // namespace

TEST(Lifecycle, CopyWakesAndEnablesInsideTheCallThenStartsBeforeUpdates) {
    Harness h;
    auto tmpl = ParentWithChild();
    auto copy = Instantiate(*tmpl);
    // The parent is woken and enabled completely before the child wakes. Updates work the other
    // way round: one hook goes to all objects before the next hook begins.
    EXPECT_EQ(h.Take(), (Strings{"P(Clone).wake", "P(Clone).enable", "C.wake", "C.enable"}));
    h.Step();  // 1/60 s: too early for a fixed step
    EXPECT_EQ(h.Take(), (Strings{"P(Clone).start", "C.start", "P(Clone).update", "C.update", "P(Clone).late", "C.late"}));
    h.Step();  // 2/60 s: the first fixed step at 0.02 s
    EXPECT_EQ(h.Take(), (Strings{"P(Clone).fixed", "C.fixed", "P(Clone).update", "C.update", "P(Clone).late", "C.late"}));
    EXPECT_TRUE(tmpl->IsTemplate());
}

TEST(Lifecycle, TemplatesNeverWake) {
    Harness h;
    auto tmpl = ParentWithChild();
    h.Step(3);
    EXPECT_TRUE(h.log->empty());
}

TEST(Lifecycle, FixedStepsFollowTheGameClock) {
    Harness h;
    auto go = GameObject::Create("A");
    auto r = go->AddComponent<Recorder>();
    h.Step(60);  // one second at 60 frames per second: 50 steps of 0.02 s
    auto fixed = std::count(h.log->begin(), h.log->end(), "A.fixed");
    EXPECT_EQ(fixed, 50);
    h.log->clear();
    // One second and a third make 1.333 s, which holds 66 whole steps of 0.02 s. Fifty have
    // already run, so 16 are due now.
    h.runtime->RunFrame(5.0);  // capped at 1/3 s: 16 more steps
    EXPECT_EQ(std::count(h.log->begin(), h.log->end(), "A.fixed"), 16);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 1.0f / 3.0f);
    // At scale 0 frames still run but game time stands still, so no fixed step ever comes due.
    Time::SetTimeScale(0.0f);
    h.log->clear();
    h.Step(10);
    EXPECT_EQ(std::count(h.log->begin(), h.log->end(), "A.fixed"), 0);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
}

TEST(Lifecycle, DisabledComponentWakesButDoesNotStartUntilEnabled) {
    Harness h;
    auto tmpl = GameObject::CreateTemplate("A");
    // Disabled on the template, and the copy takes that over: it wakes, but gets no enable and no
    // start.
    tmpl->AddComponent<Recorder>()->SetEnabled(false);
    auto copy = Instantiate(*tmpl);
    h.Step();
    EXPECT_EQ(h.Take(), (Strings{"A(Clone).wake"}));
    copy->GetComponent<Recorder>()->SetEnabled(true);
    EXPECT_EQ(h.Take(), (Strings{"A(Clone).enable"}));
    h.Step();
    // This is the second frame, at 2/60 s, so a fixed step is due as well. The start still comes
    // before it.
    EXPECT_EQ(h.Take(), (Strings{"A(Clone).start", "A(Clone).fixed", "A(Clone).update", "A(Clone).late"}));
}

TEST(Lifecycle, InactiveObjectWakesWhenActivatedAndDisablesWhenDeactivated) {
    Harness h;
    auto tmpl = ParentWithChild();
    tmpl->SetActive(false);
    // The child is active in itself but its parent is not, and that is enough to hold back its
    // wake too.
    auto copy = Instantiate(*tmpl);
    h.Step();
    EXPECT_TRUE(h.log->empty());
    copy->SetActive(true);
    EXPECT_EQ(h.Take(), (Strings{"P(Clone).wake", "P(Clone).enable", "C.wake", "C.enable"}));
    copy->SetActive(false);
    EXPECT_EQ(h.Take(), (Strings{"P(Clone).disable", "C.disable"}));
    h.Step();
    EXPECT_TRUE(h.log->empty());
    copy->SetActive(true);
    EXPECT_EQ(h.Take(), (Strings{"P(Clone).enable", "C.enable"}));  // no second wake
}

namespace {
class SelfDestroyer : public Component {
public:
    int updates = 0, lates = 0, destroys = 0;
    void OnUpdate() override {
        // Only the first update asks for destruction. A second update would raise the counter
        // without asking again, so the test can tell that none came.
        if (++updates == 1) Destroy(std::static_pointer_cast<Object>(shared_from_this()));
    }
    void OnLateUpdate() override { ++lates; }
    void OnDestroy() override { ++destroys; }
};
class Thrower : public Component {
public:
    void OnUpdate() override { throw std::runtime_error("boom in update"); }
};
}  // namespace

TEST(Lifecycle, ComponentDestroyedInItsOwnUpdateLivesToTheEndOfTheFrame) {
    Harness h;
    auto go = GameObject::Create("A");
    auto c = go->AddComponent<SelfDestroyer>();
    h.Step();
    EXPECT_EQ(c->updates, 1);
    EXPECT_EQ(c->lates, 1);  // still alive for the rest of the frame
    EXPECT_EQ(c->destroys, 1);
    EXPECT_FALSE(c->IsAlive());
    // The test's own pointer keeps the memory, but the object no longer lists the component.
    EXPECT_EQ(go->GetComponent<SelfDestroyer>(), nullptr);
    // A reference made from a pointer that is not null still tests false, because it looks at
    // whether the component is alive.
    ObjectRef<SelfDestroyer> ref(c);
    EXPECT_FALSE(ref);
    h.Step(2);
    EXPECT_EQ(c->updates, 1);
    EXPECT_TRUE(go->IsAlive());
}

TEST(Lifecycle, DestroyingAnObjectTakesItsChildrenAtTheEndOfTheFrame) {
    Harness h;
    // The template is a temporary that is let go of right after this statement; the copy does not
    // need it.
    auto copy = Instantiate(*ParentWithChild());
    auto child = copy->GetTransform().GetChildObject(0);
    h.Step();
    h.log->clear();
    Destroy(copy);
    EXPECT_TRUE(copy->IsAlive());  // deferred
    EXPECT_TRUE(h.log->empty());
    h.Step();
    // Marked objects still get every hook of the frame. At its end the parent is disabled and
    // destroyed before its child's disable begins.
    EXPECT_EQ(h.Take(), (Strings{"P(Clone).fixed", "C.fixed", "P(Clone).update", "C.update", "P(Clone).late", "C.late", "P(Clone).disable",
                                 "P(Clone).destroy", "C.disable", "C.destroy"}));
    EXPECT_FALSE(copy->IsAlive());
    EXPECT_FALSE(child->IsAlive());
    EXPECT_TRUE(h.runtime->RootObjects().empty());
}

TEST(Lifecycle, DelayedDestroyWaitsForGameTime) {
    Harness h;
    auto go = GameObject::Create("A");
    Destroy(go, 0.5f);
    h.Step(29);  // 29/60 s < 0.5 s
    EXPECT_TRUE(go->IsAlive());
    // The 0.5 s fall on frame 30. Going on to frame 31 keeps the check clear of rounding in the
    // summed frame times.
    h.Step(2);
    EXPECT_FALSE(go->IsAlive());
}

TEST(Lifecycle, AThrowingHookIsLoggedAndTheFrameGoesOn) {
    Harness h;
    LogCapture logs;
    // Keeps the expected errors out of the test output; the capture still receives them. It is
    // switched back on before the checks.
    Log::SetStderrEnabled(false);
    auto a = GameObject::Create("A");
    a->AddComponent<Thrower>();
    auto b = GameObject::Create("B");
    auto r = b->AddComponent<Recorder>();
    h.Step(2);
    Log::SetStderrEnabled(true);
    // One error for each of the two frames: throwing does not stop the component from being
    // updated again.
    EXPECT_EQ(logs.Count(LogLevel::Error, "boom in update"), 2u);
    EXPECT_EQ(r->updates, 2);
}

namespace {
// Records its hooks under "bad", and its wake throws (as a component with missing wiring does).
class BrokenWake : public Recorder {
public:
    // Set in the constructor because AddComponent on a live object wakes the component inside the
    // call, when it is too late for the test to set a label.
    BrokenWake() { label = "bad"; }
    void OnWake() override {
        Note("wake");
        // Started before the throw, so that the failed wake leaves a routine behind that has to be
        // stopped.
        StartRoutine(Forever());
        throw std::runtime_error("the wiring is incomplete");
    }
    // Has no end of its own, so a count of zero running routines can only mean that it was
    // stopped.
    static Task<void> Forever() {
        for (;;) co_await NextFrame();
    }
};
}  // namespace

TEST(Lifecycle, AComponentWhoseWakeThrewGetsNoLaterHookNotEvenDestroy) {
    Harness h;
    LogCapture logs;
    Log::SetStderrEnabled(false);
    auto go = GameObject::Create("A");
    // The exception is caught and logged within the call, so the test goes on and holds a
    // component whose wake failed.
    auto bad = go->AddComponent<BrokenWake>();
    auto good = go->AddComponent<Recorder>();
    h.Step(2);
    // Turning the object and then the component off and on would normally send disable and enable.
    // None of this may reach the failed one.
    go->SetActive(false);
    go->SetActive(true);  // no second wake, no enable
    bad->SetEnabled(false);
    bad->SetEnabled(true);
    h.Step();
    EXPECT_FALSE(bad->HasWoken());
    EXPECT_TRUE(bad->WakeFailed());
    EXPECT_FALSE(bad->IsActiveAndEnabled());  // modules that deliver hooks skip it
    // Its class does override hooks, but the mask of this instance is cleared.
    EXPECT_EQ(bad->HookMask(), 0u);
    EXPECT_EQ(bad->RunningRoutines(), 0u);  // what its wake started is stopped
    Destroy(bad);
    // The fourth frame in all, after Step(2) and Step(), which gives the healthy component its
    // four updates.
    h.Step();
    EXPECT_FALSE(bad->IsAlive());
    h.runtime->Shutdown();
    Log::SetStderrEnabled(true);
    Strings badHooks;
    for (const auto& entry : *h.log)
        if (entry.starts_with("bad.")) badHooks.push_back(entry);
    EXPECT_EQ(badHooks, (Strings{"bad.wake"}));
    // The other component of the object lives its life as usual.
    EXPECT_EQ(good->updates, 4);
    // The healthy Recorder has no label and logs under its object's name. One destroy and one quit
    // show that the failed neighbour did not hold up its teardown.
    EXPECT_EQ(std::count(h.log->begin(), h.log->end(), "A.destroy"), 1);
    EXPECT_EQ(std::count(h.log->begin(), h.log->end(), "A.quit"), 1);
    auto errors = logs.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);  // said once, naming the object and the cause
    EXPECT_NE(errors[0].find("\"A\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("the wiring is incomplete"), std::string::npos) << errors[0];
}

TEST(Lifecycle, OnlyOverriddenHooksAreCalled) {
    // Equality, not a bit test: the mask must hold the update hook and nothing else. It depends on
    // the type alone, so no runtime is needed.
    EXPECT_EQ(HookMaskOf<SceneTest::UpdateOnly>(), static_cast<std::uint32_t>(HookUpdate));
    EXPECT_EQ(HookMaskOf<Recorder>() & HookCollisionStart, 0u);
    EXPECT_NE(HookMaskOf<Recorder>() & HookFixedStep, 0u);
}

TEST(Lifecycle, ShutdownSendsQuitThenTearsDown) {
    Harness h;
    auto go = GameObject::Create("A");
    go->AddComponent<Recorder>();
    h.Step();
    h.log->clear();
    bool quitEvent = false;
    h.runtime->ApplicationQuitting().Subscribe([&] { quitEvent = true; });
    h.runtime->Shutdown();
    // Quit arrives while the component is still enabled; disable and destroy follow.
    EXPECT_EQ(h.Take(), (Strings{"A.quit", "A.disable", "A.destroy"}));
    EXPECT_TRUE(quitEvent);
}

namespace {
// Listens to an event from its wake on, as game components do with buttons and pieces.
class Listener : public Component {
public:
    // Static because the wake runs inside AddComponent, before a test could set a member of the
    // new component. Has to point at a living event by then.
    static inline Event<>* source = nullptr;
    static inline bool failWake = false;
    int heard = 0;
    void OnWake() override {
        // The callback captures a bare this, so the subscription must not outlast the component.
        // Keep ties the two together.
        Keep(source->Connect([this] { ++heard; }));
        // Throws only after connecting, so that a failed wake also has a subscription to end.
        if (failWake) throw std::runtime_error("the wiring is incomplete");
    }
};
}  // namespace

TEST(Lifecycle, KeptSubscriptionsEndWhenTheComponentIsGoneEvenWhileItIsStillHeld) {
    struct Case {
        const char* name;
        bool failWake;
        std::function<void(Harness&, const std::shared_ptr<Listener>&)> end;
    };
    const Case cases[] = {
        {"the component is destroyed", false, [](Harness& h, const auto& c) { Destroy(c); h.Step(); }},
        {"its object is destroyed", false, [](Harness&, const auto& c) { DestroyImmediate(c->GetGameObject()); }},
        {"the runtime ends", false, [](Harness& h, const auto&) { h.runtime.reset(); }},
        {"its wake failed", true, [](Harness&, const auto&) {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Declared before the harness and so destroyed after it: the event is still there while
        // the objects listening to it are torn down.
        Event<> source;
        Listener::source = &source;
        Listener::failWake = test.failWake;
        LogCapture logs;
        Log::SetStderrEnabled(false);
        Harness h;
        auto listener = GameObject::Create("L")->AddComponent<Listener>();
        // After a failed wake the subscription is already gone, so there is nothing to hear even
        // before the end step.
        if (!test.failWake) {
            source.Raise();
            EXPECT_EQ(listener->heard, 1);
        }
        test.end(h, listener);
        Log::SetStderrEnabled(true);
        EXPECT_EQ(source.SubscriberCount(), 0u);
        source.Raise();  // nobody is called: the listener is still in memory but gone
        EXPECT_EQ(listener->heard, test.failWake ? 0 : 1);
    }
    // The event was local to the loop, so the static pointer must not keep its address.
    Listener::source = nullptr;
    Listener::failWake = false;
}
