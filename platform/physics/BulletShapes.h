#pragma once
// Private to platform_physics: building collision-library shapes from collider shapes. This is
// the only header that names the collision library; nothing outside this folder includes it.
#include "platform/physics/Colliders.h"

#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

namespace Engine::PhysicsDetail {

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }

// Margins: the library rounds convex shapes by their margin. Boxes keep their outer size (the
// margin is taken from inside, so corners are rounded by it: keep it small); hulls grow by it.
inline constexpr float kBoxMarginMax = 0.01f;
inline constexpr float kHullMargin = 0.001f;

// One built shape and everything it points into. Primitive shapes have the world scale baked in
// (rebuilt when it changes); mesh shapes are scaled in place by ApplyScale.
struct BuiltShape {
    ColliderShape::Kind kind = ColliderShape::Kind::None;
    std::unique_ptr<btCollisionShape> shape;  // what the collision object uses; null: no shape
    // Mesh data the triangle shape refers to (must outlive it).
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::unique_ptr<btBvhTriangleMeshShape> unscaledMesh;  // child of the scaled triangle shape

    bool IsConcave() const { return kind == ColliderShape::Kind::ConcaveMesh; }
    bool IsPrimitive() const {
        return kind == ColliderShape::Kind::Box || kind == ColliderShape::Kind::Sphere ||
               kind == ColliderShape::Kind::Capsule;
    }
};

// `scale`: per-axis world scale of the collider's transform (positive lengths for primitives,
// signed for meshes).
std::unique_ptr<BuiltShape> BuildShape(const ColliderShape& desc, const Vector3& scale);
// Rescales a mesh shape (no effect on primitives).
void ApplyScale(BuiltShape& built, const Vector3& scale);

}  // namespace Engine::PhysicsDetail
