/*
 * Shows a toggle's state by moving a handle between the two halves of its parent, with a fill
 * stretched over its own parent. Waking caches both parents, places the visuals once and then
 * subscribes to the toggle; later changes come through ToggleClickEvent back into UpdateVisual.
 * UpdateVisual relies on the cached parents, so before waking it moves nothing.
 */
#include "ui/widgets/ToggleSwitch.h"

#include "platform/base/Log.h"
#include "platform/scene/SceneTypes.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UITweens.h"

namespace Core::UI {

void ToggleSwitch::OnWake() {
    if (fillRect) _fillContainerRect = fillRect->ParentRectTransform();
    if (handleRect) _handleContainerRect = handleRect->ParentRectTransform();
    if (!toggle) {
        Engine::Log::Error("[OnWake] toggle is NULL");
        return;
    }
    UpdateVisual(toggle->IsOn(), 0.0f);
    Keep(toggle->OnValueChanged.Connect([this](bool isActive) { ToggleClickEvent(isActive); }));
}

void ToggleSwitch::UpdateVisual(bool isActive, float duration) {
    // Each call records the rects it drives again, so the old entries are dropped first and do not
    // pile up.
    _tracker.Clear();
    if (_fillContainerRect && fillRect) {
        _tracker.Add(this, fillRect, Engine::DrivenProperties::Anchors);
        fillRect->SetAnchorMin({0.0f, 0.0f});
        fillRect->SetAnchorMax({1.0f, 1.0f});
    }
    if (_handleContainerRect && handleRect) {
        _tracker.Add(this, handleRect, Engine::DrivenProperties::Anchors);
        Engine::Vector2 anchorMin{0.0f, 0.0f}, anchorMax{1.0f, 1.0f};
        int axis = static_cast<int>(_axis);
        // Only the component picked by the axis is cut to a half; the other keeps 0 to 1. With
        // index 0 and the toggle on, the anchors become (0.5, 0) and (1, 1).
        anchorMin[axis] = isActive ? 0.5f : 0.0f;
        anchorMax[axis] = isActive ? 1.0f : 0.5f;
        Engine::Tweens::AnchorMin(handleRect, anchorMin, duration);
        Engine::Tweens::AnchorMax(handleRect, anchorMax, duration);
    }
}

void RegisterToggleSwitchTypes(Engine::TypeRegistry& r) {
    Engine::RegisterComponent<ToggleSwitch>(r, "Core.UI.ToggleSwitch")
        .Base<Engine::Component>()
        .Field("toggle", &ToggleSwitch::toggle)
        .Field("transitionDuration", &ToggleSwitch::transitionDuration)
        .Field("fillRect", &ToggleSwitch::fillRect)
        .Field("handleRect", &ToggleSwitch::handleRect);
}

}  // namespace Core::UI
