#pragma once
// A paintable surface: makes the mesh of its object paintable in its texture space, with one
// texture processor (TextureProcessor.h) per paintable material slot. Pens and stamps reach every
// surface through the static registry.
//
//   hook / call        behaviour
//   first frame        without the render layer "Tintora": the missing-layer error, inert for good.
//                      Otherwise registers, instances the renderer's materials and gives every
//                      considered slot (all, or those in a non-empty materialIndexWhitelist) whose
//                      main texture is a 2D or render texture a processor, after loading its saved
//                      image when `persistent` (see PaintingFiles.h for the files and what a bad
//                      or missing one does)
//   setUVMode(true)    when the renderer's world bounds meet the planes: the object moves to the
//                      layer "Tintora" and its processed slots draw with "Tintora/Detect" and
//                      "_SurfaceID"; `wasUV` marks it for the command that follows
//   setUVMode(false)   the object's layer, the slots' shaders and render queues come back
//   paintAt / stampAt  only after the surface entered texture-space mode for this render: the
//                      command goes to every processor, scaled by the surface's factors, with a
//                      due fade step riding along (then no separate fade this frame)
//   late frame         a due fade step when none rode along; `previouslyPainted` is 3 after a
//                      painted frame, so the next two frames' commands continue its strokes, and
//                      pen records are maintained in the painted frame and the two after it
//   fade               f = 1 - (1 - fadeFactor) ^ (seconds since the last step / fadeTimeSeconds),
//                      at most once per fadeIntervalSeconds of wall-clock time (Engine::Clock)
//   destroyed / quit   the save routine: every slot whose image differs from its unpainted image
//                      is written (PaintingFiles.h); the surface leaves the registry. A second
//                      save with nothing painted or faded since the first writes nothing again.
//                      On destruction the processors hand their images back (an image that a
//                      material still shows stays alive with it, outside the pool)
//
// Ids: surfaces 1, 2, 3, ... and processors 2, 3, 4, ..., both in order of registration and never
// reused; the registries outlive scene loads. The shared processing material belongs to the
// running runtime.
#include "platform/math/Color.h"
#include "platform/math/Frustum.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Material;
class Renderer;
class RenderTexture;
class Shader;
class Texture2D;
}  // namespace Engine

class TintoraPaintable : public Engine::Component {
public:
    class TextureProcessor;

    TintoraPaintable();
    ~TintoraPaintable() override;

    // ---- editor settings (never changed by code) ----
    float radiusFactor = 1.0f;         // pen radius (texels) -> stroke radius
    float penOpacityFactor = 1.0f;
    float eraserRadiusFactor = 1.0f;
    float eraserOpacityFactor = 1.0f;  // eraser opacity -> erase strength
    bool preserveAlphaPen = false;
    Engine::Vector2 stampScaleFactor{1.0f, 1.0f};
    bool preserveAlphaStamp = true;
    float fadeFactor = 0.0f;           // 0: no fading; 1: all paint gone after fadeTimeSeconds
    float fadeTimeSeconds = 86400.0f;
    float fadeIntervalSeconds = 1800.0f;
    std::string uniqueName;            // put in front of the saved file names
    bool persistent = false;           // reload the latest saved images at set-up
    bool keepOld = true;               // timestamped image names keep older images on disk
    bool prependAppDir = true;         // savePath is relative to the persistent data folder
    std::string savePath;              // "" = never save
    bool deferTextureAllocation = false;
    float maxDistance = 48.0f;         // longest joined stroke segment, texels
    std::vector<int> materialIndexWhitelist;  // empty: every slot; read at set-up only

    // Passed to every draw and erase command; not editor settings.
    static constexpr bool historyDecay = false;
    static constexpr float historyDecayTime = 0.0f;

    // The error every painting component logs when the project lacks the layer.
    static constexpr const char* kMissingLayerError =
        "Texture painting cannot be initialised: the render layer \"Tintora\" is missing. "
        "Add a layer named \"Tintora\" in the project settings.";

    // ---- static: all registered surfaces ----
    static bool setGlobalUVMode(bool mode, const Engine::FrustumPlanes* planes);
    static void globalPaintAt(int penId, const std::shared_ptr<Engine::RenderTexture>& rtPos, const Engine::Color& color,
                              bool smoothTip, float smoothTipExp, float radius, float opacity, bool erase);
    static void globalStampAt(const std::shared_ptr<Engine::RenderTexture>& rtPos,
                              const std::shared_ptr<Engine::Texture2D>& stampTexture,
                              const Engine::Vector2& stampPixelSize, float stampAngle, float stampOpacity,
                              bool enableTint, const Engine::Color& tintColor, const Engine::Vector4& tintStrength);
    static int registerPaintable(TintoraPaintable& surface);
    static void deregisterPaintable(int id);

    // ---- static: the processors' registry and shared material ----
    static int registerTP(TextureProcessor& processor);
    static void deregisterTP(int id);
    static bool ensureTextureProcessor();
    // The shared processing material ("Tintora/Render") of the running runtime; null before the
    // first successful ensureTextureProcessor, and without a runtime.
    static std::shared_ptr<Engine::Material> texProcMat();
    // The layer's number, or -1 after logging kMissingLayerError.
    static int tintoraLayer();
    // The detect shader, found once per runtime (null when it cannot be loaded; logged).
    static std::shared_ptr<Engine::Shader> detectShader();
    static const TextureProcessor* findTP(int id);
    static size_t registeredCount();

    // ---- per surface ----
    bool setUVMode(bool mode, const Engine::FrustumPlanes* planes);
    void paintAt(int penId, const std::shared_ptr<Engine::RenderTexture>& rtPos, const Engine::Color& color,
                 bool smoothTip, float smoothTipExp, float radius, float opacity, bool erase);
    void stampAt(const std::shared_ptr<Engine::RenderTexture>& rtPos,
                 const std::shared_ptr<Engine::Texture2D>& stampTexture, const Engine::Vector2& stampPixelSize,
                 float stampAngle, float stampOpacity, bool enableTint, const Engine::Color& tintColor,
                 const Engine::Vector4& tintStrength);
    // Whole seconds since 1970-01-01 UTC, now.
    static double getTimestamp();
    // The fade due now (0 when none); sets lastFadeTime when it is above 0.
    float getFade();

    void OnFirstFrame() override;
    void OnLateUpdate() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

    // ---- state, for the pens, the controllers and tests ----
    int getId() const { return id; }
    bool isUVMode() const { return uvMode; }
    bool wasInView() const { return wasUV; }
    int getPreviouslyPainted() const { return previouslyPainted; }
    double getLastFadeTime() const { return lastFadeTime; }
    const std::shared_ptr<Engine::Renderer>& getRenderer() const { return paintableRenderer; }
    // One entry per material slot; null where the slot takes no paint.
    size_t slotCount() const { return tps.size(); }
    TextureProcessor* getProcessor(size_t slot) const;

private:
    friend class PaintingFiles;
    void setUp();
    void saveRoutine();
    void releaseProcessors();
    void fadeNow(float f);
    // What every paint and stamp command does first: marks the surface painted and unsaved and
    // returns the fade due now (stamping the fade time once per frame).
    float beginCommand();

    int id = -1;
    std::shared_ptr<Engine::Renderer> paintableRenderer;
    std::vector<std::shared_ptr<Engine::Material>> materials;
    std::vector<std::string> materialNames;  // as authored, for the file names
    std::vector<std::shared_ptr<Engine::Shader>> shaders;
    std::vector<std::unique_ptr<TextureProcessor>> tps;
    bool uvMode = false;
    bool wasUV = false;
    bool painted = false;
    bool fadedNow = false;
    int oldLayer = 0;
    int previouslyPainted = 0;
    double lastFadeTime = 0.0;
    bool changedSinceSave = true;

    static std::unique_ptr<std::map<int, std::weak_ptr<TintoraPaintable>>> idMap;
    static int lastId;
    static std::unique_ptr<std::map<int, TextureProcessor*>> tpIDMap;
    static int lastTPId;
};
