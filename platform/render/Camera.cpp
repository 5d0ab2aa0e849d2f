// Cameras and the drawing of one camera's view.
#include "platform/render/Camera.h"

#include "platform/base/Log.h"
#include "platform/geometry/Mesh.h"
#include "platform/render/Device.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace Engine {
namespace {

// Draws what one camera sees: active renderers are filtered by layer and frustum, expanded into
// one item per material, sorted, and drawn pass by pass into the camera's target. Render and
// RenderWithShader both end in RenderInternal, which holds the re-entry flag, binds and clears the
// target, then walks the sorted items. The matrices built here feed both the culling planes and
// the draw context, so a change to them moves what is culled and what is drawn together. Items
// hold plain pointers and own nothing, so renderers, meshes, materials and shaders must outlive
// the draw loop.
struct DrawItem {
    Renderer* renderer;
    Mesh* mesh;
    int subMesh;
    const Material* material;
    Shader* shader;
    int queue;
    float distance;  // squared, from the camera to the bounds' centre
    size_t order;    // for a stable sort
};

// Which shader draws `material` under a replacement rule; null to skip the object.
Shader* ShaderFor(const Material& material, Shader* replacement, const std::string& tag) {
    if (!replacement) return material.GetShader().get();
    if (tag.empty()) return replacement;
    // The tag is read from the material's own shader and must equal the replacement's value. With
    // "Opaque" on the material and "Transparent" on the replacement the result is null and the
    // item is skipped.
    const std::string value = material.GetShader()->Tag(tag);
    if (value.empty() || replacement->Tag(tag) != value) return nullptr;
    return replacement;
}

std::vector<DrawItem> CollectDraws(const Camera& camera, Shader* replacement, const std::string& tag) {
    std::vector<DrawItem> items;
    if (!Runtime::HasCurrent()) return items;
    const FrustumPlanes planes = camera.CalculateFrustumPlanes();
    const Vector3 eye = camera.GetTransform().Position();
    const std::uint32_t mask = camera.CullingMask();
    for (auto& renderer : Runtime::Current().FindComponents<Renderer>()) {
        if (!renderer->IsActiveAndEnabled()) continue;
        int layer = renderer->Layer();
        // The range check comes first because shifting by a negative count or by 32 and more is
        // undefined. With mask 5 (binary 101), layer 2 passes since 5 & 4 is not zero, and layer 1
        // is dropped since 5 & 2 is zero.
        if (layer < 0 || layer > 31 || !(mask & (1u << layer))) continue;
        auto mesh = renderer->DrawnMesh();
        if (!mesh || mesh->SubMeshCount() == 0) continue;
        Bounds bounds = renderer->WorldBounds();
        if (!TestPlanesAABB(planes, bounds)) continue;
        Vector3 d = bounds.center - eye;
        const auto& materials = renderer->SharedMaterials();
        for (size_t i = 0; i < materials.size(); ++i) {
            if (!materials[i]) continue;
            Shader* shader = ShaderFor(*materials[i], replacement, tag);
            if (!shader) continue;
            // Materials beyond the last submesh draw that submesh again: two submeshes with three
            // materials give 0, 1, 1. With fewer materials than submeshes, the remaining submeshes
            // get no item.
            int sub = std::min(static_cast<int>(i), mesh->SubMeshCount() - 1);
            items.push_back({renderer.get(), mesh.get(), sub, materials[i].get(), shader, materials[i]->RenderQueue(),
                             glm::dot(d, d), items.size()});
        }
    }
    // By queue; opaque queues front to back, later queues back to front.
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        // The queue decides first, so the distance rule below compares items of one queue only and
        // may read either item's queue.
        if (a.queue != b.queue) return a.queue < b.queue;
        // Squared distances order the same way as real ones and need no square root. For 4 and 9,
        // an opaque queue draws 4 first and a later queue draws 9 first.
        if (a.distance != b.distance)
            return a.queue <= RenderQueue::LastOpaque ? a.distance < b.distance : a.distance > b.distance;
        // std::sort does not keep equal items in place; the unique insertion number does, so ties
        // cannot swap from frame to frame while the collection order holds.
        return a.order < b.order;
    });
    return items;
}

DrawContext ContextFor(const Camera& camera) {
    DrawContext c;
    c.view = camera.WorldToCameraMatrix();
    c.projection = camera.ProjectionMatrix();
    c.cameraPosition = camera.GetTransform().Position();
    c.ambient = RenderSettings::AmbientLight();
    // Without a main light, the light fields keep the defaults of DrawContext.
    if (auto light = Light::MainLight()) {
        c.lightDirection = light->DirectionToLight();
        // Intensity is folded into the colour: a channel of 0.5 at intensity 2 becomes 1.0. Alpha
        // stays 1 whatever the intensity.
        c.lightColor = Color(light->color.r * light->intensity, light->color.g * light->intensity,
                             light->color.b * light->intensity, 1.0f);
    }
    return c;
}

}  // namespace

int Camera::PixelWidth() const { return targetTexture ? targetTexture->Width() : Screen::Width(); }
int Camera::PixelHeight() const { return targetTexture ? targetTexture->Height() : Screen::Height(); }

float Camera::Aspect() const {
    if (_aspect > 0.0f) return _aspect;
    // The casts prevent integer division: 1920 by 1080 gives about 1.78 instead of 1.
    return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Transform& t = GetTransform();
    Matrix4x4 cameraToWorld = TRS(t.Position(), t.Rotation(), Vector3(1.0f));
    // The flip is applied after the inverse, in camera space: a point 5 units ahead of the camera
    // has z = 5 there and ends at z = -5.
    return glm::scale(Matrix4x4(1.0f), Vector3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
}

Matrix4x4 Camera::ProjectionMatrix() const {
    float aspect = Aspect();
    // With size 5 and aspect 2 the view spans -10 to 10 across and -5 to 5 up.
    if (orthographic)
        return glm::ortho(-orthographicSize * aspect, orthographicSize * aspect, -orthographicSize, orthographicSize,
                          nearClipPlane, farClipPlane);
    return glm::perspective(glm::radians(fieldOfView), aspect, nearClipPlane, farClipPlane);
}

FrustumPlanes Camera::CalculateFrustumPlanes() const {
    // The matrix goes from world to clip space, so the planes come out in world space and can be
    // tested against world bounds directly.
    return Engine::CalculateFrustumPlanes(ProjectionMatrix() * WorldToCameraMatrix());
}

void Camera::Render() { RenderInternal(nullptr, ""); }

void Camera::RenderWithShader(const std::shared_ptr<Shader>& shader, const std::string& replacementTag) {
    if (!shader) {
        Log::Error("Camera \"{}\": RenderWithShader needs a shader", Owner().Name());
        return;
    }
    RenderInternal(shader.get(), replacementTag);
}

void Camera::RenderInternal(Shader* replacement, const std::string& tag) {
    if (_rendering) {
        Log::Error("Camera \"{}\" is rendering already and cannot be asked to render", Owner().Name());
        return;
    }
    Device* device = Device::Current();
    if (!device) return;
    _rendering = true;
    // The flag is already set here, so a nested request for this same camera stops at the check
    // above.
    ActiveTarget target = RenderTexture::BindTarget(targetTexture);
    if (target.bound) {
        // With Nothing, neither branch runs and the target keeps its earlier colour and depth.
        if (clearFlags == CameraClearFlags::SolidColor || clearFlags == CameraClearFlags::Skybox)
            device->Clear(true, backgroundColor, true);
        else if (clearFlags == CameraClearFlags::Depth)
            device->Clear(false, backgroundColor, true);
        DrawContext context = ContextFor(*this);
        for (const DrawItem& item : CollectDraws(*this, replacement, tag)) {
            Matrix4x4 world = item.renderer->GetTransform().LocalToWorldMatrix();
            for (int pass = 0; pass < item.shader->PassCount(); ++pass)
                Graphics::DrawMesh(*item.mesh, item.subMesh, *item.material, *item.shader, pass, world, context);
        }
        if (targetTexture) targetTexture->OnRenderedInto();
    }
    // Runs even when the target could not be bound, so later drawing goes to the active target and
    // not to this camera's.
    RenderTexture::BindActiveTarget();
    _rendering = false;
}

std::shared_ptr<Camera> Camera::Main() {
    // AllCameras is sorted by depth, so among several tagged cameras the one with the lowest depth
    // is returned.
    for (auto& camera : AllCameras())
        if (camera->CompareTag("MainCamera")) return camera;
    return nullptr;
}

std::vector<std::shared_ptr<Camera>> Camera::AllCameras() {
    std::vector<std::shared_ptr<Camera>> cameras;
    if (!Runtime::HasCurrent()) return cameras;
    for (auto& camera : Runtime::Current().FindComponents<Camera>())
        if (camera->IsActiveAndEnabled()) cameras.push_back(camera);
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const std::shared_ptr<Camera>& a, const std::shared_ptr<Camera>& b) { return a->depth < b->depth; });
    return cameras;
}

}  // namespace Engine
