/*
 * Moves the paint of a cut object onto its remainder. CarryPaint walks the material slots,
 * ReadBack turns a slot's live render texture into an independent 2D texture, and CopySettings
 * transfers the painting options to the new surface.
 */
#include "gameplay/PaintCarry.h"

#include "painting/TintoraPaintable.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"

namespace {

std::shared_ptr<Engine::Texture2D> ReadBack(const std::shared_ptr<Engine::RenderTexture>& image) {
    auto active = Engine::RenderTexture::GetActive();
    // ReadPixels reads from the active render texture, so the image is made active just for the
    // read, and the previous target is put back for whatever was rendering.
    Engine::RenderTexture::SetActive(image);
    auto copy = std::make_shared<Engine::Texture2D>(image->Width(), image->Height(), Engine::PixelFormat::RGBA8, false);
    copy->ReadPixels({0, 0, image->Width(), image->Height()}, 0, 0, false);
    Engine::RenderTexture::SetActive(active);
    copy->SetWrapModes(image->WrapModeU(), image->WrapModeV());
    copy->SetFilter(image->Filter());
    copy->Apply(false);
    return copy;
}

// Copies field by field: an option added to TintoraPaintable needs a line here, or remainders will
// quietly use its default.
void CopySettings(const TintoraPaintable& from, TintoraPaintable& to) {
    to.radiusFactor = from.radiusFactor;
    to.penOpacityFactor = from.penOpacityFactor;
    to.eraserRadiusFactor = from.eraserRadiusFactor;
    to.eraserOpacityFactor = from.eraserOpacityFactor;
    to.preserveAlphaPen = from.preserveAlphaPen;
    to.stampScaleFactor = from.stampScaleFactor;
    to.preserveAlphaStamp = from.preserveAlphaStamp;
    to.fadeFactor = from.fadeFactor;
    to.fadeTimeSeconds = from.fadeTimeSeconds;
    to.fadeIntervalSeconds = from.fadeIntervalSeconds;
    to.uniqueName = from.uniqueName;
    to.persistent = from.persistent;
    to.keepOld = from.keepOld;
    to.prependAppDir = from.prependAppDir;
    to.savePath = from.savePath;
    to.deferTextureAllocation = from.deferTextureAllocation;
    to.maxDistance = from.maxDistance;
    to.materialIndexWhitelist = from.materialIndexWhitelist;
}

}  // namespace

void CarryPaint(const Engine::GameObject& source, Engine::GameObject& remainder) {
    auto surface = source.GetComponent<TintoraPaintable>();
    if (!surface || !surface->IsActiveAndEnabled() || !surface->HasStarted()) return;
    auto renderer = remainder.GetComponent<Engine::Renderer>();
    if (!renderer) return;
    std::vector<std::shared_ptr<Engine::Material>> materials = renderer->SharedMaterials();
    // The shorter of the two lists ends the walk; further slots of the remainder keep the material
    // they have.
    for (size_t slot = 0; slot < materials.size() && slot < surface->slotCount(); ++slot) {
        const auto& material = materials[slot];
        if (!surface->getProcessor(slot) || !material) continue;
        auto image = std::dynamic_pointer_cast<Engine::RenderTexture>(material->MainTexture());
        if (!image) continue;
        // The material is shared with the source, so setting the texture on it directly would
        // change the source as well.
        auto copy = std::make_shared<Engine::Material>(*material, false);
        copy->SetMainTexture(ReadBack(image));
        materials[slot] = std::move(copy);
    }
    // The materials go in before the surface is added, so it finds the read-back textures in
    // place.
    renderer->SetSharedMaterials(std::move(materials));
    CopySettings(*surface, *remainder.AddComponent<TintoraPaintable>());
}
