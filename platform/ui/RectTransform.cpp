/*
 * Computes the rectangles of interface elements from their anchors, pivot and size, and writes the
 * resulting local x and y to the transforms. Sizes are pulled upwards: GetRect asks the parent's
 * GetRect until it meets a root canvas or an object without a parent element. Positions are pushed
 * downwards: ApplyLayout places the element, then its children. No rectangle is cached, so each
 * query reflects the current fields.
 */
#include "platform/ui/RectTransform.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"

namespace Engine {

Canvas* RectTransform::RootCanvasHere() const {
    auto canvas = GetComponent<Canvas>();
    return canvas && canvas->IsRootCanvas() ? canvas.get() : nullptr;
}

std::shared_ptr<RectTransform> RectTransform::ParentRectTransform() const {
    const Transform* parent = GetTransform().Parent();
    return parent ? parent->Owner().GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ParentRect() const {
    auto parent = ParentRectTransform();
    return parent ? parent->GetRect() : Rect{};
}

Rect RectTransform::GetRect() const {
    Vector2 size;
    if (Canvas* canvas = RootCanvasHere()) {
        // A root canvas is the screen in canvas units, centred on its origin.
        size = canvas->Size();
        return Rect{-0.5f * size.x, -0.5f * size.y, size.x, size.y};
    }
    Rect parent = ParentRect();
    // With a parent 800 wide, anchors at 0.25 and 0.75 and a sizeDelta of 20, the width is 800 *
    // 0.5 + 20 = 420. With equal anchors the parent's size drops out.
    size = parent.Size() * (anchorMax - anchorMin) + sizeDelta;
    return Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::ApplyOwnPosition() {
    if (RootCanvasHere()) return;  // the canvas object keeps its authored placement
    Rect parent = ParentRect();
    Vector2 a0 = parent.Min() + anchorMin * parent.Size();
    Vector2 a1 = parent.Min() + anchorMax * parent.Size();
    // Continuing with that parent spanning -400 to 400, the anchors lie at -200 and 200; a pivot
    // of 0.5 and an anchoredPosition of 10 give x = 10.
    Vector2 place = a0 + (a1 - a0) * pivot + anchoredPosition;
    Transform& t = GetTransform();
    const Vector3& now = t.LocalPosition();
    // Layout runs often, so an unchanged position is not written again. The z value is carried
    // over.
    if (now.x != place.x || now.y != place.y) t.SetLocalPosition(Vector3(place.x, place.y, now.z));
}

void RectTransform::ApplyLayout() {
    ApplyOwnPosition();
    const Transform& t = GetTransform();
    // The descent follows direct children that have a RectTransform; a child without one ends its
    // branch.
    for (size_t i = 0; i < t.ChildCount(); ++i)
        if (auto child = t.GetChild(i).Owner().GetComponent<RectTransform>()) child->ApplyLayout();
}

void RectTransform::OnWake() { ApplyLayout(); }

void RectTransform::SetAnchorMin(const Vector2& v) {
    anchorMin = v;
    ApplyLayout();
}
void RectTransform::SetAnchorMax(const Vector2& v) {
    anchorMax = v;
    ApplyLayout();
}
void RectTransform::SetAnchoredPosition(const Vector2& v) {
    anchoredPosition = v;
    // The element's size and pivot do not change here, so the children's local places stay valid
    // and only this element moves.
    ApplyOwnPosition();
}
void RectTransform::SetSizeDelta(const Vector2& v) {
    sizeDelta = v;
    ApplyLayout();
}
void RectTransform::SetPivot(const Vector2& v) {
    pivot = v;
    // The pivot is the local origin, so changing it shifts this rectangle's corners in local space
    // and the children must be placed again.
    ApplyLayout();
}

// offsetMin = rect.min - A0 in the parent's space: anchoredPosition - sizeDelta * pivot.
Vector2 RectTransform::OffsetMin() const { return anchoredPosition - sizeDelta * pivot; }
Vector2 RectTransform::OffsetMax() const { return anchoredPosition + sizeDelta * (Vector2(1.0f) - pivot); }

void RectTransform::SetOffsetMin(const Vector2& v) {
    // Measured before either field changes, since OffsetMin depends on both. Example: size 100,
    // pivot 0.5, position 0 has offsets -50 and 50; setting the minimum to -30 gives size 80 and
    // position 10, and the maximum stays 50.
    Vector2 offset = v - OffsetMin();
    sizeDelta -= offset;
    anchoredPosition += offset * (Vector2(1.0f) - pivot);
    ApplyLayout();
}

void RectTransform::SetOffsetMax(const Vector2& v) {
    // The mirror case: from the same start, a maximum of 70 gives size 120 and position 10, and
    // the minimum stays -50.
    Vector2 offset = v - OffsetMax();
    sizeDelta += offset;
    anchoredPosition += offset * pivot;
    ApplyLayout();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    Rect parent = ParentRect();
    float span = parent.Size()[i] * (anchorMax[i] - anchorMin[i]);
    // sizeDelta is what remains after the anchor span: for a span of 400 and a wanted size of 300
    // it becomes -100. A later change of the parent's size changes the result again unless the
    // anchors are equal.
    sizeDelta[i] = size - span;
    ApplyLayout();
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    Rect r = GetRect();
    const Transform& t = GetTransform();
    corners[0] = t.TransformPoint(Vector3(r.XMin(), r.YMin(), 0.0f));
    corners[1] = t.TransformPoint(Vector3(r.XMin(), r.YMax(), 0.0f));
    corners[2] = t.TransformPoint(Vector3(r.XMax(), r.YMax(), 0.0f));
    corners[3] = t.TransformPoint(Vector3(r.XMax(), r.YMin(), 0.0f));
}

void DrivenRectTracker::Add(const Object* driver, const std::shared_ptr<RectTransform>& rect,
                            DrivenProperties properties) {
    if (!rect) return;
    // The rectangle is held weakly, so a record does not prolong its life. Repeated calls add
    // separate entries.
    _entries.push_back({driver, rect, properties});
}

DrivenProperties DrivenRectTracker::PropertiesOf(const RectTransform& rect) const {
    DrivenProperties all = DrivenProperties::None;
    // Entries whose rectangle is gone lock to null and match nothing; the flags of the others are
    // combined.
    for (const auto& e : _entries)
        if (auto r = e.rect.lock(); r.get() == &rect) all = all | e.properties;
    return all;
}

}  // namespace Engine
