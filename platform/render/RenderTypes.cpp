/*
 * Describes the render assets, enums and components to the reflection registry, so that scene data
 * can name them and fill their fields. The scene and geometry types are registered first, since
 * the render types build on them, and the render types then follow as one module, each base ahead
 * of the types derived from it.
 */
#include "platform/render/RenderTypes.h"

#include "platform/geometry/GeometryTypes.h"
#include "platform/math/MathFields.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"
#include "platform/scene/SceneTypes.h"

namespace Engine {

void RegisterRenderTypes() {
    RegisterSceneTypes();
    RegisterGeometryTypes();  // Engine.Mesh and Engine.MeshFilter, which renderers draw
    TypeRegistry::Instance().RegisterModule("Engine.Render", [](TypeRegistry& r) {
        r.Register<Texture>("Engine.Texture").Base<Object>();
        r.Register<Texture2D>("Engine.Texture2D").Base<Texture>();
        r.Register<RenderTexture>("Engine.RenderTexture").Base<Texture>();
        r.Register<Shader>("Engine.Shader").Base<Object>();
        r.Register<Material>("Engine.Material").Base<Object>();

        // Scene files use these strings, so "SolidColor" is read as the value 1.
        r.RegisterEnum<CameraClearFlags>("Engine.CameraClearFlags", {{"Skybox", 0}, {"SolidColor", 1}, {"Depth", 2}, {"Nothing", 3}});
        r.RegisterEnum<LightType>("Engine.LightType", {{"Directional", 0}});

        auto camera = RegisterComponent<Camera>(r, "Engine.Camera").Base<Component>();
        // The field names are keys in scene files; renaming one breaks the scenes that use it,
        // while the C++ member can change freely.
        camera.Field("clearFlags", &Camera::clearFlags);
        camera.Field("backgroundColor", &Camera::backgroundColor);
        camera.Field("cullingMask", &Camera::cullingMask)
            .Field("orthographic", &Camera::orthographic)
            .Field("orthographicSize", &Camera::orthographicSize)
            .Field("fieldOfView", &Camera::fieldOfView)
            .Field("nearClipPlane", &Camera::nearClipPlane)
            .Field("farClipPlane", &Camera::farClipPlane)
            .Field("depth", &Camera::depth)
            .Field("targetTexture", &Camera::targetTexture);

        // The key "materials" fills the shared list, so loading a scene makes no private copies;
        // those appear on the first call of Renderer::Materials.
        RegisterComponent<Renderer>(r, "Engine.Renderer").Base<Component>().Field("materials", &Renderer::sharedMaterials);
        // Adds no fields of its own: the materials come from the base, and the mesh from the
        // MeshFilter beside it.
        RegisterComponent<MeshRenderer>(r, "Engine.MeshRenderer").Base<Renderer>();

        auto light = RegisterComponent<Light>(r, "Engine.Light").Base<Component>();
        light.Field("type", &Light::type);
        light.Field("color", &Light::color);
        light.Field("intensity", &Light::intensity);
    });
}

}  // namespace Engine
