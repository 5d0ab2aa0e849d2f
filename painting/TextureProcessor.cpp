/*
 * Paints on one material by passing its image from one pooled render texture to the next. The
 * public commands only fill a DrawCommand; runShader then blits the shown image through the shared
 * shader material into a fresh texture, puts that on the material and gives the old one back. A
 * command with a pen may add a second blit that records the stroke's coverage, and it ends by
 * storing its position for the pen's next command. ensureTextures has to run before this, because
 * it makes the image and the pen records on first use. The shader material is shared, so runShader
 * sets its inputs anew for every command.
 */
#include "painting/TextureProcessor.h"

#include "platform/base/Log.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Time.h"

#include <cmath>

using Engine::Color;
using Engine::Material;
using Engine::RenderTexture;
using Engine::RenderTextureFormat;
using Engine::RenderTextureReadWrite;
using Engine::Texture;
using Engine::Texture2D;
using Engine::Vector2;
using Engine::Vector4;

namespace {

// The render shader's inputs, interned once.
struct Inputs {
    int mainTex = Engine::PropertyToID("_MainTex");
    int origTex = Engine::PropertyToID("_OrigTex");
    int histTex = Engine::PropertyToID("_HistTex");
    int coordTexA = Engine::PropertyToID("_CoordTexA");
    int coordTexB = Engine::PropertyToID("_CoordTexB");
    int fade = Engine::PropertyToID("_Fade");
    int surfaceId = Engine::PropertyToID("_SurfaceID");
    int maxDist = Engine::PropertyToID("_MaxDist");
    int preserveAlpha = Engine::PropertyToID("_PreserveAlpha");
    int penThickness = Engine::PropertyToID("_PenThickness");
    int smoothTip = Engine::PropertyToID("_SmoothTip");
    int smoothExp = Engine::PropertyToID("_SmoothExp");
    int opacity = Engine::PropertyToID("_Opacity");
    int eraserStrength = Engine::PropertyToID("_EraserStrength");
    int penColor = Engine::PropertyToID("_PenColor");
    int stampTex = Engine::PropertyToID("_StampTex");
    int stampSize = Engine::PropertyToID("_StampSize");
    int stampAngle = Engine::PropertyToID("_StampAngle");
    int stampAlpha = Engine::PropertyToID("_StampAlpha");
    int stampTint = Engine::PropertyToID("_StampTint");
    int stampTintFactor = Engine::PropertyToID("_StampTintFactor");
    int historyWrite = Engine::PropertyToID("_HistoryWrite");
    int historyTime = Engine::PropertyToID("_HistoryTime");
    int historyDecay = Engine::PropertyToID("_HistoryDecay");
};

const Inputs& In() {
    // Built on the first call rather than at program start, so PropertyToID is not called during
    // static initialization.
    static const Inputs inputs;
    return inputs;
}

// Without a runtime time stands still at 0, so the elapsed times computed from it are 0 as well.
float GameTime() { return Engine::Runtime::HasCurrent() ? Engine::Time::Now() : 0.0f; }

// Pooled textures are asked for without mip maps; one that has them anyway is made again without.
void MipMapsOff(RenderTexture& rt) {
    if (!rt.UseMipMap()) return;
    // The setting is changed between Release and Create, while the texture holds no image.
    // Whatever it held is lost, so this has to run before anything is drawn into it, as Temporary
    // does.
    rt.Release();
    rt.SetUseMipMap(false);
    rt.Create();
}

std::shared_ptr<RenderTexture> Temporary(int width, int height, RenderTextureFormat format,
                                         RenderTextureReadWrite readWrite, Engine::TextureWrapMode wrap) {
    auto rt = RenderTexture::GetTemporary(width, height, 0, format, readWrite);
    MipMapsOff(*rt);
    rt->SetWrapMode(wrap);
    return rt;
}

// Keeps the active render target across the blits of a command.
class KeepActiveTarget {
public:
    KeepActiveTarget() : _previous(RenderTexture::GetActive()) {}
    // Restoring in the destructor covers every way out of the scope, early returns included. The
    // shared pointer keeps the earlier target alive until then.
    ~KeepActiveTarget() { RenderTexture::SetActive(_previous); }

private:
    std::shared_ptr<RenderTexture> _previous;
};

}  // namespace

// ---- PenData ----

TintoraPaintable::TextureProcessor::PenData::PenData() = default;

bool TintoraPaintable::TextureProcessor::PenData::checkPrevPainted(float strength, float opacity, const Color& color,
                                                                  bool prevPainted, bool smoothTip,
                                                                  float smoothTipExp) {
    // A pen's first command cannot match: draw leaves strength at 0 and erase leaves opacity at 0,
    // while both stored values start at -1. Changing from draw to erase breaks the stroke in the
    // same way, for example from opacity 0.5 and strength 0 to opacity 0 and strength 0.5.
    if (strength == lastStrength && opacity == lastOpacity && color == lastColor && prevPainted &&
        smoothTip == lastSmoothTip && smoothTipExp == lastSmoothTipExp)
        return true;
    lastOpacity = opacity;
    lastStrength = strength;
    lastColor = color;
    lastSmoothTip = smoothTip;
    lastSmoothTipExp = smoothTipExp;
    return false;
}

// ---- construction and life ----

TintoraPaintable::TextureProcessor::TextureProcessor(std::shared_ptr<Material> mat,
                                                     std::shared_ptr<Texture2D> persistingTexture, bool defer)
    : targetMaterial(std::move(mat)) {
    // Registration supplies the id that runShader later passes to the shader as the surface id.
    id = TintoraPaintable::registerTP(*this);
    renderQueue = targetMaterial->RenderQueue();
    // Read before the persisted texture is put on the material below; afterwards the unpainted
    // image could no longer be reached through it.
    auto main = targetMaterial->MainTexture();
    if (persistingTexture) {
        tex = persistingTexture;
    } else if (main && main->Kind() == Engine::TextureKind::Texture2D) {
        tex = main;
    } else {
        // Only the starting image becomes blank here; rtOriginal still takes whatever the material
        // had, which may be nothing.
        Engine::Log::Error("Received material without texture.");
        auto blank = std::make_shared<Texture2D>(128, 128, Engine::PixelFormat::RGBA8, false);
        blank->Apply();
        tex = blank;
    }
    // The unpainted image is the material's own texture even when a saved painting is loaded.
    // PaintingFiles::save compares against it, so a reloaded painting still counts as painted.
    rtOriginal = main;
    if (persistingTexture) targetMaterial->SetMainTexture(persistingTexture);
    // A pen id of -1 asks for the image alone, without a pen record.
    if (!defer) ensureTextures(-1);
}

TintoraPaintable::TextureProcessor::~TextureProcessor() {
    releaseTextures();
    TintoraPaintable::deregisterTP(id);
}

void TintoraPaintable::TextureProcessor::releaseTextures() {
    // A pen may have no history; discardRT ignores an empty pointer, so both textures can be
    // passed without a check.
    for (auto& [penId, pen] : pens) {
        discardRT(pen.rtOldPos);
        discardRT(pen.rtHist);
    }
    pens.clear();
    if (!rtCurrent) return;
    if (targetMaterial && targetMaterial->MainTexture() == rtCurrent) {
        // Whoever shares the material keeps seeing the paint; the pool must never reuse it.
        RenderTexture::DetachTemporary(rtCurrent);
    } else {
        discardRT(rtCurrent);
    }
    rtCurrent.reset();
}

const TintoraPaintable::TextureProcessor::PenData* TintoraPaintable::TextureProcessor::getPen(int penId) const {
    auto it = pens.find(penId);
    return it == pens.end() ? nullptr : &it->second;
}

// Makes what a command needs on first use: a record for a pen id of 0 or more, and the working
// image. Both are made before the final check, so they exist even when it returns false and the
// command is dropped.
bool TintoraPaintable::TextureProcessor::ensureTextures(int penId) {
    if (penId >= 0 && !pens.count(penId)) {
        PenData pen;
        // One float pixel holds the previous position; runShader blits the command's position
        // texture into it after painting.
        pen.rtOldPos = Temporary(1, 1, RenderTextureFormat::RGBAFloat, RenderTextureReadWrite::Linear,
                                 Engine::TextureWrapMode::Clamp);
        // No previous position yet (pooled contents are undefined).
        KeepActiveTarget keep;
        RenderTexture::SetActive(pen.rtOldPos);
        Engine::Graphics::ClearRenderTarget(false, true, Color(0, 0, 0, 0));
        pens.emplace(penId, std::move(pen));
    }
    if (!rtCurrent) {
        KeepActiveTarget keep;
        // The size and wrap mode come from the starting image, so a loaded painting sets the
        // resolution. Later targets copy both from rtCurrent.
        auto rt = Temporary(tex->Width(), tex->Height(), RenderTextureFormat::RGBA8, RenderTextureReadWrite::sRGB,
                            tex->WrapMode());
        Engine::Graphics::Blit(tex, rt);
        targetMaterial->SetMainTexture(rt);
        // The starting image has been copied and is let go; from here on getStartingTexture
        // returns an empty pointer.
        tex.reset();
        rtCurrent = rt;
    }
    return TintoraPaintable::ensureTextureProcessor();
}

// ---- commands ----

void TintoraPaintable::TextureProcessor::draw(int penId, const std::shared_ptr<RenderTexture>& rtPos,
                                              const Color& color, float maxDist, bool preserveAlpha, bool smoothTip,
                                              float smoothTipExp, float widthPx, float opacity, float fadeAmount,
                                              bool prevPainted, bool historyDecay, float historyDecayTime) {
    // Strength keeps its default of 0, which marks the command as painting rather than erasing.
    DrawCommand dc;
    dc.penId = penId;
    dc.rtPos = rtPos;
    dc.color = color;
    dc.maxDist = maxDist;
    dc.preserveAlpha = preserveAlpha;
    dc.smoothTip = smoothTip;
    dc.smoothTipExp = smoothTipExp;
    dc.width = widthPx;
    dc.opacity = opacity;
    dc.fade = fadeAmount;
    dc.prevPainted = prevPainted;
    dc.historyDecay = historyDecay;
    dc.historyDecayTime = historyDecayTime;
    runShader(dc);
}

void TintoraPaintable::TextureProcessor::erase(int penId, const std::shared_ptr<RenderTexture>& rtPos, float maxDist,
                                               bool smoothTip, float smoothTipExp, float widthPx, float strength,
                                               float fadeAmount, bool prevPainted, bool historyDecay,
                                               float historyDecayTime) {
    // Opacity and colour keep their defaults. The fixed colour means that erasing commands in a
    // row do not break their stroke over a colour difference.
    DrawCommand dc;
    dc.penId = penId;
    dc.rtPos = rtPos;
    dc.maxDist = maxDist;
    dc.preserveAlpha = false;
    dc.smoothTip = smoothTip;
    dc.smoothTipExp = smoothTipExp;
    dc.width = widthPx;
    dc.strength = strength;
    dc.fade = fadeAmount;
    dc.prevPainted = prevPainted;
    dc.historyDecay = historyDecay;
    dc.historyDecayTime = historyDecayTime;
    runShader(dc);
}

void TintoraPaintable::TextureProcessor::fade(float fadeAmount) {
    // With no pen and no position only the fade amount acts, and no pen's stroke state is touched.
    DrawCommand dc;
    dc.fade = fadeAmount;
    runShader(dc);
}

void TintoraPaintable::TextureProcessor::stampAt(const std::shared_ptr<RenderTexture>& rtPos, bool preserveAlphaStamp,
                                                 const Vector2& stampScaleFactor,
                                                 const std::shared_ptr<Texture2D>& stampTexture,
                                                 const Vector2& stampPixelSize, float stampAngle, float stampOpacity,
                                                 bool enableTint, const Color& tintColor, const Vector4& tintStrength,
                                                 float fadeAmount) {
    // The pen id stays -1, so a stamp leaves stroke histories and previous positions as they are.
    DrawCommand dc;
    dc.rtPos = rtPos;
    dc.preserveAlpha = preserveAlphaStamp;
    dc.stampScaleFactor = stampScaleFactor;
    dc.stampTexture = stampTexture;
    dc.stampPixelSize = stampPixelSize;
    dc.stampAngle = stampAngle;
    dc.stampOpacity = stampOpacity;
    dc.enableTint = enableTint;
    dc.tintColor = tintColor;
    dc.tintStrength = tintStrength;
    dc.fade = fadeAmount;
    runShader(dc);
}

void TintoraPaintable::TextureProcessor::runShader(DrawCommand& dc) {
    if (!ensureTextures(dc.penId)) return;
    std::shared_ptr<Material> shared = TintoraPaintable::texProcMat();
    if (!shared) return;
    Material& mat = *shared;
    const Inputs& in = In();
    KeepActiveTarget keep;

    PenData* pen = nullptr;
    if (dc.penId >= 0) {
        // The pointer stays valid for the whole command: a map does not move its entries, and
        // nothing below adds or erases a pen.
        auto it = pens.find(dc.penId);
        if (it != pens.end()) pen = &it->second;
    }
    std::shared_ptr<RenderTexture> oldPos, history;
    if (pen) {
        oldPos = pen->rtOldPos;
        history = pen->rtHist;
        // Only a command with a position and some strength or opacity renews the record; a pen
        // that merely hovers lets it run out in maintainPens.
        if (dc.rtPos && (dc.strength > 0.0f || dc.opacity > 0.0f)) pen->lastDrawn = 3;
        // From here on prevPainted means that the stroke continues: the caller's flag counts only
        // when the pen's settings are unchanged too.
        dc.prevPainted = pen->checkPrevPainted(dc.strength, dc.opacity, dc.color, dc.prevPainted, dc.smoothTip,
                                               dc.smoothTipExp);
    }

    mat.SetTexture(in.mainTex, rtCurrent);
    mat.SetTexture(in.origTex, rtOriginal);
    if (dc.prevPainted) {
        mat.SetTexture(in.histTex, history);
        mat.SetTexture(in.coordTexA, oldPos);
    } else {
        // The local copy is emptied along with the pen's pointer. Otherwise the history pass below
        // would read a texture that has already gone back to the pool.
        if (pen && pen->rtHist) {
            discardRT(pen->rtHist);
            pen->rtHist.reset();
            history.reset();
        }
        mat.SetTexture(in.histTex, nullptr);
        mat.SetTexture(in.coordTexA, dc.rtPos);
    }
    // A command without a position has no segment to draw, so the previous position is withheld
    // even when the settings match.
    if (!dc.rtPos) mat.SetTexture(in.coordTexA, nullptr);
    mat.SetTexture(in.coordTexB, dc.rtPos);

    const float W = static_cast<float>(rtCurrent->Width());
    mat.SetFloat(in.fade, dc.fade);
    mat.SetFloat(in.surfaceId, static_cast<float>(id));
    // Lengths arrive in texels and go to the shader as fractions of the image width: a width of 16
    // on a 512-wide image becomes 0.03125.
    mat.SetFloat(in.maxDist, dc.maxDist / W);
    mat.SetFloat(in.preserveAlpha, dc.preserveAlpha ? 1.0f : 0.0f);
    mat.SetFloat(in.penThickness, dc.width / W);
    mat.SetFloat(in.smoothTip, dc.smoothTip ? 1.0f : 0.0f);
    mat.SetFloat(in.smoothExp, dc.smoothTipExp);
    mat.SetFloat(in.opacity, dc.opacity);
    mat.SetFloat(in.eraserStrength, dc.strength);
    mat.SetColor(in.penColor, dc.color);

    // Both sizes are in widths: a stamp keeps its shape on a non-square image.
    mat.SetTexture(in.stampTex, dc.stampTexture);
    // A 128 x 64 stamp at scale 1 on a 512 x 256 image gives 0.25 and 0.125, keeping its 2:1 shape
    // because both are divided by 512.
    mat.SetVector(in.stampSize, Vector4(dc.stampScaleFactor.x * dc.stampPixelSize.x / W,
                                        dc.stampScaleFactor.y * dc.stampPixelSize.y / W, 0.0f, 0.0f));
    mat.SetFloat(in.stampAngle, dc.stampAngle);
    mat.SetFloat(in.stampAlpha, dc.stampOpacity);
    mat.SetColor(in.stampTint, dc.tintColor);
    const Vector4& t = dc.tintStrength;
    // There is no separate switch for the tint: turning it off sends a factor of zero in all four
    // channels.
    mat.SetColor(in.stampTintFactor, dc.enableTint ? Color(t.x, t.y, t.z, t.w) : Color(0, 0, 0, 0));

    mat.SetFloat(in.historyWrite, 0.0f);
    // Without decay the time is tiny but above zero and the elapsed time below is 0. With decay,
    // the elapsed time runs from the pen's last history write; it is set before lastTime is
    // renewed, so both blits use the same value.
    mat.SetFloat(in.historyTime, dc.historyDecay ? dc.historyDecayTime : 0.000001f);
    mat.SetFloat(in.historyDecay, pen && dc.historyDecay ? GameTime() - pen->lastTime : 0.0f);

    auto target = Temporary(rtCurrent->Width(), rtCurrent->Height(), RenderTextureFormat::RGBA8,
                            RenderTextureReadWrite::sRGB, rtCurrent->WrapMode());
    std::shared_ptr<Texture> shown = targetMaterial->MainTexture();
    // The input is whatever the material shows now. If other code has replaced the texture since
    // the last command, painting goes on from that image, at the size of rtCurrent.
    std::shared_ptr<Texture> source = shown == rtCurrent ? std::static_pointer_cast<Texture>(rtCurrent) : shown;
    Engine::Graphics::Blit(source, target, mat);
    ++commands;
    // The material moves to the new image before the old one is discarded, so it is not left
    // showing a texture that has returned to the pool.
    targetMaterial->SetMainTexture(target);
    discardRT(rtCurrent);
    rtCurrent = target;

    if (pen) {
        // Opacity 0.5 counts as partial, and opacity 1 with a hard tip does not. A soft tip counts
        // at any opacity, because its setting alone is enough.
        const bool partial = (dc.opacity > 0.0f && dc.opacity < 1.0f) || (dc.strength > 0.0f && dc.strength < 1.0f) ||
                             dc.smoothTip;
        if (partial) {
            // The history goes into a new texture because the old one is an input of the same
            // blit.
            auto next = Temporary(rtCurrent->Width(), rtCurrent->Height(), RenderTextureFormat::RGHalf,
                                  RenderTextureReadWrite::Linear, rtCurrent->WrapMode());
            // The second blit records coverage, not colour. Fade, stamp and eraser are switched
            // off and the pen becomes opaque white, while both positions, the thickness and the
            // tip stay as set above, so the same segment is drawn. An eraser's strokes are
            // therefore recorded in the same way as a pen's.
            mat.SetTexture(in.mainTex, nullptr);
            mat.SetTexture(in.origTex, nullptr);
            mat.SetTexture(in.histTex, history);
            mat.SetFloat(in.fade, 0.0f);
            mat.SetColor(in.penColor, Color(1, 1, 1, 1));
            mat.SetVector(in.stampSize, Vector4(0.0f));
            mat.SetFloat(in.opacity, 1.0f);
            mat.SetFloat(in.eraserStrength, 0.0f);
            pen->lastTime = GameTime();
            mat.SetFloat(in.historyWrite, 1.0f);
            Engine::Graphics::Blit(rtCurrent, next, mat);
            // The old history is given back only now that the blit has read it.
            discardRT(pen->rtHist);
            pen->rtHist = next;
        } else {
            discardRT(pen->rtHist);
            pen->rtHist.reset();
        }
        // The position is stored last, since both blits above may still read the old one as the
        // start of the segment.
        if (dc.rtPos) {
            Engine::Graphics::Blit(dc.rtPos, pen->rtOldPos);
        } else {
            // With no position the pixel goes back to zeros, the state a new pen starts in.
            RenderTexture::SetActive(pen->rtOldPos);
            Engine::Graphics::ClearRenderTarget(false, true, Color(0, 0, 0, 0));
        }
    }
    targetMaterial->SetRenderQueue(renderQueue);
}

void TintoraPaintable::TextureProcessor::maintainPens() {
    for (auto it = pens.begin(); it != pens.end();) {
        PenData& pen = it->second;
        // The count drops before it is tested. A pen whose commands never painted still has 0,
        // falls to -1 and is removed by the first pass.
        if (--pen.lastDrawn > 0) {
            ++it;
            continue;
        }
        discardRT(pen.rtHist);
        discardRT(pen.rtOldPos);
        // erase returns the entry after the removed one, so the loop goes on without using a dead
        // iterator.
        it = pens.erase(it);
    }
}

void TintoraPaintable::TextureProcessor::discardRT(const std::shared_ptr<RenderTexture>& rt) {
    if (!rt) return;
    auto previous = RenderTexture::GetActive();
    RenderTexture::SetActive(rt);
    rt->DiscardContents();
    RenderTexture::ReleaseTemporary(rt);
    // If the texture was itself the active target, nothing is made active, since the pool may hand
    // it out again. Callers still hold their own pointer and have to reset or replace it.
    RenderTexture::SetActive(previous == rt ? nullptr : previous);
}

// ---- encoding ----

std::optional<std::vector<std::uint8_t>> TintoraPaintable::TextureProcessor::texToPNG(
    const std::shared_ptr<Texture>& texture) {
    if (!texture) return std::nullopt;
    auto previous = RenderTexture::GetActive();
    const int w = texture->Width(), h = texture->Height();
    // ReadPixels takes its pixels from the active render target, so any kind of texture is first
    // copied into one of the same size.
    auto rt = RenderTexture::GetTemporary(w, h, 0, RenderTextureFormat::RGBA8, RenderTextureReadWrite::sRGB);
    RenderTexture::SetActive(rt);
    Engine::Graphics::Blit(texture, rt);
    Texture2D image(w, h, Engine::PixelFormat::RGBA8, false);
    image.ReadPixels({0, 0, w, h}, 0, 0);
    image.Apply();
    discardRT(rt);
    // discardRT leaves no target active when the copy was the active one, so the caller's target
    // is put back here.
    RenderTexture::SetActive(previous);
    return image.EncodeToPNG();
}

std::optional<std::vector<std::uint8_t>> TintoraPaintable::TextureProcessor::toPNG() {
    // Encoding counts as first use, so a deferred image is allocated here.
    if (!ensureTextures(-1)) return std::nullopt;
    return texToPNG(rtCurrent);
}

std::optional<std::vector<std::uint8_t>> TintoraPaintable::TextureProcessor::origToPNG() {
    // The unpainted image needs no allocation, but the check lets both encoders return nothing
    // under the same condition; save then finds them equal and skips the slot. Both also go
    // through texToPNG, so its byte comparison sets like against like.
    if (!ensureTextures(-1)) return std::nullopt;
    return texToPNG(rtOriginal);
}
