#include "platform/math/Bounds.h"

#include <cmath>

namespace Engine {

Bounds Bounds::FromMinMax(const Vector3& min, const Vector3& max) {
    Bounds b;
    b.SetMinMax(min, max);
    return b;
}

void Bounds::SetMinMax(const Vector3& min, const Vector3& max) {
    extents = (max - min) * 0.5f;
    center = min + extents;
}

void Bounds::Encapsulate(const Vector3& point) { SetMinMax(glm::min(Min(), point), glm::max(Max(), point)); }

void Bounds::Encapsulate(const Bounds& other) {
    SetMinMax(glm::min(Min(), other.Min()), glm::max(Max(), other.Max()));
}

void Bounds::Expand(float amount) { extents += Vector3(amount * 0.5f); }

bool Bounds::Contains(const Vector3& p) const {
    Vector3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    Vector3 aLo = Min(), aHi = Max(), bLo = o.Min(), bHi = o.Max();
    return aLo.x <= bHi.x && aHi.x >= bLo.x && aLo.y <= bHi.y && aHi.y >= bLo.y && aLo.z <= bHi.z &&
           aHi.z >= bLo.z;
}

float Bounds::Volume() const {
    Vector3 s = Size();
    return s.x * s.y * s.z;
}

Bounds TransformBounds(const Matrix4x4& m, const Bounds& local) {
    // Centre moves with the matrix; the extents of the new box are the absolute linear part
    // applied to the old extents (exact for the box of the eight corners).
    Vector3 c = Vector3(m * Vector4(local.center, 1.0f));
    Vector3 e{0.0f};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) e[row] += std::fabs(m[col][row]) * local.extents[col];
    Bounds b;
    b.center = c;
    b.extents = e;
    return b;
}

}  // namespace Engine
