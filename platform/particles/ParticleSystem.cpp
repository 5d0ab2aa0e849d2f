#include "platform/particles/ParticleSystem.h"

#include "platform/particles/ParticleShape.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// Enabled systems on active live objects; a system keeps its index for O(1) removal.
std::vector<ParticleSystem*>& Registry() {
    static std::vector<ParticleSystem*> registry;
    return registry;
}

std::uint64_t& AutoSeedCounter() {
    static std::uint64_t counter = 0;
    return counter;
}

// Rate emission owes whole particles once the carried fraction reaches one; the slack keeps
// sums of float frame deltas (60 x 1/60 s reads 0.99999) from losing the last particle.
constexpr double kRateSlack = 1e-4;

}  // namespace

// Where the system is this advance: the matrices that take shape samples into the simulation
// space, and gravity in that space.
struct ParticleSystem::Placement {
    bool world = false;
    Matrix4x4 localToWorld{1.0f};
    Quaternion rotation = IdentityRotation();
    Vector3 gravity{0.0f};  // per second squared, in the simulation space
};

ParticleSystem::~ParticleSystem() { Unregister(); }

// ---------------------------------------------------------------- registry

void ParticleSystem::Register() {
    if (_registryIndex >= 0) return;
    auto& r = Registry();
    _registryIndex = static_cast<int>(r.size());
    r.push_back(this);
}

void ParticleSystem::Unregister() {
    if (_registryIndex < 0) return;
    auto& r = Registry();
    auto index = static_cast<size_t>(_registryIndex);
    r[index] = r.back();
    r[index]->_registryIndex = _registryIndex;
    r.pop_back();
    _registryIndex = -1;
}

std::vector<ParticleSystem*> ParticleSystem::ActiveSystems() { return Registry(); }

void ParticleSystem::ResetAutoSeeds(std::uint64_t start) { AutoSeedCounter() = start; }

void ParticleSystem::OnEnable() {
    Register();
    if (main.playOnAwake && !_playing) Play(false);
}

void ParticleSystem::OnDisable() { Unregister(); }

// ---------------------------------------------------------------- control

template <typename F>
void ParticleSystem::ForEach(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    // The object's own systems come first, then those of its active descendants.
    for (auto& system : Owner().GetComponentsInChildren<ParticleSystem>()) f(*system);
}

void ParticleSystem::Start() {
    _playing = true;
    _paused = false;
    _time = 0.0;
    _rateCarry = 0.0;
    _delayLeft = std::max(0.0f, main.startDelay);
    _seed = useAutoRandomSeed ? MixParticleSeed(++AutoSeedCounter()) : randomSeed;
    _random.Seed(_seed);
    _stopActionArmed = true;
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& s) {
        if (s._paused) s._paused = false;
        if (!s._playing) s.Start();
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForEach(withChildren, [behavior](ParticleSystem& s) {
        s._playing = false;
        s._paused = false;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) s._particles.clear();
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& s) { s._paused = true; });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& s) { s._particles.clear(); });
}

void ParticleSystem::Emit(int count) {
    Placement at = CurrentPlacement();
    for (int i = 0; i < count; ++i) EmitOne(at);
}

bool ParticleSystem::IsEffectAlive(bool withChildren) const {
    if (_playing || !_particles.empty()) return true;
    if (!withChildren) return false;
    for (auto& system : Owner().GetComponentsInChildren<ParticleSystem>())
        if (system.get() != this && (system->_playing || !system->_particles.empty())) return true;
    return false;
}

// ---------------------------------------------------------------- simulation

ParticleSystem::Placement ParticleSystem::CurrentPlacement() const {
    Placement at;
    const Transform& t = GetTransform();
    at.world = main.simulationSpace == ParticleSimulationSpace::World;
    Vector3 gravity(0.0f, kGravity * main.gravityModifier, 0.0f);
    if (at.world) {
        at.localToWorld = t.LocalToWorldMatrix();
        at.rotation = t.Rotation();
        at.gravity = gravity;
    } else {
        // Local particles are drawn through the transform, so gravity is taken into local space
        // (scale included) to fall straight down in the world.
        at.gravity = Vector3(t.WorldToLocalMatrix() * Vector4(gravity, 0.0f));
    }
    return at;
}

void ParticleSystem::Simulate(float seconds) {
    bool paused = _paused;
    _paused = false;
    Advance(seconds);
    _paused = paused;
}

void ParticleSystem::Advance(float deltaSeconds) {
    if (_paused || deltaSeconds <= 0.0f) {
        CheckStopAction();
        return;
    }
    if (_playing || !_particles.empty()) {
        int steps = std::max(1, static_cast<int>(std::ceil(deltaSeconds / kMaxStepSeconds - 1e-4f)));
        float h = deltaSeconds / static_cast<float>(steps);
        Placement at = CurrentPlacement();
        for (int i = 0; i < steps; ++i) Step(h, at);
    }
    CheckStopAction();
}

void ParticleSystem::Step(float h, const Placement& at) {
    // Age and move; the dead are swapped out (order inside the list carries no meaning).
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.age += h;
        if (p.age >= p.lifetime) {
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        p.velocity += at.gravity * h;
        p.position += p.velocity * h;
        p.rotation += p.angularVelocity * h;
        ++i;
    }
    if (!_playing) return;
    if (_delayLeft > 0.0f) {
        _delayLeft -= h;
        if (_delayLeft > 0.0f) return;
        h = -_delayLeft;  // the part of the step after the delay emits
        _delayLeft = 0.0f;
    }
    const double duration = std::max(main.duration, kMinDuration);
    double end = _time + h;
    if (end < duration) {
        EmitWindow(_time, end, at);
        _time = end;
        return;
    }
    EmitWindow(_time, duration, at);
    if (main.loop) {
        _time = std::fmod(end - duration, duration);
        EmitWindow(0.0, _time, at);
    } else {
        _time = duration;
        _playing = false;  // the cycle is over; the particles live on
    }
}

// Emits what falls into [from, to) of the cycle: bursts whose times lie there, and the rate.
void ParticleSystem::EmitWindow(double from, double to, const Placement& at) {
    if (!emission.enabled || to <= from) return;
    for (const ParticleBurst& burst : emission.bursts) {
        for (int cycle = 0; cycle < std::max(1, burst.cycles); ++cycle) {
            double when = burst.time + cycle * static_cast<double>(std::max(0.0f, burst.interval));
            if (when >= from && when < to)
                for (int n = 0; n < burst.count; ++n) EmitOne(at);
        }
    }
    if (emission.rateOverTime > 0.0f) {
        _rateCarry += emission.rateOverTime * (to - from);
        auto owed = static_cast<int>(std::floor(_rateCarry + kRateSlack));
        _rateCarry -= owed;
        for (int n = 0; n < owed; ++n) EmitOne(at);
    }
}

void ParticleSystem::EmitOne(const Placement& at) {
    if (static_cast<int>(_particles.size()) >= main.maxParticles) return;
    // Every particle draws the same numbers in the same order, so equal seeds give equal effects.
    ShapeSample s = SampleShape(shape, _random);
    float speed = _random.Range(main.startSpeed.min, main.startSpeed.max);
    Particle p;
    p.lifetime = _random.Range(main.startLifetime.min, main.startLifetime.max);
    p.size = _random.Range(main.startSize.min, main.startSize.max);
    p.rotation = _random.Range(main.startRotation.min, main.startRotation.max);
    float spin = _random.Range(rotationOverLifetime.angularVelocity.min, rotationOverLifetime.angularVelocity.max);
    p.angularVelocity = rotationOverLifetime.enabled ? spin : 0.0f;
    p.color = main.startColor;
    if (p.lifetime <= 0.0f) return;
    if (at.world) {
        p.position = Vector3(at.localToWorld * Vector4(s.position, 1.0f));
        p.velocity = at.rotation * s.direction * speed;
    } else {
        p.position = s.position;
        p.velocity = s.direction * speed;
    }
    _particles.push_back(p);
}

void ParticleSystem::CheckStopAction() {
    if (!_stopActionArmed || _playing || !_particles.empty()) return;
    if (main.stopAction == ParticleStopAction::None) {
        _stopActionArmed = false;
        return;
    }
    if (!Owner().IsLive()) return;
    // Effects built of several systems end together: wait for the ones below this one.
    if (IsEffectAlive(true)) return;
    _stopActionArmed = false;
    if (main.stopAction == ParticleStopAction::Destroy) {
        Runtime::Current().Destroy(GetGameObject());
    } else {
        Owner().SetActive(false);
    }
}

}  // namespace Engine
