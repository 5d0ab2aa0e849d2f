#pragma once
// CameraShake: a short, decaying shake of the object it sits on (the main camera), so a hard
// contact reads on screen. Shake(amplitude) starts one; the object wobbles along its own right
// and up axes by at most amplitude world units times the envelope (1 - t / duration)^2 and is put
// back at its base placement, exactly, once `duration` has passed.
//
// | when                                  | what                                                  |
// |---------------------------------------|-------------------------------------------------------|
// | Shake(a) while still                  | base = the current local position; a shake of a       |
// | Shake(a) while shaking                | starts over at t = 0 with the stronger of a and what  |
// |                                       | is left of the running one; the base stays            |
// | each late frame while shaking         | position = base + Offset(t); t advances by the frame's |
// |                                       | game time (so --fixed-dt runs shake alike)            |
// | someone else placed it during a shake | that placement is the new base (kept at the end)      |
// | t reaches duration                    | position = base exactly; still again                  |
// Only the position moves: rotation and the camera's size (OrthographicSizeController) are
// left alone.
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace Engine {
class TypeRegistry;
}

class CameraShake : public Engine::Component {
public:
    float duration = 0.2f;    // seconds
    float frequency = 22.0f;  // wobbles per second

    void Shake(float amplitude);
    bool Shaking() const { return _shaking; }
    const Engine::Vector3& BasePosition() const { return _base; }

    // The offset along the right (x) and up (y) axes `time` seconds into a shake; zero from
    // `duration` on.
    static Engine::Vector2 Offset(float amplitude, float time, float duration, float frequency);
    static float Envelope(float time, float duration);

    void OnLateUpdate() override;

private:
    bool _shaking = false;
    float _time = 0.0f;
    float _amplitude = 0.0f;
    Engine::Vector3 _base{0.0f};
    Engine::Vector3 _written{0.0f};
};

void RegisterCameraShake(Engine::TypeRegistry& registry);
