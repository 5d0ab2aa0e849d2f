#pragma once
// The painting engine of one material: copies the material's image into a render texture, shows
// that on the material and changes it with draw, erase, fade and stamp commands. Each command is
// one blit of the current image into a new pooled image through the shared material
// "Tintora/Render" (content/shaders/Tintora/Render.shader says what its inputs do).
//
//   operation        behaviour
//   construction     registers (id 2, 3, ...); the starting image is the persisted texture, else
//                    the material's main texture when it is exactly a 2D texture, else a blank
//                    128 x 128 image ("Received material without texture." logged); the
//                    unpainted image is the material's main texture at construction; the image
//                    is allocated now unless `defer`, else at the first command or encoding
//   command          builds a DrawCommand and runs the shader: its pen's record (made by the
//                    pen's first command) continues the stroke only when the caller says the
//                    surface was painted recently and the pen's settings are exactly those of its
//                    previous command; then "_CoordTexA" is the pen's previous position, else
//                    both positions are this command's and the stroke history is dropped
//   history          a continuing stroke of opacity or strength strictly between 0 and 1, or with
//                    a soft tip, keeps a history image (two half floats) so that overlapping
//                    segments do not darken; any other pen command drops it
//   maintainPens     every record's lastDrawn goes down by one; at 0 its textures go back to the
//                    pool and it is dropped: the third pass after a pen's last painting command
//   toPNG/origToPNG  PNG bytes of the current / unpainted image; none without the layer
//   destruction      leaves the registry and hands its render textures back to the pool, except
//                    the image its material still shows: that one leaves the pool's books and is
//                    freed with the material's last holder, since others may share the material
//                    (a cut remainder does) and the pool would hand the image out again
// Without the layer "Tintora" every command does nothing (the error is logged each time). Every
// render texture comes from the pool with mip maps off and has its contents discarded before it
// goes back.
#include "painting/TintoraPaintable.h"
#include "platform/math/Color.h"
#include "platform/math/Math.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Engine {
class Material;
class RenderTexture;
class Texture;
class Texture2D;
}  // namespace Engine

class TintoraPaintable::TextureProcessor {
public:
    // The stroke state of one pen on this processor.
    class PenData {
    public:
        PenData();
        std::shared_ptr<Engine::RenderTexture> rtOldPos;  // the position of the pen's latest command
        std::shared_ptr<Engine::RenderTexture> rtHist;    // the stroke history, or none
        int lastDrawn = 0;
        float lastTime = 0.0f;  // game time the history was last written
        float lastOpacity = -1.0f;
        float lastStrength = -1.0f;
        Engine::Color lastColor{0.0f, 0.0f, 0.0f, 1.0f};
        bool lastSmoothTip = false;
        float lastSmoothTipExp = -1.0f;

        // True (changing nothing) when the command continues the stroke: `prevPainted` and every
        // setting equal to the last ones (floats exactly, the colour within 1e-10 squared);
        // otherwise stores the settings as the last ones and returns false.
        bool checkPrevPainted(float strength, float opacity, const Engine::Color& color, bool prevPainted,
                              bool smoothTip, float smoothTipExp);
    };

    // One command, as the shader run consumes it.
    class DrawCommand {
    public:
        int penId = -1;
        std::shared_ptr<Engine::RenderTexture> rtPos;
        Engine::Color color{0.0f, 0.0f, 0.0f, 1.0f};
        float maxDist = 0.0f;  // texels
        bool preserveAlpha = true;
        bool smoothTip = false;
        float smoothTipExp = 1.0f;
        float width = 0.0f;  // texels
        float strength = 0.0f;
        float opacity = 0.0f;
        float fade = 0.0f;
        bool prevPainted = false;
        bool historyDecay = false;
        float historyDecayTime = 0.0f;
        std::shared_ptr<Engine::Texture2D> stampTexture;
        Engine::Vector2 stampPixelSize{128.0f, 128.0f};
        float stampAngle = 0.0f;  // radians
        Engine::Vector2 stampScaleFactor{1.0f, 1.0f};
        float stampOpacity = 0.0f;
        bool enableTint = false;
        Engine::Color tintColor{0.0f, 0.0f, 0.0f, 1.0f};
        Engine::Vector4 tintStrength{0.0f};
    };

    int renderQueue = 0;  // the material's at construction; written back after every command

    TextureProcessor(std::shared_ptr<Engine::Material> mat, std::shared_ptr<Engine::Texture2D> persistingTexture,
                     bool defer);
    ~TextureProcessor();
    TextureProcessor(const TextureProcessor&) = delete;
    TextureProcessor& operator=(const TextureProcessor&) = delete;

    void draw(int penId, const std::shared_ptr<Engine::RenderTexture>& rtPos, const Engine::Color& color, float maxDist,
              bool preserveAlpha, bool smoothTip, float smoothTipExp, float widthPx, float opacity, float fadeAmount,
              bool prevPainted, bool historyDecay, float historyDecayTime);
    void erase(int penId, const std::shared_ptr<Engine::RenderTexture>& rtPos, float maxDist, bool smoothTip,
               float smoothTipExp, float widthPx, float strength, float fadeAmount, bool prevPainted,
               bool historyDecay, float historyDecayTime);
    void fade(float fadeAmount);
    void stampAt(const std::shared_ptr<Engine::RenderTexture>& rtPos, bool preserveAlphaStamp,
                 const Engine::Vector2& stampScaleFactor, const std::shared_ptr<Engine::Texture2D>& stampTexture,
                 const Engine::Vector2& stampPixelSize, float stampAngle, float stampOpacity, bool enableTint,
                 const Engine::Color& tintColor, const Engine::Vector4& tintStrength, float fadeAmount);
    void maintainPens();

    // Back to the pool, contents discarded first, with the active target kept; none is ignored.
    static void discardRT(const std::shared_ptr<Engine::RenderTexture>& rt);

    std::optional<std::vector<std::uint8_t>> toPNG();
    std::optional<std::vector<std::uint8_t>> origToPNG();
    int getID() const { return id; }

    // ---- state, for the surface and tests ----
    const std::shared_ptr<Engine::Material>& getTargetMaterial() const { return targetMaterial; }
    const std::shared_ptr<Engine::RenderTexture>& getRTCurrent() const { return rtCurrent; }
    const std::shared_ptr<Engine::Texture>& getRTOriginal() const { return rtOriginal; }
    const std::shared_ptr<Engine::Texture>& getStartingTexture() const { return tex; }
    const PenData* getPen(int penId) const;
    size_t penCount() const { return pens.size(); }
    // Commands that reached the shader since construction.
    int commandCount() const { return commands; }

private:
    bool ensureTextures(int penId);
    void runShader(DrawCommand& dc);
    static std::optional<std::vector<std::uint8_t>> texToPNG(const std::shared_ptr<Engine::Texture>& texture);
    void releaseTextures();

    int id = -1;
    std::shared_ptr<Engine::Texture> tex;
    std::shared_ptr<Engine::Material> targetMaterial;
    std::shared_ptr<Engine::RenderTexture> rtCurrent;
    std::shared_ptr<Engine::Texture> rtOriginal;
    std::map<int, PenData> pens;
    int commands = 0;
};
