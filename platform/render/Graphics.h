#pragma once
// Immediate drawing: blits between textures, drawing one mesh with one shader pass, and clearing
// the active target. All of it happens at once on the main thread; without a render device the
// calls do nothing.
#include "platform/math/Color.h"
#include "platform/math/Math.h"

#include <memory>
#include <string>

namespace Engine {

class Material;
class Mesh;
class RenderTexture;
class Shader;
class Texture;
class Texture2D;

// Per-view values the renderer gives every draw (see BuiltinUniform in Shader.h).
struct DrawContext {
    Matrix4x4 view{1.0f};
    Matrix4x4 projection{1.0f};
    Vector3 cameraPosition{0.0f};
    Vector3 lightDirection{0.0f, 0.0f, -1.0f};  // world direction towards the light
    Color lightColor{0.0f, 0.0f, 0.0f, 0.0f};   // colour x intensity; zero = no light
    Color ambient{0.0f, 0.0f, 0.0f, 0.0f};
};

namespace Graphics {

// Copies `source` over the whole of `dest` (null = the screen) with the plain copy shader; the
// destination becomes the active render target. Scale and offset apply to the source's texture
// coordinates.
void Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& dest);
void Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& dest, const Vector2& scale,
          const Vector2& offset);
// Draws `material` over the whole of `dest` (null = the screen) with `source` bound as its
// "_MainTex" (set on the material, replacing any value it had). Pass -1 draws every pass in
// order, else only that pass. The destination becomes the active render target. A source that
// is the destination is copied to a temporary first.
void Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& dest, Material& material,
          int pass = -1);

// Draws one sub-mesh with one pass of `shader`, taking input values from `material`, into the
// bound target. Returns false when nothing could be drawn (no device, bad mesh, pass missing or
// failed to build).
bool DrawMesh(Mesh& mesh, int subMesh, const Material& material, Shader& shader, int pass,
              const Matrix4x4& objectToWorld, const DrawContext& context);

// Clears the active render target.
void ClearRenderTarget(bool clearDepth, bool clearColor, const Color& color, float depth = 1.0f);

// 1 x 1 textures used for inputs without a texture: "white", "black" (opaque), "clear"
// (transparent black), "gray", "bump" (flat normal).
std::shared_ptr<Texture2D> DefaultTexture(const std::string& name);

// Game time in seconds that shaders receive in "_Time"; the frame loop sets it.
void SetShaderTime(float seconds);
float ShaderTime();

}  // namespace Graphics
}  // namespace Engine
