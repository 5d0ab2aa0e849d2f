// Toggles and sliders: value changes with and without their events, clicks, dragging, ranges.
#include "tests/platform/ui/UIHarness.h"

#include "platform/ui/Selectable.h"

#include <vector>

namespace UITest {
namespace {

// A 60-unit toggle with a 30-unit check mark inside it, so that clicks can land on either one.
// `changes` records the value carried by each event, in order.
class ToggleControl : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        auto object = Box("Toggle", {0, 0}, {60, 60});
        auto check = Box("Check", {0, 0}, {30, 30}, object);
        toggle = object->AddComponent<Engine::Toggle>();
        toggle->graphic = check->GetComponent<Engine::Image>();
        toggle->OnValueChanged.Subscribe([this](bool on) { changes.push_back(on); });
    }
    std::shared_ptr<Engine::Toggle> toggle;
    std::vector<bool> changes;
};

TEST_F(ToggleControl, SetWithoutNotifyChangesTheValueSilently) {
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(toggle->IsOn());
    // The check mark's enabled state follows the value even when no event is raised.
    EXPECT_TRUE(toggle->graphic->Enabled());
    EXPECT_TRUE(changes.empty());
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(toggle->graphic->Enabled());
    EXPECT_TRUE(changes.empty());
}

TEST_F(ToggleControl, SetRaisesOnlyOnChangeWithTheNewValue) {
    toggle->SetIsOn(true);
    // Setting the value it already has raises nothing, so three calls leave two entries.
    toggle->SetIsOn(true);
    toggle->SetIsOn(false);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(ToggleControl, ClickFlipsItUnlessNotInteractable) {
    // 20 units from the centre is outside the check mark (half-size 15) but inside the toggle
    // (half-size 30), so the click hits the toggle itself.
    Click(Screen(20, 20));
    EXPECT_EQ(changes, std::vector<bool>{true});
    toggle->SetInteractable(false);
    Click(Screen(20, 20));
    EXPECT_TRUE(toggle->IsOn());
    toggle->SetInteractable(true);
    // The ignored click left the toggle on, so the check mark is still enabled and can take this
    // click, which turns the toggle off.
    Click(Screen(0, 0));  // on the check mark: it bubbles to the toggle
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

class SliderControl : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        // A 200-unit track from x = -100 to 100, a fill and a handle area inside it.
        auto object = Box("Slider", {0, 0}, {200, 20});
        auto fill = Element("Fill", {0, 0}, {0, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}, object);
        fill->AddComponent<Engine::Image>();
        auto handle = Element("Handle", {0, 0}, {0, 1}, {0, 0}, {20, 0}, {0.5f, 0.5f}, object);
        handle->AddComponent<Engine::Image>();
        slider = object->AddComponent<Engine::Slider>();
        slider->fillRect = fill->GetComponent<Engine::RectTransform>();
        slider->handleRect = handle->GetComponent<Engine::RectTransform>();
        // The range becomes 0 to 10, so a share of the track times 10 is the value. It is set
        // before subscribing, so the set-up cannot add to `changes`.
        slider->SetMaxValue(10.0f);
        slider->OnValueChanged.Subscribe([this](float v) { changes.push_back(v); });
    }
    std::shared_ptr<Engine::Slider> slider;
    std::vector<float> changes;
};

TEST_F(SliderControl, ValueIsClampedAndPlacesFillAndHandle) {
    slider->SetValue(2.5f);
    EXPECT_FLOAT_EQ(slider->Value(), 2.5f);
    // 2.5 of 10 is 0.25 of the track: the fill grows by its right anchor, while the handle is
    // placed by its anchors.
    EXPECT_FLOAT_EQ(slider->fillRect->AnchorMax().x, 0.25f);
    EXPECT_FLOAT_EQ(slider->handleRect->AnchorMin().x, 0.25f);
    slider->SetValue(42.0f);
    EXPECT_FLOAT_EQ(slider->Value(), 10.0f);
    // The event carries the clamped value, 10, and not the 42 that was asked for.
    EXPECT_EQ(changes, (std::vector<float>{2.5f, 10.0f}));
}

// A smaller maximum pulls the value down with it, 8 -> 4, and this does raise the event although
// the 8 was set silently. The share is then 4 / 4 = 1.
TEST_F(SliderControl, LoweringTheMaximumClampsTheValue) {
    slider->SetValueWithoutNotify(8.0f);
    EXPECT_TRUE(changes.empty());
    slider->SetMaxValue(4.0f);
    EXPECT_FLOAT_EQ(slider->Value(), 4.0f);
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 1.0f);
    EXPECT_EQ(changes, std::vector<float>{4.0f});
}

TEST_F(SliderControl, WholeNumbersRound) {
    // Set before the value, because the rounding is applied when a value is set.
    slider->wholeNumbers = true;
    slider->SetValue(3.4f);
    EXPECT_FLOAT_EQ(slider->Value(), 3.0f);
}

TEST_F(SliderControl, PressAndDragSetTheValueFromThePointer) {
    // The share is (-50 + 100) / 200 = 0.25, which gives 2.5 as soon as the pointer goes down,
    // without a drag.
    Send(Engine::PointerInput::Type::Down, Screen(-50, 0));  // a quarter along the track
    EXPECT_NEAR(slider->Value(), 2.5f, 1e-4);
    Send(Engine::PointerInput::Type::Move, Screen(50, 30));  // dragging off the track still follows x
    EXPECT_NEAR(slider->Value(), 7.5f, 1e-4);
    // Past the right end the share would be 2; it is held at 1, so the value stops at the maximum.
    Send(Engine::PointerInput::Type::Move, Screen(300, 0));
    EXPECT_FLOAT_EQ(slider->Value(), 10.0f);
    Send(Engine::PointerInput::Type::Up, Screen(300, 0));
    Send(Engine::PointerInput::Type::Move, Screen(-100, 0));  // released: no more changes
    EXPECT_FLOAT_EQ(slider->Value(), 10.0f);
    // One change for the press and one for each of the two drag moves. The release at the same
    // place and the move after it add none; a slider still following would have dropped to 0.
    EXPECT_EQ(changes.size(), 3u);
}

}  // namespace
}  // namespace UITest
