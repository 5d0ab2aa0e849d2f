/*
 * Keeps a registry of paintable surfaces and takes each one through detection, painting, fading
 * and saving. A caller first puts the surfaces its camera may see into texture-space mode, renders
 * the detection, then sends one paint or stamp command, which reaches the texture processors of
 * the surfaces that had entered the mode. The flag wasUV carries that link, so a command without a
 * detection before it does nothing. The late update closes the frame by applying a due fade and
 * ageing the stroke history. The registries are static, while the shared material and detect
 * shader belong to the running runtime.
 */
#include "painting/TintoraPaintable.h"

#include "painting/PaintingFiles.h"
#include "painting/TextureProcessor.h"
#include "platform/base/Log.h"
#include "platform/render/Layers.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/services/Clock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using Engine::Color;
using Engine::RenderTexture;
using Engine::Texture2D;
using Engine::Vector2;
using Engine::Vector4;

// Weak entries, so the registry keeps no surface alive; an entry whose surface is gone is skipped
// when it cannot be locked.
std::unique_ptr<std::map<int, std::weak_ptr<TintoraPaintable>>> TintoraPaintable::idMap;
// The next id to hand out, not the last one given: the first surface gets 1 and leaves 2 here.
int TintoraPaintable::lastId = 1;
// Raw pointers: a processor must be taken out with deregisterTP before it is destroyed, or findTP
// would return a dangling pointer.
std::unique_ptr<std::map<int, TintoraPaintable::TextureProcessor*>> TintoraPaintable::tpIDMap;
int TintoraPaintable::lastTPId = 2;

namespace {

// The painting's GPU side in a runtime: the shared processing material and the detect shader.
struct PaintingShared {
    std::shared_ptr<Engine::Material> texProcMat;
    std::shared_ptr<Engine::Shader> detect;
    // Set after the first lookup whatever it found, so a shader that cannot be loaded is looked
    // for once per runtime and not at every detection.
    bool detectLookedUp = false;
};

// Creates the runtime's entry on first use; null when no runtime is current, which callers must
// check.
PaintingShared* Shared() {
    return Engine::Runtime::HasCurrent() ? &Engine::Runtime::Current().GetOrAdd<PaintingShared>() : nullptr;
}

// The registered surfaces that take part now (enabled, on an active object), in id order.
std::vector<std::shared_ptr<TintoraPaintable>> ActiveSurfaces(const std::map<int, std::weak_ptr<TintoraPaintable>>& map) {
    // The separate list of strong pointers keeps the surfaces alive during the caller's loop,
    // which then does not depend on the map staying unchanged.
    std::vector<std::shared_ptr<TintoraPaintable>> out;
    for (const auto& [id, weak] : map)
        if (auto surface = weak.lock(); surface && surface->IsActiveAndEnabled()) out.push_back(std::move(surface));
    return out;
}

}  // namespace

// Defined here and not in the header, which only declares TextureProcessor: unique_ptr needs the
// complete type to delete one.
TintoraPaintable::TintoraPaintable() = default;
TintoraPaintable::~TintoraPaintable() = default;

// ---- registries ----

int TintoraPaintable::registerPaintable(TintoraPaintable& surface) {
    // Unused assets go with their last holder in this engine, so there is nothing to unload first.
    if (!idMap) idMap = std::make_unique<std::map<int, std::weak_ptr<TintoraPaintable>>>();
    int newId = lastId++;
    (*idMap)[newId] = std::static_pointer_cast<TintoraPaintable>(surface.shared_from_this());
    return newId;
}

// An id that is no longer in the map is ignored, so quitting and then being destroyed may both end
// up here.
void TintoraPaintable::deregisterPaintable(int surfaceId) {
    if (surfaceId != -1 && idMap) idMap->erase(surfaceId);
}

size_t TintoraPaintable::registeredCount() { return idMap ? idMap->size() : 0; }

int TintoraPaintable::registerTP(TextureProcessor& processor) {
    if (!tpIDMap) tpIDMap = std::make_unique<std::map<int, TextureProcessor*>>();
    int newId = lastTPId++;
    (*tpIDMap)[newId] = &processor;
    return newId;
}

void TintoraPaintable::deregisterTP(int processorId) {
    if (processorId != -1 && tpIDMap) tpIDMap->erase(processorId);
}

const TintoraPaintable::TextureProcessor* TintoraPaintable::findTP(int processorId) {
    if (!tpIDMap) return nullptr;
    auto it = tpIDMap->find(processorId);
    return it == tpIDMap->end() ? nullptr : it->second;
}

int TintoraPaintable::tintoraLayer() {
    int layer = Engine::LayerMask::NameToLayer("Tintora");
    if (layer < 0) Engine::Log::Error(kMissingLayerError);
    return layer;
}

bool TintoraPaintable::ensureTextureProcessor() {
    if (tintoraLayer() < 0) return false;
    PaintingShared* shared = Shared();
    if (!shared) return false;
    // The material stays null when the shader is not found, so a later call tries again.
    if (!shared->texProcMat) {
        auto shader = Engine::Shader::Find("Tintora/Render");  // logs why when it cannot be loaded
        if (!shader) return false;
        shared->texProcMat = std::make_shared<Engine::Material>(shader);
        shared->texProcMat->SetName("Tintora/Render (processing)");
    }
    return true;
}

std::shared_ptr<Engine::Material> TintoraPaintable::texProcMat() {
    if (!Engine::Runtime::HasCurrent()) return nullptr;
    // Find, not GetOrAdd: asking for the material does not create the shared entry.
    auto* shared = Engine::Runtime::Current().Find<PaintingShared>();
    return shared ? shared->texProcMat : nullptr;
}

std::shared_ptr<Engine::Shader> TintoraPaintable::detectShader() {
    PaintingShared* shared = Shared();
    if (!shared) return nullptr;
    if (!shared->detectLookedUp) {
        shared->detect = Engine::Shader::Find("Tintora/Detect");
        shared->detectLookedUp = true;
    }
    return shared->detect;
}

// ---- all surfaces ----

bool TintoraPaintable::setGlobalUVMode(bool mode, const Engine::FrustumPlanes* planes) {
    if (!idMap) return false;
    bool any = false;
    // The call stands left of the || so that it runs for every surface; with `any` first, the loop
    // would stop switching surfaces after the first one that entered.
    for (auto& surface : ActiveSurfaces(*idMap)) any = surface->setUVMode(mode, planes) || any;
    return any;
}

void TintoraPaintable::globalPaintAt(int penId, const std::shared_ptr<RenderTexture>& rtPos, const Color& color,
                                     bool smoothTip, float smoothTipExp, float radius, float opacity, bool erase) {
    if (!idMap) return;
    // Gives the surfaces their own shaders back before painting. Those already out of the mode are
    // left as they are, and wasUV survives.
    setGlobalUVMode(false, nullptr);
    for (auto& surface : ActiveSurfaces(*idMap))
        surface->paintAt(penId, rtPos, color, smoothTip, smoothTipExp, radius, opacity, erase);
}

void TintoraPaintable::globalStampAt(const std::shared_ptr<RenderTexture>& rtPos,
                                     const std::shared_ptr<Texture2D>& stampTexture, const Vector2& stampPixelSize,
                                     float stampAngle, float stampOpacity, bool enableTint, const Color& tintColor,
                                     const Vector4& tintStrength) {
    if (!idMap) return;
    setGlobalUVMode(false, nullptr);
    for (auto& surface : ActiveSurfaces(*idMap))
        surface->stampAt(rtPos, stampTexture, stampPixelSize, stampAngle, stampOpacity, enableTint, tintColor,
                         tintStrength);
}

// ---- one surface ----

TintoraPaintable::TextureProcessor* TintoraPaintable::getProcessor(size_t slot) const {
    return slot < tps.size() ? tps[slot].get() : nullptr;
}

// Returns true only when this very call entered the mode. Entering twice changes nothing, so
// oldLayer keeps the layer from outside the mode.
bool TintoraPaintable::setUVMode(bool mode, const Engine::FrustumPlanes* planes) {
    if (uvMode && !mode) {
        uvMode = false;
        Owner().SetLayer(oldLayer);
        for (size_t i = 0; i < tps.size(); ++i) {
            if (!tps[i]) continue;
            materials[i]->SetShader(shaders[i]);
            materials[i]->SetRenderQueue(tps[i]->renderQueue);
        }
        return false;
    }
    if (!uvMode && mode) {
        // Only the bounding box is tested, so a surface can enter the mode without the camera
        // hitting its mesh.
        if (!planes || !paintableRenderer || !Engine::TestPlanesAABB(*planes, paintableRenderer->WorldBounds()))
            return false;
        // Asked for directly, because tintoraLayer would log the error again at each attempt.
        int layer = Engine::LayerMask::NameToLayer("Tintora");
        if (layer < 0) return false;  // set-up logged it
        auto detect = detectShader();
        uvMode = true;
        wasUV = true;
        oldLayer = Owner().Layer();
        Owner().SetLayer(layer);
        for (size_t i = 0; i < tps.size(); ++i) {
            if (!tps[i]) continue;
            if (detect) materials[i]->SetShader(detect);
            // The id travels as a float, which holds whole numbers exactly up to 16777216.
            materials[i]->SetFloat("_SurfaceID", static_cast<float>(tps[i]->getID()));
        }
        return true;
    }
    return false;
}

// getFade has already moved lastFadeTime, so a second command within the fade interval gets 0 and
// does not fade twice. fadedNow tells the late update that the step went along with a command.
float TintoraPaintable::beginCommand() {
    painted = true;
    changedSinceSave = true;
    float f = getFade();
    if (f > 0.0f && !fadedNow) {
        lastFadeTime = getTimestamp();
        fadedNow = true;
    }
    return f;
}

void TintoraPaintable::paintAt(int penId, const std::shared_ptr<RenderTexture>& rtPos, const Color& color,
                               bool smoothTip, float smoothTipExp, float radius, float opacity, bool erase) {
    if (!wasUV) return;
    float f = beginCommand();
    // previouslyPainted changes only in the late update, so all commands in the first frame of a
    // stroke pass false here.
    for (auto& tp : tps) {
        if (!tp) continue;
        if (erase)
            tp->erase(penId, rtPos, maxDistance, smoothTip, smoothTipExp, eraserRadiusFactor * radius,
                      eraserOpacityFactor * opacity, f, previouslyPainted > 0, historyDecay, historyDecayTime);
        else
            tp->draw(penId, rtPos, color, maxDistance, preserveAlphaPen, smoothTip, smoothTipExp, radiusFactor * radius,
                     penOpacityFactor * opacity, f, previouslyPainted > 0, historyDecay, historyDecayTime);
    }
    // Uses up the detection: the next command needs the surface to enter the mode again.
    wasUV = false;
}

void TintoraPaintable::stampAt(const std::shared_ptr<RenderTexture>& rtPos,
                               const std::shared_ptr<Texture2D>& stampTexture, const Vector2& stampPixelSize,
                               float stampAngle, float stampOpacity, bool enableTint, const Color& tintColor,
                               const Vector4& tintStrength) {
    if (!wasUV) return;
    float f = beginCommand();
    for (auto& tp : tps)
        if (tp)
            tp->stampAt(rtPos, preserveAlphaStamp, stampScaleFactor, stampTexture, stampPixelSize, stampAngle,
                        stampOpacity, enableTint, tintColor, tintStrength, f);
    wasUV = false;
}

double TintoraPaintable::getTimestamp() {
    double seconds = Engine::Clock::NowUtc().ToUnixSeconds();
    // Whole seconds as a 32-bit count, as the stored times are.
    double clamped = std::clamp(std::trunc(seconds), -2147483648.0, 2147483647.0);
    // The clamp has to come first, since converting a double outside the integer's range is
    // undefined behaviour.
    return static_cast<double>(static_cast<std::int32_t>(clamped));
}

// The power makes steps combine regardless of their spacing. With fadeFactor 0.5 and
// fadeTimeSeconds 86400, a step after 43200 seconds gives 1 - 0.5^0.5, about 0.29; two of them
// leave 0.71 * 0.71, about half, the same as one step after the full time.
float TintoraPaintable::getFade() {
    double now = getTimestamp();
    if (fadeFactor == 0.0f) return 0.0f;
    // With an interval of 1800, a step at 1000 allows the next at 2800, that second included. If
    // the clock is set back, no fade is due until it catches up.
    if (lastFadeTime + fadeIntervalSeconds > now) return 0.0f;
    float elapsed = static_cast<float>(now - lastFadeTime);
    float f = 1.0f - std::pow(1.0f - fadeFactor, elapsed / fadeTimeSeconds);
    // Left alone when f comes out as 0, so that the elapsed time keeps adding up until a step has
    // an effect.
    if (f > 0.0f) lastFadeTime = now;
    return f;
}

void TintoraPaintable::fadeNow(float f) {
    changedSinceSave = true;
    for (auto& tp : tps)
        if (tp) tp->fade(f);
}

// ---- hooks ----

void TintoraPaintable::OnFirstFrame() { setUp(); }

void TintoraPaintable::setUp() {
    if (tintoraLayer() < 0) return;
    paintableRenderer = GetComponent<Engine::Renderer>();
    if (!paintableRenderer) {
        Engine::Log::Warning("TintoraPaintable on \"{}\": the object has no renderer, so nothing can be painted",
                             Owner().Name());
        return;
    }
    // Reached only with a renderer, so a surface without one stays out of the registry. The test
    // keeps an id that was already given.
    if (id == -1) id = registerPaintable(*this);
    // There are no skinned renderers in this engine: every renderer's bounds follow its object.
    materials = paintableRenderer->Materials();
    // materials, shaders, tps and materialNames share the slot index. A null processor marks a
    // slot that takes no paint, and every loop over tps must skip it.
    shaders.assign(materials.size(), nullptr);
    tps.clear();
    tps.resize(materials.size());
    materialNames.assign(materials.size(), "");
    const bool filtered = !materialIndexWhitelist.empty();
    bool loadedAny = false;
    for (size_t i = 0; i < materials.size(); ++i) {
        const auto& material = materials[i];
        if (!material) continue;
        shaders[i] = material->GetShader();
        materialNames[i] = PaintingFiles::authoredName(*material);
        if (filtered && std::find(materialIndexWhitelist.begin(), materialIndexWhitelist.end(), static_cast<int>(i)) ==
                            materialIndexWhitelist.end())
            continue;
        auto main = material->MainTexture();
        if (!main) continue;
        std::shared_ptr<Texture2D> persisted;
        if (persistent) {
            if (auto loaded = PaintingFiles::load(*this, i)) {
                persisted = loaded->image;
                // The time stored with the image becomes the start of the next fade step, so time
                // spent not running counts too.
                lastFadeTime = loaded->time;
                loadedAny = true;
            }
        }
        tps[i] = std::make_unique<TextureProcessor>(material, persisted, deferTextureAllocation);
    }
    paintableRenderer->SetMaterials(materials);
    // Otherwise the time could still be 0, and the first fade would reckon from 1970.
    if (!loadedAny) lastFadeTime = getTimestamp();
}

void TintoraPaintable::OnLateUpdate() {
    // Drops a detection that no command used, so it cannot let one through in the next frame.
    wasUV = false;
    float f = getFade();
    if (f > 0.0f && !fadedNow) {
        fadeNow(f);
        lastFadeTime = getTimestamp();
    }
    fadedNow = false;
    if (painted) {
        // Lowered to 2 below in this same frame, then to 1 and 0 in the following ones. Commands
        // in the next two frames therefore see 2 and 1, and in the third they see 0 and start
        // afresh.
        previouslyPainted = 3;
        painted = false;
    } else if (previouslyPainted <= 0) {
        return;
    }
    --previouslyPainted;
    for (auto& tp : tps)
        if (tp) tp->maintainPens();
}

void TintoraPaintable::saveRoutine() {
    // changedSinceSave starts as true, so the first save goes ahead even when nothing was painted.
    if (!savePath.empty() && changedSinceSave) {
        PaintingFiles::save(*this);
        changedSinceSave = false;
    }
    // Outside the condition, because a surface that saves nothing must leave the registry too.
    deregisterPaintable(id);
}

void TintoraPaintable::OnApplicationQuit() { saveRoutine(); }

void TintoraPaintable::OnDestroy() {
    // Saving comes first, while the processors still exist.
    saveRoutine();
    releaseProcessors();
}

void TintoraPaintable::releaseProcessors() {
    // Must come before the clear: leaving the mode reads the processors' render queues and skips
    // slots without a processor.
    if (uvMode) setUVMode(false, nullptr);
    tps.clear();
}
