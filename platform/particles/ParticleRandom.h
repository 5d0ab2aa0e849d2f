#pragma once
// The particle systems' own random numbers: a small PCG32 generator per system, seeded per
// play. It is separate from the game's shared random generator on purpose, so that however many
// effects are spawned, the game's own draws stay the same.
#include "platform/math/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Engine {

class ParticleRandom {
public:
    explicit ParticleRandom(std::uint64_t seed = 0) { Seed(seed); }

    void Seed(std::uint64_t seed) {
        _state = 0;
        _increment = (seed << 1u) | 1u;
        Next();
        _state += 0x853c49e6748fea9bULL ^ seed;
        Next();
    }

    std::uint32_t Next() {
        std::uint64_t old = _state;
        _state = old * 6364136223846793005ULL + _increment;
        auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rot = static_cast<std::uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }

    // Uniform in [0, 1).
    float Value() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
    // Uniform between a and b (either order).
    float Range(float a, float b) { return a + (b - a) * Value(); }

    // Uniform on the unit sphere.
    Vector3 OnUnitSphere() {
        float z = Range(-1.0f, 1.0f);
        float phi = Range(0.0f, 6.28318530718f);
        float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        return {r * std::cos(phi), r * std::sin(phi), z};
    }

    // Uniform in the unit disk, at a radius of at least `inner` (0..1).
    Vector2 InUnitDisk(float inner = 0.0f) {
        float r = std::sqrt(Range(inner * inner, 1.0f));
        float phi = Range(0.0f, 6.28318530718f);
        return {r * std::cos(phi), r * std::sin(phi)};
    }

private:
    std::uint64_t _state = 0;
    std::uint64_t _increment = 1;
};

// Mixes a 64-bit value into a well-spread seed (splitmix64).
inline std::uint64_t MixParticleSeed(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30u)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27u)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31u);
}

}  // namespace Engine
