// Hit testing and pointer delivery: the topmost element under the pointer takes the event;
// hidden, disabled, non-target and pass-through elements are skipped; handlers bubble up to the
// first object that takes them; clicks need down and up on the same control.
#include "tests/platform/ui/UIHarness.h"

#include "platform/base/Log.h"
#include "platform/scene/SceneTypes.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <vector>

namespace UITest {
namespace {

// A touch panel: records the pointer-down and pointer-up calls it receives.
class PressRecorder : public Engine::Component, public Engine::IPointerDownHandler, public Engine::IPointerUpHandler {
public:
    std::vector<std::string> calls;
    void OnPointerDown(const Engine::PointerEventData& e) override {
        calls.push_back("down@" + (e.hitObject ? e.hitObject->Name() : std::string("none")));
    }
    void OnPointerUp(const Engine::PointerEventData& e) override {
        calls.push_back("up@" + (e.hitObject ? e.hitObject->Name() : std::string("none")));
    }
};

class HitTesting : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        // Below: a large panel; above it (a later sibling) a smaller card overlapping its right part.
        below = Box("Below", {0, 0}, {200, 200});
        above = Box("Above", {60, 0}, {100, 100});
    }
    std::shared_ptr<Engine::GameObject> below, above;
};

TEST_F(HitTesting, LaterSiblingIsOnTop) {
    EXPECT_EQ(TopAt(60, 0), above);
    EXPECT_EQ(TopAt(-60, 0), below);
    EXPECT_EQ(TopAt(150, 0), nullptr);  // right of both
    auto hits = runtime->Get<Engine::EventSystem>().RaycastAll(Screen(60, 0));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].object, above);
    EXPECT_EQ(hits[1].object, below);
}

TEST_F(HitTesting, ChildIsAboveItsParent) {
    auto child = Box("Child", {-60, 0}, {20, 20}, below);
    EXPECT_EQ(TopAt(-60, 0), child);
    EXPECT_EQ(TopAt(-60, 30), below);
}

TEST_F(HitTesting, SkippedElementsLetTheOneBelowTakeIt) {
    struct Case {
        const char* what;
        std::function<void(Engine::GameObject&)> apply;
    };
    const std::vector<Case> cases = {
        {"hidden object", [](Engine::GameObject& o) { o.SetActive(false); }},
        {"disabled graphic", [](Engine::GameObject& o) { o.GetComponent<Engine::Image>()->SetEnabled(false); }},
        {"not a raycast target", [](Engine::GameObject& o) { o.GetComponent<Engine::Image>()->raycastTarget = false; }},
        {"group lets events through",
         [](Engine::GameObject& o) { o.AddComponent<Engine::CanvasGroup>()->blocksRaycasts = false; }},
    };
    for (const auto& c : cases) {
        auto top = Box("Top", {60, 0}, {100, 100});
        ASSERT_EQ(TopAt(60, 0), top) << c.what;
        c.apply(*top);
        EXPECT_EQ(TopAt(60, 0), above) << c.what;
        Engine::DestroyImmediate(top);
    }
}

TEST_F(HitTesting, FullyTransparentElementStillBlocks) {
    above->GetComponent<Engine::Image>()->SetAlpha(0.0f);
    EXPECT_EQ(TopAt(60, 0), above);
    above->AddComponent<Engine::CanvasGroup>()->SetAlpha(0.0f);
    EXPECT_EQ(TopAt(60, 0), above);  // transparency alone never lets events through
}

TEST_F(HitTesting, PassThroughGroupCoversItsChildren) {
    auto group = Element("Group", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto inside = Box("Inside", {60, 0}, {40, 40}, group);
    EXPECT_EQ(TopAt(60, 0), inside);
    group->AddComponent<Engine::CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(TopAt(60, 0), above);
}

TEST_F(HitTesting, HigherSortingOrderCanvasIsOnTop) {
    auto overlay = Engine::GameObject::Create("Overlay");
    overlay->AddComponent<Engine::Canvas>()->sortingOrder = 5;
    auto card = Box("Card", {-60, 0}, {40, 40}, overlay);
    canvas->sortingOrder = 10;
    EXPECT_EQ(TopAt(-60, 0), below);
    canvas->sortingOrder = 0;
    EXPECT_EQ(TopAt(-60, 0), card);
}

TEST_F(HitTesting, ScaledElementHitsWhereItIsDrawn) {
    auto small = Box("Small", {-60, 60}, {10, 10});
    EXPECT_EQ(TopAt(-60 + 15, 60), below);
    small->GetTransform().SetLocalScale({4.0f, 4.0f, 1.0f});
    EXPECT_EQ(TopAt(-60 + 15, 60), small);
    // A flat depth scale (windows that scale in set z to 0) does not stop the element, or what
    // lies in it, from taking events; a rectangle scaled to nothing takes none.
    auto child = Box("Child", {0, 0}, {2, 2}, small);
    small->GetTransform().SetLocalScale({4.0f, 4.0f, 0.0f});
    EXPECT_EQ(TopAt(-60 + 15, 60), small);
    EXPECT_EQ(TopAt(-60, 60), child);
    small->GetTransform().SetLocalScale({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(TopAt(-60, 60), below);
}

TEST_F(HitTesting, ScreenPointsMapThroughTheScaleFactor) {
    auto scaler = canvasObject->AddComponent<Engine::CanvasScaler>();
    scaler->scaleFactor = 2.0f;  // the canvas is 200 x 200 units; "above" spans x 10..110 units
    Engine::UISystem::LayoutAll();
    EXPECT_EQ(runtime->Get<Engine::EventSystem>().Topmost({200.0f + 2.0f * 100.0f - 1.0f, 200.0f}), above);
    EXPECT_EQ(runtime->Get<Engine::EventSystem>().Topmost({200.0f - 2.0f * 90.0f, 200.0f}), below);
}

class PointerDelivery : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        panel = Element("Panel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        panel->AddComponent<Engine::Image>();
        recorder = panel->AddComponent<PressRecorder>();
        buttonObject = Box("Button", {100, 100}, {80, 40});
        button = buttonObject->AddComponent<Engine::Button>();
        button->OnClick.Subscribe([this] { ++clicks; });
        auto label = Element("Label", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}, buttonObject);
        label->AddComponent<Engine::Text>()->SetText("OK");
    }
    std::shared_ptr<Engine::GameObject> panel, buttonObject;
    std::shared_ptr<PressRecorder> recorder;
    std::shared_ptr<Engine::Button> button;
    int clicks = 0;
};

TEST_F(PointerDelivery, DownAndUpReachThePanel) {
    Send(Engine::PointerInput::Type::Down, Screen(-50, -50));
    Send(Engine::PointerInput::Type::Up, Screen(150, -150));
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"down@Panel", "up@Panel"}));
}

TEST_F(PointerDelivery, ClickOnTheLabelClicksTheButtonAndNotThePanel) {
    Click(Screen(100, 100));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(PointerDelivery, ReleaseOutsideTheButtonIsNoClick) {
    Send(Engine::PointerInput::Type::Down, Screen(100, 100));
    EXPECT_TRUE(button->IsPressed());
    Send(Engine::PointerInput::Type::Up, Screen(-100, -100));
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_TRUE(recorder->calls.empty());  // the up goes to the press object only
}

TEST_F(PointerDelivery, DisabledOrNonInteractableButtonIgnoresClicks) {
    button->SetInteractable(false);
    Click(Screen(100, 100));
    button->SetInteractable(true);
    button->SetEnabled(false);
    Click(Screen(100, 100));
    EXPECT_EQ(clicks, 0);
    button->SetEnabled(true);
    buttonObject->AddComponent<Engine::CanvasGroup>()->interactable = false;
    Click(Screen(100, 100));
    EXPECT_EQ(clicks, 0);
}

TEST_F(PointerDelivery, PointersAreTrackedSeparately) {
    Send(Engine::PointerInput::Type::Down, Screen(-50, 0), 1);
    Send(Engine::PointerInput::Type::Down, Screen(100, 100), 2);
    Send(Engine::PointerInput::Type::Up, Screen(100, 100), 2);
    Send(Engine::PointerInput::Type::Up, Screen(-50, 0), 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"down@Panel", "up@Panel"}));
}

TEST_F(PointerDelivery, ThrowingHandlerIsLoggedAndDeliveryGoesOn) {
    Engine::LogCapture capture;
    button->OnClick.Subscribe([] { throw std::runtime_error("click failed"); });
    Click(Screen(100, 100));
    Click(Screen(100, 100));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(capture.Count(Engine::LogLevel::Error, "click failed"), 2u);
}

TEST_F(PointerDelivery, InputPhaseDeliversQueuedInput) {
    Engine::UISystem::Install(*runtime);
    runtime->Get<Engine::EventSystem>().InjectClick(Screen(100, 100));
    EXPECT_EQ(clicks, 0);
    runtime->Step(1);
    EXPECT_EQ(clicks, 1);
}

// Queued input and pressed pointers belong to one runtime: another one, made meanwhile, neither
// delivers them nor ends them, and they end with their runtime.
TEST_F(PointerDelivery, EachRuntimeHasItsOwnQueueAndPresses) {
    Engine::EventSystem& events = Engine::EventSystem::Install(*runtime);
    EXPECT_EQ(&Engine::EventSystem::Install(*runtime), &events);
    Send(Engine::PointerInput::Type::Down, Screen(100, 100));
    events.InjectClick(Screen(100, 100));
    {
        Engine::Runtime inner;
        Engine::EventSystem& innerEvents = Engine::EventSystem::Install(inner);
        EXPECT_NE(&innerEvents, &events);
        EXPECT_EQ(innerEvents.Pending(), 0u);
        EXPECT_FALSE(innerEvents.IsPointerDownOnUI());
        inner.SetSceneSource([](const std::string&) { return std::vector<std::shared_ptr<Engine::GameObject>>{}; });
        inner.LoadSceneNow("Empty");  // forgets the presses of its own scene only
        inner.Step(1);
    }
    EXPECT_TRUE(events.IsPointerDownOnUI());
    EXPECT_EQ(events.Pending(), 2u);
    runtime->Step(1);  // a down while down releases first: one click from the held press, one queued
    EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace UITest
