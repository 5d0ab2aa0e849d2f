#pragma once
// The UI event system: turns pointer input (the host's mouse and touches, or events injected by
// tests and replays) into pointer-down, pointer-up, click and drag calls on components.
//
// Hit test: the graphics under the point, topmost first (see Canvas.h for the order; Graphic.h
// for what can be hit). The topmost hit decides; elements below it never see the event.
//
// Delivery, per pointer:
//   down   from the hit object upwards, the first object with an enabled component that
//          implements IPointerDownHandler gets the call on every such component of it. That
//          object (or, when no object takes the down, the first that takes clicks) is the
//          pointer's press object; the first object that takes clicks and the first that takes
//          drags are remembered too.
//   move   while pressed, IDragHandler components of the drag object get OnDrag.
//   up     the press object's IPointerUpHandler components get OnPointerUp wherever the pointer
//          is; then, if the first click-taking object above the point of release is the one of
//          the press, its IPointerClickHandler components get OnPointerClick.
// A down for a pointer that is already down releases it first. Handlers that throw are logged
// as errors and delivery goes on.
//
// Timing: Inject queues input; the runtime delivers the queue at FrameSlots::PointerEvents
// (Install adds it; see Runtime.h), before the every-frame hooks. Deliver processes the queue at
// once (tests). A scene load forgets the pointers that are down.
//
// Each runtime has its own event system, a subsystem it owns (runtime.Get<EventSystem>()): its
// queue and pressed pointers end with the runtime.
#include "platform/base/Event.h"
#include "platform/math/Math.h"
#include "platform/math/PointerInput.h"
#include "platform/scene/GameObject.h"

#include <map>
#include <memory>
#include <vector>

namespace Engine {

class Canvas;
class Graphic;
class RectTransform;
class Runtime;

struct PointerEventData {
    int pointerId = 0;
    Vector2 position{0.0f};       // screen pixels, now
    Vector2 pressPosition{0.0f};  // where the pointer went down
    Vector2 delta{0.0f};          // movement since the last event
    std::shared_ptr<GameObject> hitObject;    // topmost hit under `position` (may be null)
    std::shared_ptr<GameObject> pressObject;  // the press object of this pointer
    // The point in `rect`'s local space (false when no canvas holds it).
    bool LocalPointIn(const RectTransform& rect, Vector2& local) const;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& eventData) = 0;
};

struct UIHit {
    std::shared_ptr<Graphic> graphic;
    std::shared_ptr<GameObject> object;
};

class EventSystem {
public:
    // Made by the runtime (runtime.Add<EventSystem>() or Install).
    EventSystem() = default;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // Makes the runtime's event system (once) and adds its input delivery and its forgetting of
    // pressed pointers at scene loads to the runtime. Returns the runtime's event system.
    static EventSystem& Install(Runtime& runtime);

    void Inject(const PointerInput& input) { _queue.push_back(input); }
    void Inject(PointerInput::Type type, const Vector2& screenPosition, int pointerId = 0) {
        Inject(PointerInput{type, pointerId, screenPosition});
    }
    // Queues a list of inputs in order (the host's pointer events are of this type).
    void InjectAll(const std::vector<PointerInput>& inputs) { _queue.insert(_queue.end(), inputs.begin(), inputs.end()); }
    // A down and an up at the same place (both queued).
    void InjectClick(const Vector2& screenPosition, int pointerId = 0);
    // Delivers the queued input now, in order.
    void Deliver();
    size_t Pending() const { return _queue.size(); }

    // Everything that takes pointer events under the point, topmost first.
    std::vector<UIHit> RaycastAll(const Vector2& screenPosition) const;
    std::shared_ptr<GameObject> Topmost(const Vector2& screenPosition) const;
    // True while the pointer is down on a UI element.
    bool IsPointerDownOnUI(int pointerId = 0) const;

    // Forgets pressed pointers and queued input (scene loads, tests).
    void Reset();

    // Raised for every input after it was delivered (replays record from here).
    Event<const PointerInput&>& InputDelivered() { return _delivered; }

private:
    struct PointerState {
        std::shared_ptr<GameObject> press, click, drag;
        Vector2 pressPosition{0.0f};
        Vector2 lastPosition{0.0f};
    };
    void Down(const PointerInput& input);
    void Move(const PointerInput& input);
    void Up(const PointerInput& input);

    std::vector<PointerInput> _queue;
    std::map<int, PointerState> _pointers;
    Event<const PointerInput&> _delivered;
    Subscription _sceneLoads;
};

}  // namespace Engine
