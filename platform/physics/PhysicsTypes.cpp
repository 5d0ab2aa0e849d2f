#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/SceneTypes.h"

namespace Engine {

namespace {

// A field of three numbers, [x, y, z].
template <typename T>
void AddVector3Field(TypeBuilderT<T>& builder, const std::string& name, Vector3 T::*member) {
    FieldInfo f;
    f.name = name;
    f.typeName = "Engine.Vector3";
    f.kind = FieldKind::Vector;
    f.read = [member](void* instance, const nlohmann::json& j, ReadContext& ctx) {
        if (!j.is_array() || j.size() != 3) ctx.Fail("expected a vector [x, y, z]");
        Vector3 v;
        for (int i = 0; i < 3; ++i) {
            if (!j[static_cast<size_t>(i)].is_number()) ctx.Fail("expected numbers in the vector");
            v[i] = j[static_cast<size_t>(i)].get<float>();
        }
        static_cast<T*>(instance)->*member = v;
    };
    f.copy = [member](const void* s, void* d, CopyContext&) {
        static_cast<T*>(d)->*member = static_cast<const T*>(s)->*member;
    };
    builder.Info().fields.push_back(std::move(f));
}

}  // namespace

void RegisterPhysicsTypes() {
    RegisterSceneTypes();
    RegisterRenderTypes();  // Engine.Mesh, which mesh colliders refer to
    TypeRegistry::Instance().RegisterModule("Engine.Physics", [](TypeRegistry& r) {
        RegisterComponent<Collider>(r, "Engine.Collider").Base<Component>();

        auto box = RegisterComponent<BoxCollider>(r, "Engine.BoxCollider").Base<Collider>();
        AddVector3Field(box, "center", &BoxCollider::center);
        AddVector3Field(box, "size", &BoxCollider::size);

        auto sphere = RegisterComponent<SphereCollider>(r, "Engine.SphereCollider").Base<Collider>();
        AddVector3Field(sphere, "center", &SphereCollider::center);
        sphere.Field("radius", &SphereCollider::radius);

        auto capsule = RegisterComponent<CapsuleCollider>(r, "Engine.CapsuleCollider").Base<Collider>();
        AddVector3Field(capsule, "center", &CapsuleCollider::center);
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
