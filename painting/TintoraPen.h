#pragma once
// The painting pen. The gameplay drives it through `color`, `penDown` and SetPenData; the pen
// reads `color` and `penDown` afresh at every step and keeps no copy of them.
//
// The detection camera `uvcam` (a child object of the pen in its template) serves no other
// purpose: it stays disabled and renders only when the pen asks it to, into a 1 x 1 position
// texture (four 32-bit floats, 16-bit depth; the texel layout is described at the top of
// content/shaders/Tintora/Detect.shader). It sees only the layer "Tintora" and clears to
// transparent black, so a texel of (0, 0, 0, 0) means no surface was hit; set-up sets both, the
// rest of the camera (projection, placement) is the template's.
//
//   step / call          behaviour
//   first frame          the static _MainTexture is cleared; without the layer "Tintora" the
//                        missing-layer error and the pen stays inert (id -1); without `uvcam` an
//                        error naming the pen and it stays inert; otherwise it takes the next
//                        pen id (0, 1, 2, ... in order of set-up)
//   every frame, down    PenUpdate
//   every frame, up      the last position texture goes back to the pool: the next stroke
//                        starts without a previous position
//   PenUpdate            "PenUpdate" at debug level; the surfaces whose bounds meet the camera's
//                        frustum enter texture-space mode; if none did, nothing is rendered or
//                        sent. Otherwise one detection render (globals "_TTRPenLast" = the pen's
//                        last position texture, "_TTRDontSwitch" = keepTarget, "_TTRInvisibleAlpha"
//                        = paintInvisible, as 1 / 0), the surfaces leave the mode, and one paint
//                        (or, with `eraser`, erase) command goes to all of them. The new position
//                        texture is kept as the last one until the next render or the pen is lifted
//   destroyed            its position texture goes back to the pool
// The camera's object is active only during PenUpdate, unless the pen itself lives on it (then it
// is never switched off, which would stop the pen).
#include "painting/PainterStruct.h"
#include "platform/math/Color.h"
#include "platform/scene/Component.h"

#include <memory>

namespace Engine {
class Camera;
class RenderTexture;
class Shader;
}  // namespace Engine

class TintoraPen : public Engine::Component {
public:
    Engine::Color color{0.0f, 0.0f, 0.0f, 1.0f};  // the colour to paint with (its alpha too)
    bool penDown = false;                         // the pen paints only while this is true
    std::shared_ptr<Engine::Camera> uvcam;        // the detection camera

    // Copies the whole record; it takes effect at the pen's next paint command.
    void SetPenData(const PainterStruct& pen) { _penData = pen; }
    const PainterStruct& PenData() const { return _penData; }

    // One detection render and paint command (does nothing while the pen is up).
    void PenUpdate();

    void OnFirstFrame() override;
    void OnUpdate() override;
    void OnDestroy() override;

    int getId() const { return id; }
    const std::shared_ptr<Engine::RenderTexture>& getLastPenTex() const { return lastPenTex; }

    // The position texture of the latest render of any pen; cleared by every pen's set-up.
    static std::shared_ptr<Engine::RenderTexture> _MainTexture;
    static int nextId;

private:
    void releaseLastPenTex();

    PainterStruct _penData;
    std::shared_ptr<Engine::Shader> ttrdShader;
    std::shared_ptr<Engine::RenderTexture> lastPenTex;
    int id = -1;
    bool _cameraCarriesPen = false;
};

void RegisterPaintingTypes();
