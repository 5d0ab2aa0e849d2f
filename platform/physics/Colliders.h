#pragma once
// Colliders: the shapes objects touch each other with. A collider takes part in the physics
// world while it is enabled and its object is active in the hierarchy; it follows its
// transform (position, rotation, scale) at every fixed step. Nothing is simulated: objects move
// only by their transforms, and the world reports which colliders touch (see PhysicsWorld.h for
// which pairs produce contacts).
//
// Shapes are given in the collider's local space (units of its object's transform):
//   BoxCollider      centre and full edge lengths
//   SphereCollider   centre and radius (scaled by the largest axis scale)
//   CapsuleCollider  centre, radius, total height (caps included) along the axis `direction`
//                    (0 = x, 1 = y, 2 = z); the radius scales with the larger of the other axes
//   MeshCollider     a mesh: its convex hull when `convex`, else its triangles (two-sided)
//
// Scene JSON (field names as in the classes):
//   {"type": "Engine.BoxCollider", "fields": {"center": [0, 0, 0], "size": [1, 1, 1]}}
//   {"type": "Engine.SphereCollider", "fields": {"center": [0, 0, 0], "radius": 0.5}}
//   {"type": "Engine.CapsuleCollider", "fields": {"center": [0, 0, 0], "radius": 0.5, "height": 2, "direction": 1}}
//   {"type": "Engine.MeshCollider", "fields": {"sharedMesh": {"asset": "Primitives/Cylinder"}, "convex": false}}
#include "platform/math/Bounds.h"
#include "platform/scene/Component.h"

#include <memory>

namespace Engine {

class Mesh;
class Rigidbody;
class PhysicsWorld;

// The shape a collider asks the physics world for, in its local space before scaling.
struct ColliderShape {
    enum class Kind { None, Box, Sphere, Capsule, ConvexMesh, ConcaveMesh };
    Kind kind = Kind::None;
    Vector3 center{0.0f};
    Vector3 size{0.0f};      // box: full edge lengths
    float radius = 0.0f;     // sphere, capsule
    float height = 0.0f;     // capsule, caps included
    int direction = 1;       // capsule axis
    std::shared_ptr<Mesh> mesh;  // mesh kinds

    bool operator==(const ColliderShape& o) const {
        return kind == o.kind && center == o.center && size == o.size && radius == o.radius && height == o.height &&
               direction == o.direction && mesh == o.mesh;
    }
};

class Collider : public Component {
public:
    ~Collider() override;

    // The world-space axis-aligned box around the collider with its transform applied. Empty
    // (centre and size zero) while the collider is disabled, its object inactive or not part
    // of the running scene, or it has no shape (a mesh collider without a mesh).
    Bounds WorldBounds() const;

    // The rigid body this collider belongs to: the nearest Rigidbody on its object or an
    // ancestor; null for a static collider.
    std::shared_ptr<Rigidbody> AttachedRigidbody() const;

    virtual ColliderShape Shape() const = 0;

    // Joining and leaving the physics world of the current runtime.
    void OnEnable() override;
    void OnDisable() override;

protected:
    // The world-space box of the shape for a transform with this local-to-world matrix.
    virtual Bounds ComputeWorldBounds(const Matrix4x4& localToWorld) const = 0;

private:
    friend class PhysicsWorld;
    mutable std::weak_ptr<PhysicsWorld> _world;  // the world this collider is in, while it is in one
};

class BoxCollider : public Collider {
public:
    Vector3 center{0.0f};
    Vector3 size{1.0f};

    ColliderShape Shape() const override;

protected:
    Bounds ComputeWorldBounds(const Matrix4x4& localToWorld) const override;
};

class SphereCollider : public Collider {
public:
    Vector3 center{0.0f};
    float radius = 0.5f;

    ColliderShape Shape() const override;

protected:
    Bounds ComputeWorldBounds(const Matrix4x4& localToWorld) const override;
};

class CapsuleCollider : public Collider {
public:
    Vector3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    ColliderShape Shape() const override;

protected:
    Bounds ComputeWorldBounds(const Matrix4x4& localToWorld) const override;
};

class MeshCollider : public Collider {
public:
    // The mesh to collide with. When it is left empty, the collider uses the mesh of the
    // MeshFilter on its object (so adding a mesh collider to a drawn object just works). The
    // shape is rebuilt when another mesh is assigned or `convex` changes; changing the vertices
    // of the assigned mesh in place needs a reassignment to take effect.
    std::shared_ptr<Mesh> sharedMesh;
    bool convex = false;

    bool Convex() const { return convex; }
    void SetConvex(bool value) { convex = value; }
    // The mesh in use: sharedMesh, else the object's MeshFilter mesh, else null.
    std::shared_ptr<Mesh> UsedMesh() const;

    ColliderShape Shape() const override;

protected:
    Bounds ComputeWorldBounds(const Matrix4x4& localToWorld) const override;
};

// Registers Engine.Collider, the collider classes and Engine.Rigidbody (once per process; also
// the geometry types, for Engine.Mesh).
void RegisterPhysicsTypes();

}  // namespace Engine
