#pragma once
// ParticleSystem: a component that emits, moves and ages small camera-facing quads.
//
// Timing: the particle frame system (ParticleSystems::Install) advances every enabled system on
// an active object once per frame, after the every-frame hooks and coroutines, by the frame's
// scaled delta split into steps of at most kMaxStepSeconds. Systems on inactive objects, disabled
// systems and templates do not simulate at all. Each step first ages and moves the particles
// (dropping those past their lifetime), then emits: bursts at their times in the cycle and a
// steady rate over time (fractions carry over between steps).
//
// Life: Play starts a cycle of main.duration seconds after main.startDelay (playOnAwake plays
// when the component is enabled on an active object, for example inside the Instantiate that
// copies a template). A looping system starts the next cycle at once; a non-looping one stops
// emitting at the end of its cycle. Once a played system has stopped emitting, its last particle
// has died and the systems below it are done too, main.stopAction runs: Destroy destroys the
// system's object (deferred to the end of the frame), Disable deactivates it.
//
// Random numbers come from the system's own generator, seeded at each Play from a start (not
// resumed): randomSeed when useAutoRandomSeed is off (so equal settings replay equal effects),
// otherwise the next seed of a process-wide sequence (so copies of one template differ, and a run
// that creates the same effects in the same order repeats them exactly).
#include "platform/particles/ParticleModules.h"
#include "platform/particles/ParticleRandom.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <vector>

namespace Engine {

// One live particle. Position and velocity are in the system's simulation space.
struct Particle {
    Vector3 position{0.0f};
    Vector3 velocity{0.0f};
    float age = 0.0f;       // seconds since birth
    float lifetime = 1.0f;  // seconds it lives
    float size = 1.0f;      // start size, world units
    float rotation = 0.0f;  // degrees about the view axis
    float angularVelocity = 0.0f;  // degrees per second
    Color color = Color::White();  // start colour

    float NormalizedAge() const { return lifetime > 0.0f ? age / lifetime : 1.0f; }
};

class ParticleSystem : public Component {
public:
    // Longest simulation step; longer frames are split into equal steps no longer than this.
    static constexpr float kMaxStepSeconds = 0.03f;
    // World gravity that main.gravityModifier scales, world units per second squared.
    static constexpr float kGravity = -9.81f;
    static constexpr float kMinDuration = 0.05f;

    // Editor fields (the settings of each module; see ParticleModules.h).
    ParticleMainModule main;
    ParticleEmissionModule emission;
    ParticleShapeModule shape;
    ParticleColorOverLifetime colorOverLifetime;
    ParticleSizeOverLifetime sizeOverLifetime;
    ParticleRotationOverLifetime rotationOverLifetime;
    ParticleRendererModule renderer;
    bool useAutoRandomSeed = true;
    std::uint32_t randomSeed = 0;

    ParticleSystem() = default;
    ~ParticleSystem() override;

    // ---- control; withChildren also acts on the systems of the object's active descendants ----
    // Starts a new cycle (a stopped system), or resumes a paused one; a playing system goes on.
    void Play(bool withChildren = true);
    // Ends emission; particles already out live on unless the behaviour clears them.
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    // Freezes emission and particles until Play.
    void Pause(bool withChildren = true);
    // Removes every particle now.
    void Clear(bool withChildren = true);
    // Emits `count` particles now, whatever the state (up to main.maxParticles).
    void Emit(int count);
    // Advances this system by `seconds` now, as frames do (steps of at most kMaxStepSeconds),
    // even when it is paused or its object inactive. Runs the stop action when it finishes.
    void Simulate(float seconds);

    // Emitting or holding particles (this system, and with children any system below it).
    // Named apart from Object::IsAlive, which says whether the component has been destroyed.
    bool IsEffectAlive(bool withChildren = true) const;
    bool IsPlaying() const { return _playing && !_paused; }  // in a cycle (or its start delay)
    bool IsEmitting() const { return _playing && !_paused && _delayLeft <= 0.0f; }
    bool IsPaused() const { return _paused; }
    bool IsStopped() const { return !_playing && !_paused && _particles.empty(); }
    int ParticleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& Particles() const { return _particles; }
    // Seconds into the current cycle.
    float CycleTime() const { return static_cast<float>(_time); }
    // The seed the generator got at the last start.
    std::uint64_t CurrentSeed() const { return _seed; }

    // Restarts the process-wide sequence of automatic seeds (tests, replays).
    static void ResetAutoSeeds(std::uint64_t start = 0);
    // Enabled systems on active live objects, in the order they were enabled.
    static std::vector<ParticleSystem*> ActiveSystems();

    // One frame for this system: the frame system calls it with the frame's scaled delta.
    void Advance(float deltaSeconds);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Placement;  // the system's placement, read once per advance

    void Start();
    void Step(float h, const Placement& at);
    void EmitWindow(double from, double to, const Placement& at);
    void EmitOne(const Placement& at);
    void CheckStopAction();
    Placement CurrentPlacement() const;
    template <typename F>
    void ForEach(bool withChildren, F&& f);
    void Register();
    void Unregister();

    std::vector<Particle> _particles;
    ParticleRandom _random;
    std::uint64_t _seed = 0;
    double _time = 0.0;  // seconds into the cycle
    double _rateCarry = 0.0;  // fraction of a particle owed by the rate
    float _delayLeft = 0.0f;
    bool _playing = false;
    bool _paused = false;
    bool _stopActionArmed = false;
    int _registryIndex = -1;
};

}  // namespace Engine
