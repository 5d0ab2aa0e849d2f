/*
 * Gives renderers their material lists and world bounds, and finds the mesh through the MeshFilter
 * on the same object. It also holds the Light methods that give the direction to a light and pick
 * the main one.
 */
#include "platform/render/Renderer.h"

#include "platform/geometry/Mesh.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

#include <algorithm>

namespace Engine {

std::shared_ptr<Material> Renderer::SharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(material));
    else sharedMaterials.front() = std::move(material);
}

std::vector<std::shared_ptr<Material>> Renderer::Materials() {
    for (auto& m : sharedMaterials) {
        // Copies are recognised by address. Empty slots stay empty, and a material used in two
        // slots is copied once for each, so the slots can then differ.
        if (!m || std::find(_instances.begin(), _instances.end(), m.get()) != _instances.end()) continue;
        m = std::make_shared<Material>(*m, true);
        _instances.push_back(m.get());
    }
    // The caller gets a copy of the list: changing a material shows on this renderer, but
    // replacing an entry needs SetMaterials.
    return sharedMaterials;
}

std::shared_ptr<Material> Renderer::GetMaterial() {
    auto list = Materials();
    return list.empty() ? nullptr : list.front();
}

Bounds Renderer::WorldBounds() const {
    const Transform& t = GetTransform();
    auto mesh = DrawnMesh();
    if (!mesh) {
        Bounds b;
        b.center = t.Position();
        return b;
    }
    return TransformBounds(t.LocalToWorldMatrix(), mesh->LocalBounds());
}

int Renderer::Layer() const { return Owner().Layer(); }

std::shared_ptr<Mesh> MeshRenderer::DrawnMesh() const {
    auto filter = GetComponent<MeshFilter>();
    return filter ? filter->mesh : nullptr;
}

Vector3 Light::DirectionToLight() const { return -GetTransform().Forward(); }

std::shared_ptr<Light> Light::MainLight() {
    if (!Runtime::HasCurrent()) return nullptr;
    // The first active light found wins; brightness plays no part.
    for (auto& light : Runtime::Current().FindComponents<Light>())
        if (light->IsActiveAndEnabled()) return light;
    return nullptr;
}

}  // namespace Engine
