/*
 * Renders the surfaces in the camera's view into a position texture and hands that texture to the
 * paintables as one stamp command. OnFirstFrame has to get through its checks first: it sets
 * `_ready` last, and stampUpdate does nothing without it. The read-back in between decides only
 * whether `stampActive` is cleared, not whether the stamp is sent.
 */
#include "painting/TintoraStamp.h"

#include "painting/Detection.h"
#include "painting/TintoraPaintable.h"
#include "platform/base/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"

void TintoraStamp::OnFirstFrame() {
    int layer = TintoraPaintable::tintoraLayer();
    if (layer < 0) return;
    if (!uvcam) {
        Engine::Log::Error("TintoraStamp \"{}\": no detection camera (uvcam) is set, so nothing is stamped",
                           Owner().Name());
        return;
    }
    Painting::PrepareDetectionCamera(*uvcam, layer);
    // The walk starts at the stamp's own transform, so a camera on this object or on an ancestor
    // counts. Switching such an object off after a stamp would take this component down with it.
    for (const Engine::Transform* t = &GetTransform(); t; t = t->Parent())
        if (t == &uvcam->GetTransform()) _cameraCarriesStamp = true;
    ttrdShader = Engine::Shader::Find("Tintora/Detect");
    _ready = ttrdShader != nullptr;
}

void TintoraStamp::OnUpdate() { stampUpdate(); }

void TintoraStamp::stampUpdate() {
    if (!stampActive || !_ready || !uvcam) return;
    auto camera = uvcam;
    camera->SetEnabled(false);
    Engine::GameObject& cameraObject = camera->Owner();
    cameraObject.SetActive(true);
    const Engine::FrustumPlanes planes = camera->CalculateFrustumPlanes();
    if (TintoraPaintable::setGlobalUVMode(true, &planes)) {
        auto position = Painting::RenderPosition(*camera, ttrdShader, nullptr, false, paintInvisible);
        if (deactiveStampAfterAttempt) {
            // The active render texture is shared state, so the previous one is put back after the
            // read.
            auto previous = Engine::RenderTexture::GetActive();
            Engine::RenderTexture::SetActive(position);
            Engine::Texture2D pixel(1, 1, Engine::PixelFormat::RGBA8, false);
            pixel.ReadPixels({0, 0, 1, 1}, 0, 0);
            ++_readBacks;
            if (pixel.GetPixel(0, 0).b > 0.0f) stampActive = false;
            Engine::RenderTexture::SetActive(previous);
        }
        TintoraPaintable::setGlobalUVMode(false, &planes);
        TintoraPaintable::globalStampAt(position, stampTexture, stampPixelSize, stampAngle * 0.017453292f,
                                        stampOpacity, enableTint, tintColor, tintStrength);
        Painting::ReleasePosition(position);
    }
    if (!_cameraCarriesStamp) cameraObject.SetActive(false);
}
