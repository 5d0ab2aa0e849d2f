// The windows manager and the queue: the open routine's steps and re-check, closing, the events
// and their order, windows whose name does not match their template, failed opens.
#include "tests/ui/windows/WindowsHarness.h"

#include "platform/scene/SceneTypes.h"
#include "ui/windows/UIWindow.h"
#include "ui/windows/WindowsQueue.h"

#include <gmock/gmock.h>

namespace WindowsTest {
namespace {

using Core::UI::Windows::WindowsQueue;
using ::testing::ElementsAre;

// A window that notes, when it appears and disappears, whether the manager holds it already.
class RecordingWindow : public Core::UI::Windows::UIWindow {
public:
    // Static, because the manager builds the windows from templates and a test never holds one
    // before it appears. Null switches the notes off.
    static inline std::vector<std::string>* notes = nullptr;

protected:
    void OnWindowAppeared() override {
        if (notes) notes->push_back(std::string("appeared, registered: ") + (Registered() ? "yes" : "no"));
    }
    void OnWindowDisappeared() override {
        UIWindow::OnWindowDisappeared();
        if (notes) notes->push_back(std::string("disappeared, registered: ") + (Registered() ? "yes" : "no"));
    }

private:
    // Asks under windowName, the name from the template's fields, not the name the window was
    // opened under. A window without a manager counts as not registered.
    bool Registered() const { return WindowsManager() && WindowsManager()->IsWindowOpened(windowName); }
};

class Manager : public WindowsFixture {
protected:
    void SetUp() override {
        WindowsFixture::SetUp();
        Engine::TypeRegistry::Instance().RegisterModule("WindowsManagerTests", [](Engine::TypeRegistry& r) {
            Engine::RegisterComponent<RecordingWindow>(r, "Tests.RecordingWindow").Base<Core::UI::Windows::UIWindow>();
        });
        // Notes go into the same list as the manager's events, so one ElementsAre checks the order
        // of both.
        RecordingWindow::notes = &events;
        for (const char* name : {"A", "B", "C"}) WriteWindow(name, "Tests.RecordingWindow", name);
    }
    void TearDown() override {
        // Cleared before the base destroys the runtime, so a window that disappears during
        // teardown writes no note, and the static pointer does not outlive this fixture's list.
        RecordingWindow::notes = nullptr;
        WindowsFixture::TearDown();
    }
    // Counts the children of the manager's object, where opened windows are parented, so a copy
    // that was made but never registered shows up too.
    size_t WindowCopies() const { return manager->Owner().GetTransform().ChildCount(); }
};

TEST_F(Manager, AWindowWithoutAnimatorAppearsInsideTheOpenStepBeforeItIsRegistered) {
    manager->Open("A");
    EXPECT_TRUE(events.empty());  // the template arrives on a later frame
    EXPECT_FALSE(manager->IsAnyWindowOpened());
    ASSERT_TRUE(RunUntil([&] { return manager->IsWindowOpened("A"); }));
    EXPECT_THAT(events, ElementsAre("appeared, registered: no", "opened A"));
    ASSERT_NE(manager->FindWindow("A"), nullptr);
    EXPECT_EQ(manager->FindWindow("A")->Owner().GetTransform().Parent(), &manager->GetTransform());

    events.clear();
    manager->FindWindow("A")->Close();  // no animator: closed in the same call
    // The name is gone from the manager and the closed event is raised before the window hears
    // that it disappeared, the mirror of opening.
    EXPECT_THAT(events, ElementsAre("closed A", "disappeared, registered: no"));
    EXPECT_FALSE(manager->IsAnyWindowOpened());
}

TEST_F(Manager, TwoOpensOfOneNameMakeOneWindowAndOneEvent) {
    manager->Open("A");
    manager->Open("A");
    ASSERT_TRUE(RunUntil([&] { return manager->IsWindowOpened("A"); }));
    // Extra frames let the second open run to its end; a second copy or event would show by now.
    runtime->Step(5);
    EXPECT_THAT(events, ElementsAre("appeared, registered: no", "opened A"));
    EXPECT_EQ(WindowCopies(), 1u);

    manager->Open("A");  // open already: nothing, nothing raised
    runtime->Step(5);
    // The two events are those of the first open.
    EXPECT_EQ(events.size(), 2u);
    EXPECT_TRUE(manager->IsWindowOpened("A"));
}

TEST_F(Manager, CloseWhileLoadingIsIgnoredAndTheWindowStillOpens) {
    manager->Open("B");
    manager->Close("B");  // the template arrives on a later frame
    EXPECT_FALSE(manager->IsAnyWindowOpened());
    ASSERT_TRUE(RunUntil([&] { return manager->IsWindowOpened("B"); }));
    EXPECT_THAT(events, ElementsAre("appeared, registered: no", "opened B"));
}

TEST_F(Manager, AClosedNameCanBeOpenedAgainFromTheClosedEventWithAFreshCopy) {
    ASSERT_TRUE(OpenAndWait("A"));
    // Holding the first window keeps its address from being reused, so the comparison with the
    // second one means something, and IsAlive can still be asked after the close.
    auto first = manager->FindWindow("A");
    manager->WindowClosedEvent().Subscribe([this](const std::string& name) {
        EXPECT_FALSE(manager->IsWindowOpened(name));
        // Reopens from inside the event, which works only because the name has already been
        // released when the event is raised.
        if (name == "A") manager->Open("A");
    });
    manager->Close("A");
    ASSERT_TRUE(RunUntil([&] { return manager->IsWindowOpened("A"); }));
    EXPECT_NE(manager->FindWindow("A"), first);
    EXPECT_FALSE(first->IsAlive());
}

TEST_F(Manager, AWindowWhoseNameDiffersFromItsTemplateCannotCloseItself) {
    // The manager files the window under "Mismatch", the name given to Open, while the window
    // itself carries "SomethingElse".
    WriteWindow("Mismatch", "Tests.RecordingWindow", "SomethingElse");
    ASSERT_TRUE(OpenAndWait("Mismatch"));
    auto window = manager->FindWindow("Mismatch");
    window->Close();
    // A close that was merely put off to a later frame would show within these two.
    runtime->Step(2);
    EXPECT_TRUE(manager->IsWindowOpened("Mismatch"));
    EXPECT_TRUE(window->IsAlive());
    EXPECT_FALSE(manager->IsWindowOpened("SomethingElse"));
    manager->Close("Mismatch");
    EXPECT_FALSE(manager->IsAnyWindowOpened());
}

TEST_F(Manager, AnOpenThatFailsLogsItsReasonAndLeavesNothingBehind) {
    WriteTemplate("NoWindow", R"({"name": "NoWindow", "components": [{"type": "Engine.RectTransform"}]})");
    // The JSON stops inside the object, so the file exists but cannot be parsed.
    std::ofstream(root / "Resources/Prefabs/UI/Windows/Broken.json") << "{\"kind\": \"template\", \"object\": {";
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"Missing", "no window template could be loaded from Prefabs/UI/Windows/Missing"},
        {"NoWindow", "has no window component on its root"},
        {"Broken", "Broken.json"},  // the file's own error, then the window's
    };
    for (const auto& c : cases) {
        // Each case must see only its own errors, since the checks below look at the whole list
        // and at its last entry.
        logs.Clear();
        manager->Open(c.name);
        runtime->Step(10);
        EXPECT_FALSE(manager->IsWindowOpened(c.name)) << c.name;
        auto errors = logs.Texts(Engine::LogLevel::Error);
        ASSERT_FALSE(errors.empty()) << c.name;
        EXPECT_THAT(errors.back(), ::testing::StartsWith(std::string("[Open] window \"") + c.name + "\": "));
        // Searches all the errors, not just the last, because the reason can stand in an earlier
        // line, as it does for Broken.
        EXPECT_THAT(::testing::PrintToString(errors), ::testing::HasSubstr(c.reason)) << c.name;
    }
    EXPECT_TRUE(events.empty());
    // NoWindow has a readable template, so this also checks that no object built from it stays
    // under the manager.
    EXPECT_EQ(WindowCopies(), 0u);
}

// ---- The queue ----

class Queue : public Manager {
protected:
    void SetUp() override {
        Manager::SetUp();
        RecordingWindow::notes = nullptr;  // only the manager's and the queue's events here
        queue = std::make_unique<WindowsQueue>(manager);
        queue->OnComplete().Subscribe([this] { events.push_back("complete"); });
        queue->OnStart().Subscribe([this] { events.push_back("start"); });
        queue->OnStop().Subscribe([this] { events.push_back("stop"); });
        queue->OnUpdate().Subscribe([this] { events.push_back("update"); });
    }
    void TearDown() override {
        // The queue goes first, while the runtime its manager lives in still exists.
        queue.reset();
        Manager::TearDown();
    }
    // Waits until the queue's current window is open, for 30 frames at most. The result is
    // dropped, so a window that never opens is noticed only by the caller's later checks. Testing
    // CurrentWindow first guards the dereference when the queue has none.
    void OpenNow() {
        RunUntil([&] { return queue->CurrentWindow() && manager->IsWindowOpened(*queue->CurrentWindow()); });
    }
    std::unique_ptr<WindowsQueue> queue;
};

TEST_F(Queue, RaisesItsEventsInTheOrderOfEachSituation) {
    const struct {
        const char* situation;
        // The lambdas capture only the fixture and look up queue and manager when run, so they
        // stay valid although the loop below replaces both before each case.
        std::function<void()> act;
        std::vector<std::string> expected;
    } cases[] = {
        {"Start with windows queued", [this] { queue->Append("A").Append("B"); queue->Start(); },
         {"update", "start"}},
        {"the current window closes, more queued", [this] {
             queue->Append("A").Append("B");
             queue->Start();
             OpenNow();
             // Drops "update", "start" and "opened A", leaving only what the close causes.
             events.clear();
             manager->Close("A");
         },
         {"closed A", "update"}},
        {"the current window closes, none left", [this] {
             queue->Append("A");
             queue->Start();
             OpenNow();
             events.clear();
             manager->Close("A");
         },
         {"closed A", "stop", "complete"}},
        {"Start with an empty queue", [this] { queue->Start(); }, {"stop", "complete", "start"}},
        {"Stop", [this] {
             queue->Append("A");
             queue->Start();
             events.clear();
             queue->Stop();
         },
         {"stop"}},
    };
    for (const auto& c : cases) {
        // Gives each case a fresh runtime, content folder and queue. The first pass tears down
        // what gtest set up, and gtest tears down the last one, so the calls stay paired.
        TearDown();
        SetUp();
        c.act();
        EXPECT_EQ(events, c.expected) << c.situation;
    }
}

TEST_F(Queue, ShowsEachWindowInTurnAndTheSameNameTwiceInARow) {
    queue->Append("A").Append("A").Append("B");
    queue->Start();
    std::vector<std::string> shown;
    for (int i = 0; i < 3; ++i) {
        // Closing advances the queue in the same call, but the next window needs frames to load.
        // For the second "A" this waits for the new copy, as the first is no longer registered.
        OpenNow();
        shown.push_back(*queue->CurrentWindow());
        manager->Close(*queue->CurrentWindow());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"A", "A", "B"}));
    EXPECT_FALSE(queue->IsRunning());
    EXPECT_EQ(events.back(), "complete");
}

TEST_F(Queue, OnlyTheCurrentWindowAdvancesItAndStopLeavesItOpen) {
    ASSERT_TRUE(OpenAndWait("C"));
    queue->Append("A").Append("B");
    queue->Start();
    OpenNow();
    manager->Close("C");  // some other window
    EXPECT_EQ(queue->CurrentWindow(), "A");
    // Only "B" is pending; the current window is not counted.
    EXPECT_EQ(queue->Pending(), 1u);

    queue->Stop();
    manager->Close("A");  // no longer listened to
    EXPECT_EQ(queue->CurrentWindow(), "A");
    // Puts an "A" on screen again, so the resumed queue can be seen to leave it alone.
    ASSERT_TRUE(OpenAndWait("A"));

    events.clear();
    queue->Start();  // goes on with the next entry; "A" is not shown again
    OpenNow();
    EXPECT_EQ(queue->CurrentWindow(), "B");
    EXPECT_TRUE(manager->IsWindowOpened("A"));
    queue->Start();  // running already: refused
    EXPECT_TRUE(logs.Contains(Engine::LogLevel::Error, "[Start] the windows queue is running already"));
    manager->Close("B");
    // One completion since the resume: the refused Start did not make the queue react twice to the
    // closing of "B".
    EXPECT_EQ(std::count(events.begin(), events.end(), "complete"), 1);
}

TEST_F(Queue, AWindowThatCannotOpenLeavesTheQueueWaiting) {
    queue->Append("Missing").Append("A");
    queue->Start();
    runtime->Step(10);
    // A failed open raises no closed event, and that event is what moves the queue on, so "A" is
    // never tried.
    EXPECT_EQ(queue->CurrentWindow(), "Missing");
    EXPECT_FALSE(manager->IsAnyWindowOpened());
}

}  // namespace
}  // namespace WindowsTest
