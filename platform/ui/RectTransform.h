#pragma once
// RectTransform: the rectangle of a user-interface element, laid out inside its parent's
// rectangle.
//
// Units are canvas units (screen pixels divided by the canvas's scale factor). Every rectangle
// lives in its own object's local space, with the pivot at the local origin.
//
// Layout of a child in its parent's rectangle P (in the parent's local space):
//   anchor corners      A0 = P.min + anchorMin * P.size,  A1 = P.min + anchorMax * P.size
//   size                (A1 - A0) + sizeDelta
//   pivot's place       lerp(A0, A1, pivot) + anchoredPosition      (the object's local x, y)
//   own rectangle       x = -pivot.x * size.x, y = -pivot.y * size.y, width, height = size
// So with equal anchors sizeDelta is the size and anchoredPosition the offset of the pivot from
// the anchor point; with anchors (0,0)-(1,1) and sizeDelta zero the element fills its parent.
// The element's Transform keeps rotation, scale and z; its local x and y are written by the
// layout whenever a value here changes (and again every frame by the UI system), so changes to
// a parent's size reach the children.
//
// A root canvas's rectangle is the canvas itself (see Canvas.h); an element whose parent has no
// RectTransform lays out in an empty rectangle at the parent's origin.
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

#include <memory>
#include <vector>

namespace Engine {

class Canvas;

// A rectangle: (x, y) is its lower-left corner.
struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    float XMin() const { return x; }
    float YMin() const { return y; }
    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    // Inclusive of the edges.
    bool Contains(const Vector2& p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

class RectTransform final : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    Vector2 AnchorMin() const { return anchorMin; }
    Vector2 AnchorMax() const { return anchorMax; }
    Vector2 AnchoredPosition() const { return anchoredPosition; }
    Vector2 SizeDelta() const { return sizeDelta; }
    Vector2 Pivot() const { return pivot; }
    void SetAnchorMin(const Vector2& v);
    void SetAnchorMax(const Vector2& v);
    void SetAnchoredPosition(const Vector2& v);
    void SetSizeDelta(const Vector2& v);
    void SetPivot(const Vector2& v);
    // Offsets of the lower-left and upper-right corners from their anchor corners.
    Vector2 OffsetMin() const;
    Vector2 OffsetMax() const;
    void SetOffsetMin(const Vector2& v);
    void SetOffsetMax(const Vector2& v);
    // Makes the size along one axis `size`, whatever the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rectangle in this object's local space (pivot at the origin).
    Rect GetRect() const;
    // The parent's rectangle in the parent's local space, as the layout uses it.
    Rect ParentRect() const;
    // The parent element, or null.
    std::shared_ptr<RectTransform> ParentRectTransform() const;

    // Writes this element's local x, y from the layout, then its descendants'.
    void ApplyLayout();

    // The four corners in world space (lower-left, upper-left, upper-right, lower-right).
    void GetWorldCorners(Vector3 corners[4]) const;
    // The rectangle's corner-to-corner test of a point given in this object's local space.
    bool ContainsLocalPoint(const Vector2& local) const { return GetRect().Contains(local); }

    void OnWake() override;

    // Editor fields (read through the accessors so that the layout follows every change).
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 anchoredPosition{0.0f, 0.0f};
    Vector2 sizeDelta{100.0f, 100.0f};
    Vector2 pivot{0.5f, 0.5f};

private:
    // The canvas this object is the root of, or null.
    Canvas* RootCanvasHere() const;
    void ApplyOwnPosition();
};

// Which properties of a rectangle a component drives (bit flags).
enum class DrivenProperties : unsigned {
    None = 0,
    AnchoredPositionX = 1u << 0, AnchoredPositionY = 1u << 1,
    AnchorMinX = 1u << 2, AnchorMinY = 1u << 3, AnchorMaxX = 1u << 4, AnchorMaxY = 1u << 5,
    SizeDeltaX = 1u << 6, SizeDeltaY = 1u << 7, PivotX = 1u << 8, PivotY = 1u << 9,
    Anchors = (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5),
};
inline DrivenProperties operator|(DrivenProperties a, DrivenProperties b) {
    return static_cast<DrivenProperties>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
inline bool HasAll(DrivenProperties set, DrivenProperties bits) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(bits)) == static_cast<unsigned>(bits);
}

// A record of the rectangle properties a component controls (so that tools know not to edit
// them). It changes nothing by itself; layout code records what it drives and clears the record
// before it drives again.
class DrivenRectTracker {
public:
    void Clear() { _entries.clear(); }
    void Add(const Object* driver, const std::shared_ptr<RectTransform>& rect, DrivenProperties properties);
    // The properties of `rect` recorded here (all drivers together).
    DrivenProperties PropertiesOf(const RectTransform& rect) const;
    size_t Count() const { return _entries.size(); }

private:
    struct Entry {
        const Object* driver;
        std::weak_ptr<RectTransform> rect;
        DrivenProperties properties;
    };
    std::vector<Entry> _entries;
};

}  // namespace Engine
