/*
 * Turns queued pointer input into calls on UI components. Inject appends to a queue; Deliver
 * empties it in order, and Install puts Deliver into the runtime's frame. A down hit-tests once
 * and stores per pointer which objects will get the drag, up and click, so later inputs follow the
 * press and not what lies under the pointer by then. Hit testing works on laid-out rectangles, so
 * layout has to run before delivery.
 */
#include "platform/ui/EventSystem.h"

#include "platform/scene/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIInternal.h"
#include "platform/ui/UISystem.h"

#include <cmath>
#include <limits>

namespace Engine {
namespace {

// Calls `call` on every enabled component of `object` that implements I.
template <typename I, typename F>
void Execute(const std::shared_ptr<GameObject>& object, F call) {
    if (!object || !object->IsAlive()) return;
    std::vector<std::shared_ptr<Component>> components = object->Components();  // handlers may add or remove
    for (const auto& c : components) {
        // Tested again for each component, because a handler called earlier in this loop may have
        // destroyed or disabled the next one.
        if (!c->IsAlive() || !c->IsActiveAndEnabled()) continue;
        if (I* handler = dynamic_cast<I*>(c.get())) Runtime::Guard([&] { call(*handler); });
    }
}

// A canvas point in the local space of an element placed by `toCanvas`. The UI is flat, so only the
// plane's part of the placement is inverted: an element whose depth scale is 0 (a window scaling
// in) still takes events, and one scaled to nothing in the plane gets a point it never contains.
Vector2 CanvasToLocal(const Matrix4x4& toCanvas, const Vector2& point) {
    // The matrix is indexed column first, so (a, c) is the element's x axis and (b, d) its y axis
    // in the canvas. With scale 2 and offset (10, 0), point (14, 6) gives p = (4, 6), det = 4 and
    // the local point (2, 3).
    float a = toCanvas[0][0], b = toCanvas[1][0], c = toCanvas[0][1], d = toCanvas[1][1];
    float det = a * d - b * c;
    if (det == 0.0f || !std::isfinite(det)) return Vector2(std::numeric_limits<float>::quiet_NaN());
    Vector2 p = point - Vector2(toCanvas[3][0], toCanvas[3][1]);
    return Vector2((d * p.x - b * p.y) / det, (a * p.y - c * p.x) / det);
}

}  // namespace

// `local` is written only when the result is true. It then holds NaN if the element is flattened
// in the plane, so a caller doing arithmetic with it has to expect that.
bool PointerEventData::LocalPointIn(const RectTransform& rect, Vector2& local) const {
    auto canvas = Canvas::RootOf(rect);
    if (!canvas) return false;
    Vector2 c = canvas->ScreenToCanvas(position);
    Matrix4x4 toCanvas = canvas->GetTransform().WorldToLocalMatrix() * rect.GetTransform().LocalToWorldMatrix();
    local = CanvasToLocal(toCanvas, c);
    return true;
}

EventSystem& EventSystem::Install(Runtime& runtime) {
    EventSystem& system = runtime.GetOrAdd<EventSystem>();
    // A second Install stops here; otherwise delivery and the scene-load subscription would be
    // added twice.
    if (runtime.FindSystem(FrameSlots::PointerEvents)) return system;
    // Presses on the old scene's objects end with it (their up never comes to the new scene).
    system._sceneLoads = runtime.SceneLoaded().Connect([&system](const std::string&) { system._pointers.clear(); });
    // Layout runs here even on frames without input, because Deliver returns before its own layout
    // when the queue is empty.
    runtime.AddSystem(FrameSlots::PointerEvents, [&system] {
        UISystem::LayoutAll();
        system.Deliver();
    });
    return system;
}

void EventSystem::InjectClick(const Vector2& screenPosition, int pointerId) {
    Inject(PointerInput::Type::Down, screenPosition, pointerId);
    Inject(PointerInput::Type::Up, screenPosition, pointerId);
}

void EventSystem::Deliver() {
    if (_queue.empty()) return;
    UISystem::LayoutAll();
    std::vector<PointerInput> queue;
    // Handlers may inject while this loop runs. Swapping first sends such input to the next
    // Deliver and keeps the vector being iterated unchanged.
    queue.swap(_queue);
    for (const auto& input : queue) {
        switch (input.type) {
            case PointerInput::Type::Down: Down(input); break;
            case PointerInput::Type::Move: Move(input); break;
            case PointerInput::Type::Up: Up(input); break;
        }
        // Raised also for inputs that reached no handler, such as a move or an up of a pointer
        // that is not down.
        _delivered.Raise(input);
    }
}

std::vector<UIHit> EventSystem::RaycastAll(const Vector2& screenPosition) const {
    std::vector<UIHit> hits;
    auto canvases = Canvas::RootCanvases();
    std::vector<UIDetail::PlacedGraphic> graphics;
    // Both lists are walked from the back, so the last canvas and its last graphic give the first
    // hit. Topmost relies on this by taking the front of the result.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        const Canvas& canvas = **it;
        Vector2 point = canvas.ScreenToCanvas(screenPosition);
        graphics.clear();
        UIDetail::CollectGraphics(canvas, graphics);
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
            if (!g->graphic->raycastTarget || !g->blocksRaycasts) continue;
            if (!g->graphic->RaycastHit(CanvasToLocal(g->toCanvas, point))) continue;
            hits.push_back({g->graphic, g->graphic->GetGameObject()});
        }
    }
    return hits;
}

std::shared_ptr<GameObject> EventSystem::Topmost(const Vector2& screenPosition) const {
    auto hits = RaycastAll(screenPosition);
    return hits.empty() ? nullptr : hits.front().object;
}

bool EventSystem::IsPointerDownOnUI(int pointerId) const {
    auto it = _pointers.find(pointerId);
    // False when the press found no object taking a down or a click, even if a drag object was
    // found and is receiving drags.
    return it != _pointers.end() && it->second.press;
}

void EventSystem::Reset() {
    _queue.clear();
    _pointers.clear();
}

void EventSystem::Down(const PointerInput& input) {
    // The implied up uses the pointer's last known position, so it can also complete a click there
    // before the new press begins.
    if (_pointers.count(input.pointerId)) Up(PointerInput{PointerInput::Type::Up, input.pointerId,
                                                          _pointers[input.pointerId].lastPosition});
    PointerEventData data;
    data.pointerId = input.pointerId;
    data.position = data.pressPosition = input.position;
    data.hitObject = Topmost(input.position);

    PointerState state;
    state.pressPosition = state.lastPosition = input.position;
    state.click = UIDetail::FindHandler<IPointerClickHandler>(data.hitObject);
    state.drag = UIDetail::FindHandler<IDragHandler>(data.hitObject);
    auto down = UIDetail::FindHandler<IPointerDownHandler>(data.hitObject);
    // An object that takes clicks but no down still becomes the press object: it gets no
    // OnPointerDown, yet its up handlers are called on release.
    state.press = down ? down : state.click;
    data.pressObject = state.press;
    // Stored before the handler runs, so that IsPointerDownOnUI is already true inside it and a
    // Reset from the handler is not undone afterwards.
    _pointers[input.pointerId] = state;
    if (down) Execute<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::Move(const PointerInput& input) {
    auto it = _pointers.find(input.pointerId);
    if (it == _pointers.end()) return;
    PointerState& state = it->second;
    PointerEventData data;
    data.pointerId = input.pointerId;
    data.position = input.position;
    data.pressPosition = state.pressPosition;
    // Taken before lastPosition is overwritten: from (10, 10) to (13, 10) the delta is (3, 0).
    // Every move updates lastPosition, even without a drag object.
    data.delta = input.position - state.lastPosition;
    data.pressObject = state.press;
    state.lastPosition = input.position;
    if (state.drag && data.delta != Vector2(0.0f)) {
        data.hitObject = Topmost(input.position);
        // The copy keeps the object alive if the handler calls Reset, which destroys the entry
        // `state` refers to. Do not use `state` after the call.
        auto drag = state.drag;
        Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
    }
}

void EventSystem::Up(const PointerInput& input) {
    auto it = _pointers.find(input.pointerId);
    if (it == _pointers.end()) return;
    // Copied and erased before any handler runs, so handlers see the pointer as released and may
    // change the pointer map freely.
    PointerState state = it->second;
    _pointers.erase(it);
    PointerEventData data;
    data.pointerId = input.pointerId;
    data.position = input.position;
    data.pressPosition = state.pressPosition;
    data.delta = input.position - state.lastPosition;
    data.pressObject = state.press;
    // Hit-tested before OnPointerUp, so a handler that hides or moves elements does not change
    // which object was released on.
    data.hitObject = Topmost(input.position);
    if (state.press) Execute<IPointerUpHandler>(state.press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // Compares the click-taking objects, not the hit objects: pressing a button's label and
    // releasing on its icon is a click if both lead up to the same button.
    if (state.click && UIDetail::FindHandler<IPointerClickHandler>(data.hitObject) == state.click)
        Execute<IPointerClickHandler>(state.click, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
}

}  // namespace Engine
