/*
 * Describes colliders in local space for the physics world and computes their world-space boxes
 * straight from the transform matrix. Shape returns unscaled values, and ComputeWorldBounds
 * applies the matrix to the same fields, so both have to treat negative or out-of-range values
 * alike. OnEnable hands the collider to the runtime's PhysicsWorld; OnDisable and the destructor
 * take it out through the weak `_world`. Rigidbody's collider search and the accessors of the
 * Collision record are defined here too.
 */
#include "platform/physics/Colliders.h"

#include "platform/geometry/Mesh.h"
#include "platform/geometry/MeshFilter.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// Length of the matrix's column `axis` (the world length of a local unit along that axis).
float AxisScale(const Matrix4x4& m, int axis) { return glm::length(Vector3(m[axis])); }

Vector3 TransformPoint(const Matrix4x4& m, const Vector3& p) { return Vector3(m * Vector4(p, 1.0f)); }

Bounds SphereBox(const Vector3& center, float radius) { return Bounds(center, Vector3(2.0f * radius)); }

}  // namespace

// ---------------------------------------------------------------- Collider

Collider::~Collider() {
    // A world destroyed before the collider fails the lock and is skipped. Remove takes a plain
    // reference, since shared_from_this cannot be used during destruction.
    if (auto world = _world.lock()) world->Remove(*this);
}

Bounds Collider::WorldBounds() const {
    if (!IsActiveAndEnabled()) return Bounds();
    return ComputeWorldBounds(GetTransform().LocalToWorldMatrix());
}

std::shared_ptr<Rigidbody> Collider::AttachedRigidbody() const {
    if (!IsAlive()) return nullptr;
    // Looked up anew on each call, so the answer follows changes of parent.
    return GetGameObject()->GetComponentInParent<Rigidbody>();
}

void Collider::OnEnable() {
    Runtime* runtime = GetRuntime();
    // Without a runtime or a PhysicsWorld in it the collider joins nothing, and nothing here
    // retries until OnEnable runs again.
    if (auto* world = runtime ? runtime->Find<PhysicsWorld>() : nullptr)
        world->Add(std::static_pointer_cast<Collider>(shared_from_this()));
}

void Collider::OnDisable() {
    if (auto world = _world.lock()) world->Remove(*this);
}

// ---------------------------------------------------------------- primitives

ColliderShape BoxCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center;
    s.size = glm::abs(size);
    return s;
}

Bounds BoxCollider::ComputeWorldBounds(const Matrix4x4& m) const {
    Vector3 half = glm::abs(size) * 0.5f;
    Vector3 extents(0.0f);
    // Sums how far each half edge reaches along the world axes. A unit cube turned 45 degrees
    // about y gets 0.5 * 0.707 twice in x and z, so its extents are about (0.707, 0.5, 0.707).
    for (int axis = 0; axis < 3; ++axis) extents += glm::abs(Vector3(m[axis])) * half[axis];
    Bounds b;
    b.center = TransformPoint(m, center);
    b.extents = extents;
    return b;
}

ColliderShape SphereCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center;
    s.radius = std::fabs(radius);
    return s;
}

Bounds SphereCollider::ComputeWorldBounds(const Matrix4x4& m) const {
    // The same largest-axis rule as MakeSphere, which keeps this box in step with the shape that
    // collides.
    float scale = std::max({AxisScale(m, 0), AxisScale(m, 1), AxisScale(m, 2)});
    return SphereBox(TransformPoint(m, center), std::fabs(radius) * scale);
}

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = std::fabs(radius);
    s.height = std::fabs(height);
    // Clamped because the value later indexes a scale component: -1 becomes 0 and 5 becomes 2.
    s.direction = std::clamp(direction, 0, 2);
    return s;
}

Bounds CapsuleCollider::ComputeWorldBounds(const Matrix4x4& m) const {
    int axis = std::clamp(direction, 0, 2);
    float axisScale = AxisScale(m, axis);
    float otherScale = std::max(AxisScale(m, (axis + 1) % 3), AxisScale(m, (axis + 2) % 3));
    float r = std::fabs(radius) * otherScale;
    // The caps' centres lie half the height minus the radius from the centre (never less than 0).
    float segmentHalf = std::max(std::fabs(height) * axisScale * 0.5f - r, 0.0f);
    // A zero-length axis would divide by zero; segmentHalf is 0 in that case as well, so the zero
    // direction loses nothing.
    Vector3 dir = axisScale > 0.0f ? Vector3(m[axis]) / axisScale : Vector3(0.0f);
    Vector3 c = TransformPoint(m, center);
    // Boxes the two cap centres, then grows by r on every side. Unscaled and upright with radius
    // 0.5 and height 2, segmentHalf is 0.5 and the extents come to (0.5, 1, 0.5).
    Bounds b = Bounds::FromMinMax(glm::min(c - dir * segmentHalf, c + dir * segmentHalf),
                                  glm::max(c - dir * segmentHalf, c + dir * segmentHalf));
    b.extents += Vector3(r);
    return b;
}

// ---------------------------------------------------------------- mesh

std::shared_ptr<Mesh> MeshCollider::UsedMesh() const {
    if (sharedMesh) return sharedMesh;
    if (!IsAlive()) return nullptr;
    try {
        if (auto filter = GetComponent<MeshFilter>()) return filter->mesh;
    } catch (const MissingReferenceError&) {
        // The object is gone; there is nothing to take the mesh from.
    }
    return nullptr;
}

ColliderShape MeshCollider::Shape() const {
    ColliderShape s;
    s.mesh = UsedMesh();
    // A mesh without vertices is reported as kind None with the pointer dropped, so the
    // description compares equal to that of a collider with no mesh at all.
    if (s.mesh && s.mesh->VertexCount() > 0)
        s.kind = convex ? ColliderShape::Kind::ConvexMesh : ColliderShape::Kind::ConcaveMesh;
    else
        s.mesh.reset();
    return s;
}

Bounds MeshCollider::ComputeWorldBounds(const Matrix4x4& m) const {
    // The box of the transformed vertices: exact for the triangles and for their convex hull
    // alike (the hull's corners are mesh vertices).
    std::shared_ptr<Mesh> mesh = UsedMesh();
    if (!mesh || mesh->VertexCount() == 0) return Bounds();
    const auto& vertices = mesh->Vertices();
    // Starting from the first vertex instead of zero keeps the origin out of the box when the mesh
    // does not reach it.
    Vector3 lo = TransformPoint(m, vertices[0]), hi = lo;
    for (const Vector3& v : vertices) {
        Vector3 p = TransformPoint(m, v);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Bounds::FromMinMax(lo, hi);
}

// ---------------------------------------------------------------- Rigidbody, Collision

std::vector<std::shared_ptr<Collider>> Rigidbody::Colliders() const {
    std::vector<std::shared_ptr<Collider>> out;
    if (!IsAlive()) return out;
    // The search also finds colliders below a nested Rigidbody; comparing the nearest body leaves
    // those to that one.
    for (auto& c : GetGameObject()->GetComponentsInChildren<Collider>(true))
        if (c->AttachedRigidbody().get() == this) out.push_back(c);
    return out;
}

const ContactPoint& Collision::GetContact(int index) const {
    // Tested while still signed, since a cast would turn -1 into a huge index. With no contacts,
    // even index 0 throws.
    if (index < 0 || index >= ContactCount())
        throw IndexError("contact " + std::to_string(index) + " of " + std::to_string(ContactCount()));
    return contacts[static_cast<size_t>(index)];
}

const std::string& Collision::Tag() const {
    // Static because the function returns a reference, which has to outlive the call.
    static const std::string untagged = "Untagged";
    return gameObject ? gameObject->Tag() : untagged;
}

}  // namespace Engine
