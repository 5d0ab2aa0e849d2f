#include "platform/particles/ParticleShape.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// Radius fraction for a uniform point in a ball shell: thickness 1 fills the ball, 0 keeps to
// its surface.
float ShellRadius(float thickness, ParticleRandom& random) {
    float t = Clamp01(thickness);
    float inner = (1.0f - t) * (1.0f - t) * (1.0f - t);
    return std::cbrt(inner + (1.0f - inner) * random.Value());
}

ShapeSample Ball(const ParticleShapeModule& shape, ParticleRandom& random, bool hemisphere) {
    Vector3 u = random.OnUnitSphere();
    if (hemisphere) u.z = std::fabs(u.z);
    return {u * (shape.radius * ShellRadius(shape.radiusThickness, random)), u};
}

// Points on the cone's base disk fly outwards in proportion to their distance from the axis, so
// the rim flies at the full angle; a cone of radius 0 sprays from one point within the angle.
ShapeSample Cone(const ParticleShapeModule& shape, ParticleRandom& random) {
    Vector2 d = random.InUnitDisk(1.0f - Clamp01(shape.radiusThickness));
    float angle = std::clamp(shape.angle, 0.0f, 89.9f);
    float spread = std::tan(glm::radians(angle));
    return {Vector3(d.x * shape.radius, d.y * shape.radius, 0.0f),
            glm::normalize(Vector3(d.x * spread, d.y * spread, 1.0f))};
}

ShapeSample Box(const ParticleShapeModule& shape, ParticleRandom& random) {
    Vector3 p(random.Range(-0.5f, 0.5f) * shape.boxSize.x, random.Range(-0.5f, 0.5f) * shape.boxSize.y,
              random.Range(-0.5f, 0.5f) * shape.boxSize.z);
    return {p, Vector3(0.0f, 0.0f, 1.0f)};
}

}  // namespace

ShapeSample SampleShape(const ParticleShapeModule& shape, ParticleRandom& random) {
    if (!shape.enabled) return {};
    ShapeSample s;
    switch (shape.shapeType) {
        case ParticleShapeType::Sphere: s = Ball(shape, random, false); break;
        case ParticleShapeType::Hemisphere: s = Ball(shape, random, true); break;
        case ParticleShapeType::Cone: s = Cone(shape, random); break;
        case ParticleShapeType::Box: s = Box(shape, random); break;
    }
    if (shape.randomDirectionAmount > 0.0f) {
        Vector3 mixed = s.direction + (random.OnUnitSphere() - s.direction) * Clamp01(shape.randomDirectionAmount);
        float len = glm::length(mixed);
        s.direction = len > 1e-5f ? mixed / len : random.OnUnitSphere();
    }
    if (shape.rotation != Vector3(0.0f)) {
        Quaternion q = EulerToQuaternion(shape.rotation);
        s.position = q * s.position;
        s.direction = q * s.direction;
    }
    s.position += shape.position;
    return s;
}

}  // namespace Engine
