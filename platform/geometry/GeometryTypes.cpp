/*
 * Makes meshes and mesh filters known to the reflection registry under their string names, after
 * the scene types, and exposes the filter's mesh as a field.
 */
#include "platform/geometry/GeometryTypes.h"

#include "platform/geometry/Mesh.h"
#include "platform/geometry/MeshFilter.h"
#include "platform/scene/SceneTypes.h"

namespace Engine {

void RegisterGeometryTypes() {
    RegisterSceneTypes();
    TypeRegistry::Instance().RegisterModule("Engine.Geometry", [](TypeRegistry& r) {
        r.Register<Mesh>("Engine.Mesh").Base<Object>();
        RegisterComponent<MeshFilter>(r, "Engine.MeshFilter").Base<Component>().Field("mesh", &MeshFilter::mesh);
    });
}

}  // namespace Engine
