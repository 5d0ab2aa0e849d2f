/*
 * Registers the collider classes and Rigidbody with the type registry under their Engine names,
 * together with the fields that can be set by name. Scene and geometry types are registered first,
 * because the component registrations build on them and sharedMesh refers to a mesh.
 */
#include "platform/physics/Colliders.h"
#include "platform/geometry/GeometryTypes.h"
#include "platform/geometry/Mesh.h"
#include "platform/math/MathFields.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneTypes.h"

namespace Engine {

void RegisterPhysicsTypes() {
    RegisterSceneTypes();
    RegisterGeometryTypes();  // Engine.Mesh, which mesh colliders refer to
    TypeRegistry::Instance().RegisterModule("Engine.Physics", [](TypeRegistry& r) {
        // Comes before the concrete colliders, which name it as their base.
        RegisterComponent<Collider>(r, "Engine.Collider").Base<Component>();

        auto box = RegisterComponent<BoxCollider>(r, "Engine.BoxCollider").Base<Collider>();
        // These strings are the keys used in scene JSON, so renaming one breaks scenes that
        // already use it.
        box.Field("center", &BoxCollider::center);
        box.Field("size", &BoxCollider::size);

        auto sphere = RegisterComponent<SphereCollider>(r, "Engine.SphereCollider").Base<Collider>();
        sphere.Field("center", &SphereCollider::center);
        sphere.Field("radius", &SphereCollider::radius);

        auto capsule = RegisterComponent<CapsuleCollider>(r, "Engine.CapsuleCollider").Base<Collider>();
        capsule.Field("center", &CapsuleCollider::center);
        capsule.Field("radius", &CapsuleCollider::radius)
            .Field("height", &CapsuleCollider::height)
            .Field("direction", &CapsuleCollider::direction);

        RegisterComponent<MeshCollider>(r, "Engine.MeshCollider")
            .Base<Collider>()
            .Field("sharedMesh", &MeshCollider::sharedMesh)
            .Field("convex", &MeshCollider::convex);

        RegisterComponent<Rigidbody>(r, "Engine.Rigidbody").Base<Component>();
    });
}

}  // namespace Engine
