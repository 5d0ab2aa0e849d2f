// The frame runs its steps in the order of the table in Runtime.h, systems run by their slot and
// not by who added them first, and subsystems belong to their runtime.
#include "SceneHarness.h"

#include "platform/base/MainThread.h"

#include <gtest/gtest.h>

using namespace Engine;
using SceneTest::Harness;
using SceneTest::Recorder;
using Strings = std::vector<std::string>;

namespace {

// Notes its destruction only, so that the log shows when deferred destructions run.
class DestroyNote : public Component {
public:
    // Set after AddComponent, which is early enough because only the destroy hook reads it.
    std::shared_ptr<SceneTest::HookLog> log;
    void OnDestroy() override { log->push_back("doomed.destroy"); }
};

// Every engine slot, in an order unlike the table's: the frame must sort them.
const FrameSlot kEngineSlots[] = {
    FrameSlots::Audio,             FrameSlots::RenderTexturePool, FrameSlots::UIDrawing, FrameSlots::ParticleDrawing,
    FrameSlots::Cameras,           FrameSlots::Particles, FrameSlots::Tweens,
    FrameSlots::PointerEvents,     FrameSlots::ResourcePolling, FrameSlots::Physics,
};

TEST(FrameOrder, OneFrameRunsTheStepsOfTheTableInRuntimeH) {
    Harness h;
    auto probe = GameObject::Create("Probe");
    probe->AddComponent<Recorder>()->label = "probe";
    // The frame below also loads a scene. The probe is kept through it, so the expected log holds
    // no disable or destroy entry for it.
    h.runtime->KeepAcrossLoads(*probe);
    auto doomed = GameObject::Create("Doomed");
    doomed->AddComponent<DestroyNote>()->log = h.log;
    // The source hands out a template. The load makes the live copy, whose Recorder keeps the
    // label and so logs as "loaded".
    h.runtime->SetSceneSource([](const std::string&) {
        auto root = GameObject::CreateTemplate("Loaded");
        root->AddComponent<Recorder>()->label = "loaded";
        return std::vector<std::shared_ptr<GameObject>>{root};
    });
    for (const FrameSlot& slot : kEngineSlots) {
        // A few systems act, so that their effects show where they ran.
        std::function<void()> run = [] {};
        // Posting during the input phase does not run the function there: "posted" turns up only
        // after the "coroutines" step.
        if (slot == FrameSlots::PointerEvents) run = [&h] { MainThread::Post([&h] { h.log->push_back("posted"); }); };
        // Asks for the destruction in the tweens step, yet "doomed.destroy" must wait for the
        // destructions step, behind the late hooks.
        if (slot == FrameSlots::Tweens) run = [doomed] { Destroy(doomed); };
        // The load is likewise only requested here. It takes place after the destructions and
        // before the cameras.
        if (slot == FrameSlots::Particles) run = [&h] { h.runtime->LoadScene("Next"); };
        h.runtime->AddSystem(slot, run);
    }
    // Drops what the setup logged, such as the probe's wake, so the comparison covers this one
    // frame.
    h.log->clear();
    // Step names and hook entries share one log, which is what makes their relative order visible.
    // A step is named before its work runs: "destructions" comes ahead of "doomed.destroy".
    h.runtime->SetFrameTrace([&h](std::string_view step) { h.log->emplace_back(step); });

    h.runtime->RunFrame(0.02);  // exactly one fixed step

    // The first-frame step comes up four times, but only the first has work, since the probe
    // starts once. The loaded object wakes too late in the frame for any of them, so it has no
    // start entry here.
    EXPECT_EQ(h.Take(), (Strings{
                            "first-frame hooks", "probe.start",                           // 1
                            "first-frame hooks", "fixed-step hooks", "probe.fixed",       // 2
                            "physics",                                                    //
                            "resource polling", "pointer events",                         // 3
                            "first-frame hooks", "every-frame hooks", "probe.update",     // 4
                            "coroutines", "posted",                                       // 5
                            "tweens", "particles",                                        // 6
                            "first-frame hooks", "late-frame hooks", "probe.late",        // 7
                            "destructions", "doomed.destroy",                             // 8
                            "scene load", "loaded.wake", "loaded.enable",                 //
                            "cameras", "particle drawing", "ui drawing",                  // 9
                            "render texture pool", "audio",                               // 10
                        }));
}

TEST(FrameOrder, SystemsRunByOrderWithinThePhaseThenByAdding) {
    Harness h;
    Strings ran;
    // The name is captured by value because the parameter is gone by the time the system runs; the
    // list is captured by reference and outlives the frame.
    auto add = [&](FramePhase phase, int order, const std::string& name) {
        h.runtime->AddSystem({phase, order, "probe"}, [&ran, name] { ran.push_back(name); });
    };
    add(FramePhase::EndOfFrame, 1, "end");
    add(FramePhase::Render, 200, "render 200 first");
    add(FramePhase::Render, 100, "render 100 first");
    add(FramePhase::Render, 200, "render 200 second");
    add(FramePhase::Render, 100, "render 100 second");
    // Has the largest order number and still runs first, as order counts only within a phase.
    add(FramePhase::Input, 900, "input");
    // Order 150 would place it between the 100s and the 200s, so a removal that failed would show
    // in the middle of the list.
    int removed = h.runtime->AddSystem({FramePhase::Render, 150, "gone"}, [&ran] { ran.push_back("gone"); });
    h.runtime->RemoveSystem(removed);
    h.Step();
    EXPECT_EQ(ran, (Strings{"input", "render 100 first", "render 100 second", "render 200 first", "render 200 second", "end"}));
}

TEST(FrameOrder, FindSystemNamesTheFirstSystemOfASlot) {
    Harness h;
    // Zero means that the slot has no system, so a real id is never 0.
    EXPECT_EQ(h.runtime->FindSystem(FrameSlots::Tweens), 0);
    int id = h.runtime->AddSystem(FrameSlots::Tweens, [] {});
    h.runtime->AddSystem(FrameSlots::Tweens, [] {});
    EXPECT_EQ(h.runtime->FindSystem(FrameSlots::Tweens), id);
    EXPECT_EQ(h.runtime->FindSystem(FrameSlots::Particles), 0);  // same phase, another slot
    h.runtime->RemoveSystem(id);
    // With the first one removed, the second system added to the slot is found in its place.
    EXPECT_NE(h.runtime->FindSystem(FrameSlots::Tweens), 0);
}

// ---------------------------------------------------------------- subsystems

struct Journal {
    // Subsystems write here from their destructors, so a journal has to outlive the runtime that
    // owns them. The tests declare it first for that reason.
    Strings entries;
};

// A subsystem that says when it ends.
struct Counter {
    explicit Counter(Journal& journal, std::string name = "counter") : journal(journal), name(std::move(name)) {}
    ~Counter() { journal.entries.push_back(name + " ends"); }
    Journal& journal;
    std::string name;
    int value = 0;
};
// A second type beside Counter, needed to see in which order two subsystems of one runtime end.
struct Other {
    explicit Other(Journal& journal) : journal(journal) {}
    ~Other() { journal.entries.push_back("other ends"); }
    Journal& journal;
};

// On destruction, reaches a subsystem through its own runtime.
class UsesCounter : public Component {
public:
    Journal* journal = nullptr;
    // Asks for the runtime during teardown on purpose: the entry tells whether the runtime could
    // still be reached and still held its Counter at that moment. Either one missing gives "no
    // counter".
    void OnDestroy() override {
        Runtime* runtime = GetRuntime();
        journal->entries.push_back(runtime && runtime->Find<Counter>() ? "component finds the counter" : "no counter");
    }
};

TEST(Subsystems, BelongToTheirRuntimeAndEndWithItAfterItsObjects) {
    Journal journal;
    // Held by pointer instead of through a Harness, so that the test itself decides when the
    // runtime ends.
    auto runtime = std::make_unique<Runtime>();
    Counter& counter = runtime->Add<Counter>(journal);
    runtime->Add<Other>(journal);
    EXPECT_EQ(&runtime->Get<Counter>(), &counter);
    auto object = GameObject::Create("User");
    auto user = object->AddComponent<UsesCounter>();
    user->journal = &journal;
    EXPECT_EQ(user->GetRuntime(), runtime.get());
    {
        // A second runtime has subsystems of its own (the first stays untouched).
        Runtime inner;
        EXPECT_EQ(inner.Find<Counter>(), nullptr);
        // The same type can be added again because the rule of one per type holds within a
        // runtime, not across them.
        inner.Add<Counter>(journal, "inner counter").value = 5;
        EXPECT_EQ(counter.value, 0);
    }
    // Leaving the block ended the inner runtime and its own Counter; the outer one has written
    // nothing yet.
    EXPECT_EQ(journal.entries, (Strings{"inner counter ends"}));
    journal.entries.clear();
    runtime.reset();
    // Objects go first, while the subsystems still exist. Then the subsystems end in the reverse
    // of the order they were added: Counter came first and ends last, so a later subsystem can
    // still use an earlier one while it ends.
    EXPECT_EQ(journal.entries, (Strings{"component finds the counter", "other ends", "counter ends"}));
    EXPECT_EQ(user->GetRuntime(), nullptr);  // a destroyed component no longer reaches the runtime
}

TEST(Subsystems, AMissingOrDoubledSubsystemIsAnErrorThatNamesTheType) {
    Journal journal;
    Runtime runtime;
    EXPECT_EQ(runtime.Find<Counter>(), nullptr);
    try {
        runtime.Get<Counter>();
        // Reached only if Get returns. An exception of another type is not caught here and fails
        // the test as well.
        FAIL() << "Get of a missing subsystem returned";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("Counter"), std::string::npos) << e.what();
    }
    runtime.Add<Counter>(journal);
    EXPECT_THROW(runtime.Add<Counter>(journal), Error);
    // A second Counter that was built and then thrown away would have left "counter ends" in the
    // journal. The first one is still alive at this point.
    EXPECT_TRUE(journal.entries.empty());  // the refused one was never made
}

TEST(Subsystems, ATemplateReachesNoRuntime) {
    Harness h;
    auto prefab = GameObject::CreateTemplate("Prefab");
    auto c = prefab->AddComponent<Recorder>();
    // A runtime exists in the harness, but being a template keeps the object and its components
    // out of it. Only the copy joins.
    EXPECT_EQ(prefab->GetRuntime(), nullptr);
    EXPECT_EQ(c->GetRuntime(), nullptr);
    auto live = Instantiate(*prefab);
    EXPECT_EQ(live->GetRuntime(), h.runtime.get());
    EXPECT_EQ(live->GetComponent<Recorder>()->GetRuntime(), h.runtime.get());
}

}  // namespace
