#include "gameplay/CameraShake.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/SceneTypes.h"
#include "platform/scene/Time.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kTwoPi = 6.2831853f;
// Frame deltas summed in floats land a hair either side of the duration; a shake ends on the
// frame its time reaches the duration, not one frame later with a vanishing offset.
constexpr float kEndSlack = 1e-5f;
}

float CameraShake::Envelope(float time, float duration) {
    if (duration <= 0.0f || time >= duration || time < 0.0f) return 0.0f;
    float left = 1.0f - time / duration;
    return left * left;
}

Engine::Vector2 CameraShake::Offset(float amplitude, float time, float duration, float frequency) {
    float a = amplitude * Envelope(time, duration);
    if (a == 0.0f) return {0.0f, 0.0f};
    // Two frequencies a little apart, so the wobble is not a straight line.
    float phase = kTwoPi * frequency * time;
    return {a * std::sin(phase + 0.6f), a * std::cos(phase * 1.3f)};
}

void CameraShake::Shake(float amplitude) {
    if (!(amplitude > 0.0f)) return;
    Engine::Transform& t = GetTransform();
    if (!_shaking) {
        _base = t.LocalPosition();
        _written = _base;
        _amplitude = amplitude;
    } else {
        _amplitude = std::max(amplitude, _amplitude * Envelope(_time, duration));
    }
    _shaking = true;
    _time = 0.0f;
}

void CameraShake::OnLateUpdate() {
    if (!_shaking) return;
    Engine::Transform& t = GetTransform();
    // Someone else placed the object during the shake (a layout, a follow): that placement is
    // where it belongs now, so the shake goes on around it and ends there.
    if (t.LocalPosition() != _written) _base = t.LocalPosition();
    if (_time >= duration - kEndSlack) {
        t.SetLocalPosition(_base);
        _shaking = false;
        return;
    }
    Engine::Vector2 o = Offset(_amplitude, _time, duration, frequency);
    Engine::Vector3 world = t.Right() * o.x + t.Up() * o.y;
    Engine::Vector3 local = world;
    if (const Engine::Transform* parent = t.Parent()) {
        Engine::Vector3 at = t.Position();
        local = parent->InverseTransformPoint(at + world) - parent->InverseTransformPoint(at);
    }
    _written = _base + local;
    t.SetLocalPosition(_written);
    _time += Engine::Time::DeltaTime();
}

void RegisterCameraShake(Engine::TypeRegistry& r) {
    Engine::RegisterComponent<CameraShake>(r, "CameraShake")
        .Base<Engine::Component>()
        .Field("duration", &CameraShake::duration)
        .Range(0.0, 5.0)
        .Field("frequency", &CameraShake::frequency)
        .Range(0.0, 200.0);
}
