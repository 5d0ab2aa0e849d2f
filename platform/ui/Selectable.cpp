/*
 * Turns pointer events into state changes of buttons, toggles and sliders, and shows that state
 * through tints, a check mark and anchor positions. Input handlers ask IsInteractable first,
 * except for the release of a press. Toggle and Slider funnel their changes through a private Set,
 * which stores the value, updates the visuals and only then raises the event, so a listener sees a
 * control that already matches its value.
 */
#include "platform/ui/Selectable.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

namespace Engine {
namespace {

// Alpha is scaled along with the colour and nothing is clamped: a multiplier of 2 turns an alpha
// of 0.5 into 1.
Color Scaled(const Color& c, float m) { return {c.r * m, c.g * m, c.b * m, c.a * m}; }

}  // namespace

// ---- Selectable ----

void Selectable::SetInteractable(bool value) {
    interactable = value;
    // Drops a press in progress, so the control does not look pressed when it is made interactable
    // again.
    if (!value) _pressed = false;
    UpdateTint();
}

bool Selectable::IsInteractable() const {
    if (!interactable || !IsActiveAndEnabled()) return false;
    return CanvasGroup::EffectOn(Owner()).interactable;
}

void Selectable::OnWake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { UpdateTint(); }

void Selectable::OnDisable() {
    _pressed = false;
    UpdateTint();
}

void Selectable::UpdateTint() {
    if (!targetGraphic) return;
    // Disabled wins over pressed, which matters when a canvas group blocks the control while it is
    // held down.
    const Color& base = !IsInteractable() ? colors.disabledColor : _pressed ? colors.pressedColor : colors.normalColor;
    targetGraphic->SetStateTint(Scaled(base, colors.colorMultiplier));
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    _pressed = true;
    UpdateTint();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    // No interactable check here: a control blocked during a press must still be released.
    _pressed = false;
    UpdateTint();
}

// ---- Button ----

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::Press() {
    // Checked here rather than in the click handler, so calls from code obey the same rule as
    // clicks.
    if (!IsInteractable()) return;
    OnClick.Raise();
}

// ---- Toggle ----

void Toggle::OnWake() {
    Selectable::OnWake();
    UpdateGraphic();
}

void Toggle::SetIsOn(bool value) { Set(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::Set(bool value, bool notify) {
    // Setting the same value raises nothing, which also stops a listener that sets the value back
    // to itself from looping.
    if (isOn == value) return;
    isOn = value;
    UpdateGraphic();
    if (notify) OnValueChanged.Raise(isOn);
}

void Toggle::UpdateGraphic() {
    if (graphic) graphic->SetEnabled(isOn);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    SetIsOn(!isOn);
}

// ---- Slider ----

void Slider::OnWake() {
    Selectable::OnWake();
    // Brings a value set in the fields into the range without telling listeners.
    Set(value, false);
    UpdateVisuals();
}

void Slider::Set(float v, bool notify) {
    // When the maximum is not above the minimum, the range shrinks to the minimum alone.
    float lo = minValue, hi = maxValue > minValue ? maxValue : minValue;
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    if (wholeNumbers) v = std::round(v);
    // The visuals are refreshed even for an equal value, because the range may have changed: 5 in
    // 0..10 sits at 0.5, but after the maximum becomes 20 it sits at 0.25.
    if (v == value) {
        UpdateVisuals();
        return;
    }
    value = v;
    UpdateVisuals();
    if (notify) OnValueChanged.Raise(value);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetMinValue(float v) {
    minValue = v;
    // Reapplies the value to the new range, and this can raise the event: with a value of 1, a new
    // minimum of 3 moves it to 3.
    Set(value, true);
}

void Slider::SetMaxValue(float v) {
    maxValue = v;
    Set(value, true);
}

float Slider::NormalizedValue() const {
    // Avoids dividing by zero for an empty range.
    if (maxValue <= minValue) return 0.0f;
    return Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float share) { SetValue(minValue + (maxValue - minValue) * Clamp01(share)); }

void Slider::UpdateVisuals() {
    float n = NormalizedValue();
    if (fillRect) {
        fillRect->SetAnchorMin(Vector2(0.0f, 0.0f));
        // The fill spans the share from the left edge of its parent, while the handle below has
        // both x anchors at that share, so its width comes from its own sizeDelta.
        fillRect->SetAnchorMax(Vector2(n, 1.0f));
    }
    if (handleRect) {
        handleRect->SetAnchorMin(Vector2(n, 0.0f));
        handleRect->SetAnchorMax(Vector2(n, 1.0f));
    }
}

void Slider::SetFromPointer(const PointerEventData& eventData) {
    // The track is the handle's parent (else the fill's, else the slider's own rectangle).
    std::shared_ptr<RectTransform> track;
    // The parent is measured because the handle and fill themselves move or resize with the value.
    if (handleRect) track = handleRect->ParentRectTransform();
    if (!track && fillRect) track = fillRect->ParentRectTransform();
    if (!track) track = GetComponent<RectTransform>();
    if (!track) return;
    Vector2 local;
    if (!eventData.LocalPointIn(*track, local)) return;
    Rect r = track->GetRect();
    if (r.width <= 0.0f) return;
    // On a track from -100 to 100, a local x of 50 gives (50 + 100) / 200 = 0.75. Points beyond
    // the ends are clamped by SetNormalizedValue.
    SetNormalizedValue((local.x - r.XMin()) / r.width);
}

void Slider::OnPointerDown(const PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    // A press moves the value at once, without waiting for a drag.
    if (IsInteractable()) SetFromPointer(eventData);
}

void Slider::OnDrag(const PointerEventData& eventData) {
    if (IsInteractable()) SetFromPointer(eventData);
}

}  // namespace Engine
