/*
 * Renders the surfaces of one layer into a pooled 1 x 1 texture that tells where a pen or stamp
 * hits. A camera goes through PrepareDetectionCamera before RenderPosition uses it, and the caller
 * owes each returned texture a ReleasePosition.
 */
#include "painting/Detection.h"

#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"

namespace Painting {

std::shared_ptr<Engine::RenderTexture> NewPositionTexture() {
    return Engine::RenderTexture::GetTemporary(1, 1, 16, Engine::RenderTextureFormat::RGBAFloat,
                                               Engine::RenderTextureReadWrite::Linear, 1);
}

void ReleasePosition(const std::shared_ptr<Engine::RenderTexture>& position) {
    if (!position) return;
    position->DiscardContents();
    Engine::RenderTexture::ReleaseTemporary(position);
}

std::shared_ptr<Engine::RenderTexture> RenderPosition(Engine::Camera& camera, const std::shared_ptr<Engine::Shader>& detect,
                                                      const std::shared_ptr<Engine::RenderTexture>& penLast,
                                                      bool dontSwitch, bool invisibleAlpha) {
    // Remembered so that the caller's own rendering continues into its target after this pass.
    auto previous = Engine::RenderTexture::GetActive();
    auto position = NewPositionTexture();
    camera.targetTexture = position;
    Engine::RenderTexture::SetActive(position);
    Engine::Shader::SetGlobalTexture("_TTRPenLast", penLast);
    Engine::Shader::SetGlobalFloat("_TTRDontSwitch", dontSwitch ? 1.0f : 0.0f);
    Engine::Shader::SetGlobalFloat("_TTRInvisibleAlpha", invisibleAlpha ? 1.0f : 0.0f);
    camera.RenderWithShader(detect, "");
    // The camera must let go of the texture, which returns to the pool later and may then serve
    // someone else.
    camera.targetTexture = nullptr;
    Engine::RenderTexture::SetActive(previous);
    return position;
}

void PrepareDetectionCamera(Engine::Camera& camera, int layer) {
    // One bit per layer: layer 8 gives the mask 256. The layer must lie in 0..31.
    camera.SetCullingMask(1u << layer);
    camera.clearFlags = Engine::CameraClearFlags::SolidColor;
    camera.backgroundColor = Engine::Color(0.0f, 0.0f, 0.0f, 0.0f);
}

}  // namespace Painting
