#pragma once
// Planes, the six planes of a view frustum, and the conservative box-against-planes test.
//
// A plane satisfies normal . p + distance = 0; the signed distance of a point is
// normal . p + distance, positive on the side the normal points to.
#include "platform/math/Bounds.h"
#include "platform/math/Math.h"

#include <array>

namespace Engine {

struct Plane {
    Vector3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;

    constexpr Plane() = default;
    constexpr Plane(const Vector3& n, float d) : normal(n), distance(d) {}
    // The plane through `point` with the given normal (normalised here).
    static Plane FromNormalAndPoint(const Vector3& normal, const Vector3& point);

    float GetDistanceToPoint(const Vector3& p) const { return glm::dot(normal, p) + distance; }
    bool GetSide(const Vector3& p) const { return GetDistanceToPoint(p) > 0.0f; }
};

// Indices into the array of frustum planes.
enum FrustumPlane { FrustumLeft = 0, FrustumRight = 1, FrustumBottom = 2, FrustumTop = 3, FrustumNear = 4, FrustumFar = 5 };

using FrustumPlanes = std::array<Plane, 6>;

// The planes of the frustum of `worldToClip` (projection x world-to-camera, GL clip convention:
// a point is inside when -w <= x, y, z <= w). Order: left, right, bottom, top, near, far; every
// normal points into the frustum and has unit length.
FrustumPlanes CalculateFrustumPlanes(const Matrix4x4& worldToClip);

// True when the box is inside the planes or intersects them. Conservative: a box outside the
// volume near an edge or corner may still be reported as visible. A box that only touches a
// plane counts as inside.
bool TestPlanesAABB(const FrustumPlanes& planes, const Bounds& bounds);

}  // namespace Engine
