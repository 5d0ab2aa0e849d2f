#pragma once
// Render assets in the resource folders ("<content>/Resources"), named by path without
// extension, as scene references {"asset": "RenderTest/Checker"} name them. The expected type
// picks the file:
//   Engine.Mesh           <path>.obj, or "Primitives/Cube" (Sphere, Capsule, Cylinder, Plane, Quad)
//   Engine.Texture2D      <path>.png
//   Engine.RenderTexture  <path>.rendertexture
//   Engine.Texture        .png, else .rendertexture
//   Engine.Material       <path>.material
//   Engine.Shader         the shader of that name (content/shaders)
// Each asset is loaded once and shared.
//
// Material file (JSON):
//   {"shader": "Lit/Diffuse", "renderQueue": 2000,
//    "floats": {"_Gain": 1}, "colors": {"_Color": [1, 0, 0, 1]}, "vectors": {"_V": [0, 0, 0, 0]},
//    "textures": {"_MainTex": "RenderTest/Checker"},          (resource paths of textures)
//    "textureScale": {"_MainTex": [2, 2]}, "textureOffset": {"_MainTex": [0, 0]}}
// Render texture file (JSON):
//   {"width": 256, "height": 256, "depth": 16, "format": "RGBA8" | "RGBAFloat" | "RGHalf",
//    "colorSpace": "Default" | "Linear" | "sRGB", "wrapMode": "Clamp" | "Repeat" | "Mirror",
//    "filterMode": "Point" | "Bilinear" | "Trilinear"}
// Errors name the file and the member ("Red.material: colors._Color[3]: 1e+39 is out of range for
// a float"); numbers are finite and within their type's range; a shader or texture that cannot
// be loaded names the member that asked for it, then its own error with its file (a missing
// .shader, a PNG too large to load, ...).
#include "platform/base/Object.h"

#include <memory>
#include <string>

namespace Engine {

class Material;
class RenderTexture;
class TypeInfo;

namespace RenderResources {

// The asset, or null when `expected` is not a render type (or is null/Engine.Object and no
// render file of that path exists). Throws ContentError naming the file when the file of a
// render type is missing or bad.
std::shared_ptr<Object> Load(const std::string& path, const TypeInfo* expected);

// Read one file; throw ContentError naming the file and the field.
std::shared_ptr<Material> LoadMaterialFile(const std::string& file);
std::shared_ptr<RenderTexture> LoadRenderTextureFile(const std::string& file);

void ClearCache();

}  // namespace RenderResources
}  // namespace Engine
