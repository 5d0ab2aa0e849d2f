/*
 * Turns a ColliderShape description into collision-library shapes. BuildShape chooses by kind:
 * primitives get the world scale multiplied into their dimensions, while mesh kinds are built from
 * unscaled vertices and carry the scale as local scaling. That split is why ApplyScale can rescale
 * a mesh shape in place but leaves primitives alone. The description's centre is not applied here,
 * so placing the shape is up to the caller. Where no geometry can be built, the returned object
 * holds a null shape.
 */
#include "platform/physics/BulletShapes.h"

#include "platform/geometry/Mesh.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>

namespace Engine::PhysicsDetail {

namespace {

std::unique_ptr<btCollisionShape> MakeBox(const Vector3& size, const Vector3& scale) {
    Vector3 half = size * scale * 0.5f;
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // The margin is a tenth of the smallest half extent, capped at kBoxMarginMax: half extents
    // (0.5, 0.5, 0.02) give 0.002, while a unit cube gets 0.01.
    float smallest = std::min({half.x, half.y, half.z});
    // setMargin keeps the outer half extents and moves the margin inside.
    box->setMargin(std::min(kBoxMarginMax, 0.1f * smallest));
    return box;
}

std::unique_ptr<btCollisionShape> MakeSphere(float radius, const Vector3& scale) {
    return std::make_unique<btSphereShape>(radius * std::max({scale.x, scale.y, scale.z}));
}

std::unique_ptr<btCollisionShape> MakeCapsule(float radius, float height, int direction, const Vector3& scale) {
    // `direction` must be 0 to 2, because it indexes the scale. With scale (2, 3, 1), radius 0.5,
    // height 2 and direction 1, r is 0.5 * 2 = 1 and the centre distance is 2 * 3 - 2 * 1 = 4.
    float axisScale = scale[direction];
    float otherScale = std::max(scale[(direction + 1) % 3], scale[(direction + 2) % 3]);
    float r = radius * otherScale;
    // The library's capsule height is the distance between the caps' centres.
    float between = std::max(height * axisScale - 2.0f * r, 0.0f);
    switch (direction) {
        case 0: return std::make_unique<btCapsuleShapeX>(r, between);
        case 2: return std::make_unique<btCapsuleShapeZ>(r, between);
        default: return std::make_unique<btCapsuleShape>(r, between);
    }
}

// Reads positions[0] untested, so the mesh needs at least one vertex; BuildShape checks that
// first.
void BuildHull(BuiltShape& built, const Mesh& mesh, const Vector3& scale) {
    const auto& positions = mesh.Vertices();
    btConvexHullComputer hull;
    // Vector3 is three packed floats.
    hull.compute(&positions[0].x, static_cast<int>(sizeof(Vector3)), static_cast<int>(positions.size()), 0.0f, 0.0f);
    auto shape = std::make_unique<btConvexHullShape>();
    if (hull.vertices.size() > 0) {
        // `false` puts off the local box per point; the scaling call after the loop computes it
        // once.
        for (int i = 0; i < hull.vertices.size(); ++i) shape->addPoint(hull.vertices[i], false);
    } else {
        // All points alike (or too few for a hull): a point shape at the first vertex.
        shape->addPoint(ToBt(positions[0]), false);
    }
    shape->setMargin(kHullMargin);
    shape->setLocalScaling(ToBt(scale));  // also recomputes the local box
    built.shape = std::move(shape);
}

void BuildTriangles(BuiltShape& built, const Mesh& mesh, const Vector3& scale) {
    std::vector<std::uint32_t> all = mesh.AllTriangles();
    if (all.size() < 3) return;  // no triangles: nothing to collide with
    const auto& positions = mesh.Vertices();
    // The library's index array refers to this memory instead of copying it, so both vectors must
    // stay unchanged once it is created.
    built.vertices.reserve(positions.size() * 3);
    for (const Vector3& p : positions) {
        built.vertices.push_back(p.x);
        built.vertices.push_back(p.y);
        built.vertices.push_back(p.z);
    }
    built.indices.assign(all.begin(), all.end());
    built.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(built.indices.size() / 3), built.indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(positions.size()), built.vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    // The tree is built over unscaled triangles and the scaled shape only wraps it, so a new scale
    // needs no new tree.
    built.unscaledMesh = std::make_unique<btBvhTriangleMeshShape>(built.meshInterface.get(), true, true);
    built.shape = std::make_unique<btScaledBvhTriangleMeshShape>(built.unscaledMesh.get(), ToBt(scale));
}

bool AllFinite(const Mesh& mesh) {
    for (const Vector3& p : mesh.Vertices())
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    return true;
}

}  // namespace

std::unique_ptr<BuiltShape> BuildShape(const ColliderShape& desc, const Vector3& scale) {
    auto built = std::make_unique<BuiltShape>();
    // Set before the switch, so a mesh kind keeps its kind even when its shape stays null;
    // ApplyScale therefore tests both.
    built->kind = desc.kind;
    switch (desc.kind) {
        case ColliderShape::Kind::Box: built->shape = MakeBox(desc.size, scale); break;
        case ColliderShape::Kind::Sphere: built->shape = MakeSphere(desc.radius, scale); break;
        case ColliderShape::Kind::Capsule:
            built->shape = MakeCapsule(desc.radius, desc.height, desc.direction, scale);
            break;
        case ColliderShape::Kind::ConvexMesh:
            if (desc.mesh && desc.mesh->VertexCount() > 0 && AllFinite(*desc.mesh)) BuildHull(*built, *desc.mesh, scale);
            break;
        case ColliderShape::Kind::ConcaveMesh:
            if (desc.mesh && desc.mesh->VertexCount() > 0 && AllFinite(*desc.mesh)) BuildTriangles(*built, *desc.mesh, scale);
            break;
        case ColliderShape::Kind::None: break;
    }
    return built;
}

// The new scale replaces the earlier one instead of multiplying it, so pass the full world scale.
void ApplyScale(BuiltShape& built, const Vector3& scale) {
    if (built.IsPrimitive() || !built.shape) return;
    built.shape->setLocalScaling(ToBt(scale));
}

}  // namespace Engine::PhysicsDetail
