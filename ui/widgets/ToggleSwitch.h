#pragma once
// ToggleSwitch: a sliding on/off switch drawn over a toggle. The fill always covers its parent;
// the handle covers the left half of its parent while the toggle is off and the right half while
// it is on, over the full height. It drives the anchors of both (recorded in its tracker, so tools
// know not to edit them).
//
// | when               | behaviour                                                            |
// |--------------------|----------------------------------------------------------------------|
// | wake               | takes the parents' rectangles of fillRect and handleRect; shows the  |
// |                    | toggle's state with a duration of 0 (it shows at the next tween      |
// |                    | update); listens to the toggle's changes                             |
// | the toggle changes | UpdateVisual(on, transitionDuration): the handle slides              |
// | UpdateVisual(on, d)| clears the tracker; fill: anchors (0,0)-(1,1) at once; handle: anchors |
// |                    | tween over d to min (on ? 0.5 : 0, 0), max (on ? 1 : 0.5, 1)          |
// A fill or handle that is not set, or whose parent has no rectangle, is left untouched. The
// handle moves along the horizontal axis; nothing changes that.
#include "platform/scene/Component.h"
#include "platform/ui/RectTransform.h"

#include <memory>

namespace Engine {
class Toggle;
class TypeRegistry;
}  // namespace Engine

namespace Core::UI {

class ToggleSwitch : public Engine::Component {
public:
    std::shared_ptr<Engine::Toggle> toggle;
    float transitionDuration = 0.5f;
    std::shared_ptr<Engine::RectTransform> fillRect;
    std::shared_ptr<Engine::RectTransform> handleRect;

    void OnWake() override;
    void ToggleClickEvent(bool isActive) { UpdateVisual(isActive, transitionDuration); }
    void UpdateVisual(bool isActive, float duration);

    const Engine::DrivenRectTracker& Tracker() const { return _tracker; }

private:
    std::shared_ptr<Engine::RectTransform> _fillContainerRect;
    std::shared_ptr<Engine::RectTransform> _handleContainerRect;
    Engine::DrivenRectTracker _tracker;
    Engine::RectTransform::Axis _axis = Engine::RectTransform::Axis::Horizontal;
};

void RegisterToggleSwitchTypes(Engine::TypeRegistry& registry);

}  // namespace Core::UI
