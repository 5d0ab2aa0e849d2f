/*
 * Slice maps a world plane into the object's space, has SliceMesh cut the mesh, and wraps both
 * parts in a SlicedHull with the cross-section material. Scene objects come later, when a caller
 * asks the SlicedHull for a lower or upper hull; both requests go through CreateHull, which builds
 * the material list afresh from the object passed in. The cap index settled in Slice decides
 * whether that list gets an extra entry.
 */
#include "platform/slicing/MeshSlicer.h"

#include "platform/base/Log.h"
#include "platform/geometry/Mesh.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"

#include <algorithm>

namespace Engine {

SlicedHull::SlicedHull(MeshSlice slice, std::shared_ptr<Material> crossSectionMaterial)
    : _slice(std::move(slice)), _crossSection(std::move(crossSectionMaterial)) {}

std::shared_ptr<GameObject> SlicedHull::CreateLowerHull(const GameObject& source,
                                                        std::shared_ptr<Material> crossSectionMaterial) const {
    return CreateHull(source, _slice.lower, "Lower_Hull", std::move(crossSectionMaterial));
}

std::shared_ptr<GameObject> SlicedHull::CreateUpperHull(const GameObject& source,
                                                        std::shared_ptr<Material> crossSectionMaterial) const {
    return CreateHull(source, _slice.upper, "Upper_Hull", std::move(crossSectionMaterial));
}

std::shared_ptr<GameObject> SlicedHull::CreateHull(const GameObject& source, const std::shared_ptr<Mesh>& mesh,
                                                   const char* name,
                                                   std::shared_ptr<Material> crossSectionMaterial) const {
    // Without a renderer the list starts empty; a cap appended as sub-mesh 2 then gets two null
    // entries in front of its own material.
    std::vector<std::shared_ptr<Material>> materials;
    if (auto renderer = source.GetComponent<Renderer>()) materials = renderer->SharedMaterials();
    if (_slice.capAppended) {
        // The cap sub-mesh follows the source's sub-meshes; keep the list aligned with them.
        materials.resize(static_cast<size_t>(_slice.capSubMesh));
        materials.push_back(crossSectionMaterial ? std::move(crossSectionMaterial) : _crossSection);
    }

    auto hull = GameObject::Create(name);
    hull->AddComponent<MeshFilter>()->mesh = mesh;
    hull->AddComponent<MeshRenderer>()->SetSharedMaterials(std::move(materials));
    const Transform& from = source.GetTransform();
    Transform& to = hull->GetTransform();
    // The parts' vertices stay in the source mesh's space, so equal local transforms line hull and
    // source up when both have the same parent.
    to.SetLocalPosition(from.LocalPosition());
    to.SetLocalRotation(from.LocalRotation());
    to.SetLocalScale(from.LocalScale());
    return hull;
}

// The transpose keeps the normal perpendicular to the plane under non-uniform scale. With x scaled
// by 2, the world plane x = 4 gives local point x = 2 and normal (2, 0, 0), normalised to (1, 0,
// 0), so the distance is -2. A zero normal stays zero, which SliceMesh refuses.
Plane MeshSlicer::ToLocalPlane(const Transform& transform, const Vector3& point, const Vector3& normal) {
    Vector3 localPoint = transform.InverseTransformPoint(point);
    glm::mat3 toWorld(transform.LocalToWorldMatrix());
    Vector3 localNormal = glm::transpose(toWorld) * normal;
    float length = glm::length(localNormal);
    if (length > 0.0f) localNormal /= length;
    return Plane(localNormal, -glm::dot(localNormal, localPoint));
}

std::shared_ptr<SlicedHull> MeshSlicer::Slice(const GameObject& object, const Vector3& point, const Vector3& normal,
                                              const TextureRegion& region,
                                              std::shared_ptr<Material> crossSectionMaterial) {
    auto filter = object.GetComponent<MeshFilter>();
    if (!filter || !filter->mesh) {
        Log::Warning("MeshSlicer: \"{}\" has no mesh to cut", object.Name());
        return nullptr;
    }
    auto renderer = object.GetComponent<MeshRenderer>();
    if (!renderer) {
        Log::Warning("MeshSlicer: \"{}\" has no mesh renderer", object.Name());
        return nullptr;
    }
    const Mesh& mesh = *filter->mesh;
    const auto& materials = renderer->SharedMaterials();
    // Equal counts make a position in the material list a valid sub-mesh index, which the search
    // for the cap's sub-mesh relies on.
    if (static_cast<int>(materials.size()) != mesh.SubMeshCount()) {
        Log::Warning("MeshSlicer: \"{}\" has {} materials for {} sub-meshes", object.Name(), materials.size(),
                     mesh.SubMeshCount());
        return nullptr;
    }

    // -1 makes SliceMesh append the cap. With materials {A, B}, B puts the cap in sub-mesh 1,
    // while C leaves -1 and the cap becomes sub-mesh 2. A material listed twice resolves to its
    // first place.
    int capSubMesh = -1;
    if (crossSectionMaterial) {
        auto it = std::find(materials.begin(), materials.end(), crossSectionMaterial);
        if (it != materials.end()) capSubMesh = static_cast<int>(it - materials.begin());
    }
    Plane local = ToLocalPlane(object.GetTransform(), point, normal);
    std::optional<MeshSlice> slice = SliceMesh(mesh, local, region, capSubMesh);
    if (!slice) return nullptr;
    return std::make_shared<SlicedHull>(std::move(*slice), std::move(crossSectionMaterial));
}

}  // namespace Engine
