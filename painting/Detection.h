#pragma once
// The detection render that pens and stamps share: the surfaces in texture-space mode, drawn by
// the detection camera with "Tintora/Detect" into a new 1 x 1 position texture (four 32-bit
// floats, linear, 16-bit depth, from the pool; the texel layout is described at the top of
// content/shaders/Tintora/Detect.shader).
#include <memory>

namespace Engine {
class Camera;
class RenderTexture;
class Shader;
}  // namespace Engine

namespace Painting {

// A new position texture from the pool; ReleasePosition hands it back, contents discarded.
std::shared_ptr<Engine::RenderTexture> NewPositionTexture();
void ReleasePosition(const std::shared_ptr<Engine::RenderTexture>& position);

// Sets the detection globals ("_TTRPenLast", "_TTRDontSwitch", "_TTRInvisibleAlpha"), renders
// `camera` once with `detect` for every object into a new position texture and returns it. The
// camera's target is cleared again and the active render target is kept.
std::shared_ptr<Engine::RenderTexture> RenderPosition(Engine::Camera& camera, const std::shared_ptr<Engine::Shader>& detect,
                                                      const std::shared_ptr<Engine::RenderTexture>& penLast,
                                                      bool dontSwitch, bool invisibleAlpha);

// Makes a camera a detection camera: it sees only `layer` and clears to transparent black.
void PrepareDetectionCamera(Engine::Camera& camera, int layer);

}  // namespace Painting
