#pragma once
// Registration of the geometry types with the reflection registry (module "Engine.Geometry"):
//   assets      Engine.Mesh (built-in "Primitives/<Shape>" meshes and .obj files; the render
//               layer's content loader resolves them)
//   components  Engine.MeshFilter
//
// Scene JSON: {"type": "Engine.MeshFilter", "fields": {"mesh": {"asset": "Primitives/Cube"}}}
namespace Engine {

// Registers the types above once per process (after the scene layer's own types).
void RegisterGeometryTypes();

}  // namespace Engine
