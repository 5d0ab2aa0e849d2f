#pragma once
// An axis-aligned bounding box in centre/extents form (extents are half the size).
#include "platform/math/Math.h"

namespace Engine {

struct Bounds {
    Vector3 center{0.0f};
    Vector3 extents{0.0f};

    constexpr Bounds() = default;
    // `size` is the full edge lengths; the extents are half of it.
    Bounds(const Vector3& center_, const Vector3& size) : center(center_), extents(size * 0.5f) {}

    static Bounds FromMinMax(const Vector3& min, const Vector3& max);

    Vector3 Size() const { return extents * 2.0f; }
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    void SetMinMax(const Vector3& min, const Vector3& max);

    // Grows the box to contain the point or the other box.
    void Encapsulate(const Vector3& point);
    void Encapsulate(const Bounds& other);
    // Grows every edge by `amount` (the extents by half of it).
    void Expand(float amount);

    // Points on the surface count as inside; boxes that only touch intersect.
    bool Contains(const Vector3& point) const;
    bool Intersects(const Bounds& other) const;
    // Volume of the box (size.x * size.y * size.z).
    float Volume() const;

    bool operator==(const Bounds& o) const { return center == o.center && extents == o.extents; }
};

// The axis-aligned box around `local` after transforming it by `matrix` (an affine transform):
// the box of the eight transformed corners.
Bounds TransformBounds(const Matrix4x4& matrix, const Bounds& local);

}  // namespace Engine
