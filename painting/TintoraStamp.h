#pragma once
// The stamp: presses an image onto the paintable surfaces under its detection camera's centre.
// Its camera works as the pen's does (TintoraPen.h): disabled, the layer "Tintora" only, cleared
// to transparent black, its object active only while it stamps.
//
//   step / call         behaviour
//   first frame         without the layer "Tintora" the missing-layer error and the stamp stays
//                       inert; without `uvcam` an error naming it, inert
//   every frame         stampUpdate
//   stampUpdate         nothing while `stampActive` is false. The surfaces in the camera's frustum
//                       enter texture-space mode; if none did, nothing is rendered and
//                       `stampActive` stays. Otherwise one detection render (no previous
//                       position, "_TTRDontSwitch" 0, "_TTRInvisibleAlpha" = paintInvisible), with
//                       `deactiveStampAfterAttempt` its texel is read back into a new 1 x 1 image
//                       (not kept) and a blue channel above 0 (a hit) sets `stampActive` false;
//                       then one stamp command to all surfaces, also in the frame of the hit,
//                       with the angle in radians (degrees x 0.017453292); the position texture
//                       goes back to the pool at once
// Stamps have no id: their commands never join and never make pen records.
#include "platform/math/Color.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

#include <memory>

namespace Engine {
class Camera;
class Shader;
class Texture2D;
}  // namespace Engine

class TintoraStamp : public Engine::Component {
public:
    std::shared_ptr<Engine::Texture2D> stampTexture;
    Engine::Vector2 stampPixelSize{128.0f, 128.0f};  // texels, times the surface's stampScaleFactor
    float stampAngle = 0.0f;                         // degrees
    float stampOpacity = 1.0f;
    bool enableTint = false;
    Engine::Color tintColor{0.0f, 0.0f, 0.0f, 1.0f};  // a tint alpha makes the target transparent
    Engine::Vector4 tintStrength{1.0f, 1.0f, 1.0f, 0.0f};  // per channel r, g, b, a
    bool stampActive = false;
    bool deactiveStampAfterAttempt = true;
    bool paintInvisible = false;
    std::shared_ptr<Engine::Camera> uvcam;

    void stampUpdate();

    void OnFirstFrame() override;
    void OnUpdate() override;

    // Detection read-backs made so far (each a new 1 x 1 image, dropped at once).
    int readBackCount() const { return _readBacks; }

private:
    std::shared_ptr<Engine::Shader> ttrdShader;
    bool _ready = false;
    bool _cameraCarriesStamp = false;
    int _readBacks = 0;
};
