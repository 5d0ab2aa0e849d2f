/*
 * Turns a held pen into paint: each frame it finds the surfaces in view of its detection camera,
 * renders a position texture and sends it to them as one command. The previous position texture
 * links one step to the next, so it is handed back only once replaced, when the pen is lifted or
 * on destruction.
 */
#include "painting/TintoraPen.h"

#include "painting/Detection.h"
#include "painting/TintoraPaintable.h"
#include "platform/base/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"

std::shared_ptr<Engine::RenderTexture> TintoraPen::_MainTexture;
// Not reset by set-up, so pens set up later do not reuse earlier ids.
int TintoraPen::nextId = 0;

namespace {

// True when `object`'s transform is `root`'s or lies below it.
bool IsWithin(const Engine::Transform& object, const Engine::Transform& root) {
    for (const Engine::Transform* t = &object; t; t = t->Parent())
        if (t == &root) return true;
    return false;
}

}  // namespace

void TintoraPen::OnFirstFrame() {
    _MainTexture.reset();
    int layer = TintoraPaintable::tintoraLayer();
    if (layer < 0) return;
    if (!uvcam) {
        Engine::Log::Error("TintoraPen \"{}\": no detection camera (uvcam) is set, so the pen paints nothing",
                           Owner().Name());
        return;
    }
    Painting::PrepareDetectionCamera(*uvcam, layer);
    // Also true for a pen below the camera's object, as deactivating a parent stops its children.
    _cameraCarriesPen = IsWithin(GetTransform(), uvcam->GetTransform());
    ttrdShader = Engine::Shader::Find("Tintora/Detect");
    // Taken last, so -1 shows that set-up stopped early.
    id = nextId++;
}

void TintoraPen::OnUpdate() {
    if (penDown) PenUpdate();
    else releaseLastPenTex();
}

void TintoraPen::OnDestroy() { releaseLastPenTex(); }

void TintoraPen::releaseLastPenTex() {
    if (!lastPenTex) return;
    Painting::ReleasePosition(lastPenTex);
    lastPenTex.reset();
}

void TintoraPen::PenUpdate() {
    if (!penDown) return;
    Engine::Log::Debug("PenUpdate");
    if (!uvcam || !ttrdShader || id < 0) return;  // set-up said why
    auto camera = uvcam;  // the step may not lose its camera half way
    camera->SetEnabled(false);
    Engine::GameObject& cameraObject = camera->Owner();
    cameraObject.SetActive(true);
    const Engine::FrustumPlanes planes = camera->CalculateFrustumPlanes();
    if (TintoraPaintable::setGlobalUVMode(true, &planes)) {
        auto position = Painting::RenderPosition(*camera, ttrdShader, lastPenTex, _penData.keepTarget,
                                                 _penData.paintInvisible);
        // Leaving the mode does not clear wasUV, so the surfaces still accept the command below.
        TintoraPaintable::setGlobalUVMode(false, &planes);
        TintoraPaintable::globalPaintAt(id, position, color, _penData.smoothTip, _penData.smoothTipExponent,
                                        _penData.radius, _penData.opacity, _penData.eraser);
        // Not earlier, because the detection render takes the previous texture as input.
        releaseLastPenTex();
        lastPenTex = position;
        _MainTexture = position;
    }
    if (!_cameraCarriesPen) cameraObject.SetActive(false);
}
