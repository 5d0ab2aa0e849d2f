/*
 * Extracts the six planes of a view frustum from a matrix and tests boxes against them.
 * CalculateFrustumPlanes adds or subtracts matrix rows and passes each sum through Normalised, so
 * TestPlanesAABB can compare distances and box extents in the same units.
 */
#include "platform/math/Frustum.h"

#include <cmath>

namespace Engine {

Plane Plane::FromNormalAndPoint(const Vector3& normal, const Vector3& point) {
    Vector3 n = glm::normalize(normal);
    return Plane(n, -glm::dot(n, point));
}

namespace {
// Row r (0-based) of a column-major glm matrix.
Vector4 Row(const Matrix4x4& m, int r) { return Vector4(m[0][r], m[1][r], m[2][r], m[3][r]); }

Plane Normalised(const Vector4& v) {
    Vector3 n(v.x, v.y, v.z);
    float len = glm::length(n);
    // A zero normal cannot be scaled to unit length, so v.w is kept undivided.
    if (len <= 0.0f) return Plane(n, v.w);
    return Plane(n / len, v.w / len);
}
}  // namespace

FrustumPlanes CalculateFrustumPlanes(const Matrix4x4& m) {
    // Clip-space inequalities -w <= x <= w etc. written as dot(row, p) >= 0.
    const Vector4 r1 = Row(m, 0), r2 = Row(m, 1), r3 = Row(m, 2), r4 = Row(m, 3);
    FrustumPlanes planes;
    planes[FrustumLeft] = Normalised(r4 + r1);
    planes[FrustumRight] = Normalised(r4 - r1);
    planes[FrustumBottom] = Normalised(r4 + r2);
    planes[FrustumTop] = Normalised(r4 - r2);
    planes[FrustumNear] = Normalised(r4 + r3);
    planes[FrustumFar] = Normalised(r4 - r3);
    return planes;
}

bool TestPlanesAABB(const FrustumPlanes& planes, const Bounds& b) {
    for (const Plane& p : planes) {
        float d = glm::dot(p.normal, b.center) + p.distance;
        float r = std::fabs(p.normal.x) * b.extents.x + std::fabs(p.normal.y) * b.extents.y +
                  std::fabs(p.normal.z) * b.extents.z;
        // With normal (1,0,0), distance 0, centre x -1 and extent 1, d equals -r and the box
        // passes.
        if (d < -r) return false;
    }
    return true;
}

}  // namespace Engine
