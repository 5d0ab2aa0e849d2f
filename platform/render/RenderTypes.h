#pragma once
// Registration of the render layer's types with the reflection registry, so scenes and templates
// can create, load and copy them:
//   assets      Engine.Texture, Engine.Texture2D, Engine.RenderTexture, Engine.Material,
//               Engine.Shader
//   components  Engine.Camera, Engine.Renderer, Engine.MeshRenderer, Engine.Light
//   and, through RegisterGeometryTypes, Engine.Mesh and Engine.MeshFilter (GeometryTypes.h)
//   enums       Engine.CameraClearFlags, Engine.LightType
//
// Scene JSON of the components (field names as in the classes):
//   {"type": "Engine.Camera", "fields": {"clearFlags": "SolidColor", "backgroundColor": [r, g, b, a],
//     "cullingMask": -1, "orthographic": false, "orthographicSize": 5, "fieldOfView": 60,
//     "nearClipPlane": 0.3, "farClipPlane": 1000, "depth": 0, "targetTexture": {"asset": "..."}}}
//   {"type": "Engine.MeshFilter", "fields": {"mesh": {"asset": "Primitives/Cube"}}}
//   {"type": "Engine.MeshRenderer", "fields": {"materials": [{"asset": "RenderTest/Red"}]}}
//   {"type": "Engine.Light", "fields": {"type": "Directional", "color": [1, 1, 1, 1], "intensity": 1}}
// Colours are [r, g, b] or [r, g, b, a] (alpha 1 when left out).
#include "platform/base/Reflection.h"
#include "platform/math/Color.h"

#include <string>

namespace Engine {

// Registers the types above once per process (after the scene and geometry types).
void RegisterRenderTypes();

}  // namespace Engine
