#pragma once
// The settings of a particle system, grouped by module as content writes them:
//
//   {"type": "Engine.ParticleSystem", "fields": {
//     "main": {"duration": 1, "loop": false, "startDelay": 0, "startLifetime": [0.4, 0.8],
//              "startSpeed": [2, 4], "startSize": 0.1, "startRotation": 0, "startColor": [1, 0.6, 0.1, 1],
//              "gravityModifier": 1, "simulationSpace": "World", "maxParticles": 200,
//              "playOnAwake": true, "stopAction": "Destroy"},
//     "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 30, "cycles": 1, "interval": 0.01}]},
//     "shape": {"shapeType": "Cone", "radius": 0.1, "angle": 25, "radiusThickness": 1,
//               "boxSize": [1, 1, 1], "position": [0, 0, 0], "rotation": [-90, 0, 0],
//               "randomDirectionAmount": 0},
//     "colorOverLifetime": {"enabled": true, "keys": [{"time": 0, "color": [1, 1, 1, 1]},
//                                                      {"time": 1, "color": [1, 1, 1, 0]}]},
//     "sizeOverLifetime": {"enabled": true, "start": 1, "end": 0},
//     "rotationOverLifetime": {"enabled": true, "angularVelocity": [-180, 180]},
//     "renderer": {"enabled": true, "material": {"asset": "Particles/Additive"}, "texture": null,
//                  "sortingOrder": 0, "sortMode": "None"},
//     "useAutoRandomSeed": true, "randomSeed": 0}}
//
// Every member may be left out (the defaults below apply). A range value (ParticleMinMax) is a
// number (a constant), [min, max] or {"min": a, "max": b}: each particle draws uniformly
// between the two. Units: seconds, world units, world units per second, degrees.
#include "platform/base/Reflection.h"
#include "platform/math/Color.h"
#include "platform/math/Math.h"
#include "platform/math/MathFields.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class Material;
class Texture;

// A value drawn per particle between min and max (equal for a constant).
struct ParticleMinMax {
    float min = 0.0f;
    float max = 0.0f;

    ParticleMinMax() = default;
    ParticleMinMax(float constant) : min(constant), max(constant) {}  // NOLINT: a constant reads as a number
    ParticleMinMax(float lo, float hi) : min(lo), max(hi) {}
    float Largest() const { return min > max ? min : max; }
};

// In which space particles live once emitted: Local moves them with the system's transform,
// World leaves them where they were emitted.
enum class ParticleSimulationSpace { Local, World };

// What happens to the system's object once the system has stopped and its last particle died.
enum class ParticleStopAction { None, Destroy, Disable };

enum class ParticleShapeType { Sphere, Hemisphere, Cone, Box };

// Draw order of the particles inside one batch: as they are, or farthest from the main camera
// first (for alpha blending).
enum class ParticleSortMode { None, Distance };

enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

struct ParticleMainModule {
    float duration = 5.0f;  // length of one emission cycle; at least 0.05
    bool loop = true;
    float startDelay = 0.0f;  // before the first cycle only
    ParticleMinMax startLifetime{5.0f};
    ParticleMinMax startSpeed{5.0f};
    ParticleMinMax startSize{1.0f};
    ParticleMinMax startRotation{0.0f};  // degrees about the view axis
    // The one colour every new particle starts with; the game reads and writes it.
    Color startColor = Color::White();
    float gravityModifier = 0.0f;  // times the world gravity (0, -9.81, 0)
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    int maxParticles = 1000;
    bool playOnAwake = true;
    ParticleStopAction stopAction = ParticleStopAction::None;
};

struct ParticleBurst {
    float time = 0.0f;    // seconds into the cycle
    int count = 30;
    int cycles = 1;       // how often it fires per cycle
    float interval = 0.01f;  // seconds between its cycles
};

struct ParticleEmissionModule {
    bool enabled = true;
    float rateOverTime = 10.0f;  // particles per second while the system emits
    std::vector<ParticleBurst> bursts;
};

struct ParticleShapeModule {
    bool enabled = true;
    ParticleShapeType shapeType = ParticleShapeType::Cone;
    float radius = 1.0f;
    float angle = 25.0f;           // cone: half the opening angle in degrees, towards local +z
    float radiusThickness = 1.0f;  // 0 emits from the surface (rim), 1 from the whole volume
    Vector3 boxSize{1.0f, 1.0f, 1.0f};
    Vector3 position{0.0f};  // offset of the shape in the system's local space
    Vector3 rotation{0.0f};  // Euler degrees of the shape in the system's local space
    float randomDirectionAmount = 0.0f;  // 0 = the shape's direction, 1 = fully random
};

struct ParticleGradientKey {
    float time = 0.0f;  // 0 at birth, 1 at death
    Color color = Color::White();
};

// Multiplies each particle's colour by a gradient over its normalised age, linear between keys.
struct ParticleColorOverLifetime {
    bool enabled = false;
    std::vector<ParticleGradientKey> keys;

    // Inline: drawing evaluates it for every particle of every frame.
    Color Evaluate(float t) const {
        const size_t n = keys.size();
        if (n == 0) return Color::White();
        const ParticleGradientKey* k = keys.data();
        if (t <= k[0].time) return k[0].color;
        for (size_t i = 1; i < n; ++i) {
            if (t > k[i].time) continue;
            const ParticleGradientKey &a = k[i - 1], &b = k[i];
            float span = b.time - a.time;
            float f = span > 0.0f ? (t - a.time) / span : 1.0f;
            return Color(a.color.r + (b.color.r - a.color.r) * f, a.color.g + (b.color.g - a.color.g) * f,
                         a.color.b + (b.color.b - a.color.b) * f, a.color.a + (b.color.a - a.color.a) * f);
        }
        return k[n - 1].color;
    }
};

// Multiplies each particle's size by a straight line from `start` (birth) to `end` (death).
struct ParticleSizeOverLifetime {
    bool enabled = false;
    float start = 1.0f;
    float end = 1.0f;

    float Evaluate(float t) const { return start + (end - start) * t; }
};

struct ParticleRotationOverLifetime {
    bool enabled = false;
    ParticleMinMax angularVelocity{45.0f};  // degrees per second, drawn per particle
};

struct ParticleRendererModule {
    bool enabled = true;
    // The material of the quads; none = the default soft white dot, alpha blended.
    std::shared_ptr<Material> material;
    // Replaces the material's "_MainTex" when set.
    std::shared_ptr<Texture> texture;
    int sortingOrder = 0;  // batches draw in ascending order, then by render queue
    ParticleSortMode sortMode = ParticleSortMode::None;
};

// Registers the enums and settings structs above (called by RegisterParticleTypes).
void RegisterParticleModuleTypes(TypeRegistry& registry);

template <>
struct FieldTraits<ParticleMinMax, void> {
    static constexpr FieldKind kind = FieldKind::Other;
    static std::string TypeName() { return "Engine.ParticleMinMax"; }
    static void Read(ParticleMinMax& v, const nlohmann::json& j, ReadContext& ctx) {
        if (j.is_number()) {
            v = ParticleMinMax(ReadNumber<float>(j, ctx));
        } else if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
            v = ParticleMinMax(ReadNumber<float>(j[0], ctx), ReadNumber<float>(j[1], ctx));
        } else if (j.is_object() && j.size() == 2 && j.contains("min") && j.contains("max") &&
                   j.at("min").is_number() && j.at("max").is_number()) {
            v = ParticleMinMax(ReadNumber<float>(j.at("min"), ctx), ReadNumber<float>(j.at("max"), ctx));
        } else {
            ctx.Fail("expected a number, [min, max] or {\"min\": a, \"max\": b}");
        }
    }
    static void Copy(const ParticleMinMax& s, ParticleMinMax& d, CopyContext&) { d = s; }
};

}  // namespace Engine
