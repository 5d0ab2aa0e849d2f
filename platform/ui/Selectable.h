#pragma once
// Controls: Button, Toggle and Slider, over a common Selectable.
//
// A control reacts to pointer input only while it is interactable: its `interactable` flag is
// set, the component is enabled on an active object, and no canvas group above it is
// non-interactable. It tints its target graphic by state (normal, pressed, disabled); the tint
// is a run-time multiplier, so the graphic's own colour (and tweens of it) stay untouched.
//
// Events are multicast (Event.h): listeners subscribe and later unsubscribe with their token.
//   Button   OnClick             a click (down and up on the button) while interactable
//   Toggle   OnValueChanged(on)  isOn changed by a click or SetIsOn; not by SetIsOnWithoutNotify
//   Slider   OnValueChanged(v)   value changed by dragging or SetValue; not by
//                                SetValueWithoutNotify
#include "platform/base/Event.h"
#include "platform/math/Color.h"
#include "platform/scene/Component.h"
#include "platform/ui/EventSystem.h"

#include <memory>

namespace Engine {

class Graphic;
class RectTransform;

struct ColorBlock {
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
};

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable = true;
    std::shared_ptr<Graphic> targetGraphic;  // tinted by state; the own object's graphic when unset
    ColorBlock colors;

    bool Interactable() const { return interactable; }
    void SetInteractable(bool value);
    // Interactable flag, enabled, active, and every canvas group above allows interaction.
    bool IsInteractable() const;
    bool IsPressed() const { return _pressed; }

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;

    void OnWake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Brings the target graphic's tint in line with the state (also every frame by the UI system).
    void UpdateTint();

private:
    bool _pressed = false;
};

class Button final : public Selectable, public IPointerClickHandler {
public:
    Event<> OnClick;

    void OnPointerClick(const PointerEventData& eventData) override;
    // Acts as a click would (if interactable).
    void Press();
};

class Toggle final : public Selectable, public IPointerClickHandler {
public:
    bool isOn = false;
    std::shared_ptr<Graphic> graphic;  // the check mark: shown while on
    Event<bool> OnValueChanged;

    bool IsOn() const { return isOn; }
    // Raises OnValueChanged when the value changes.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    void OnPointerClick(const PointerEventData& eventData) override;
    void OnWake() override;

private:
    void Set(bool value, bool notify);
    void UpdateGraphic();
};

class Slider final : public Selectable, public IDragHandler {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    float value = 0.0f;
    std::shared_ptr<RectTransform> fillRect;    // stretched from the left to the value
    std::shared_ptr<RectTransform> handleRect;  // placed at the value
    Event<float> OnValueChanged;

    float Value() const { return value; }
    // Clamped to [minValue, maxValue] (and rounded with wholeNumbers); raises OnValueChanged
    // when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float MinValue() const { return minValue; }
    float MaxValue() const { return maxValue; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    // Value as a share of the range, 0..1.
    float NormalizedValue() const;
    void SetNormalizedValue(float share);

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;
    void OnWake() override;

    // Places the fill and handle for the value.
    void UpdateVisuals();

private:
    void Set(float v, bool notify);
    void SetFromPointer(const PointerEventData& eventData);
};

}  // namespace Engine
