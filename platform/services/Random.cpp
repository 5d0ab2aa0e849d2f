/*
 * Produces repeatable pseudo-random integers and floats from a four-word xorshift state. Next is
 * the single step that advances the state, and the ranges and Value are built on it, one step per
 * draw. The static Random functions forward to one shared generator, seeded from
 * std::random_device at first use; InitState or SetState then fixes the sequence.
 */
#include "platform/services/Random.h"

#include "platform/base/Errors.h"

#include <random>

namespace Engine {

void XorShift128::Seed(int seed) {
    constexpr std::uint32_t kMultiplier = 1812433253u;
    _state.x = static_cast<std::uint32_t>(seed);
    // The unsigned products wrap modulo 2^32. Seed 0 gives x = 0 but y = 1, so no seed leads to an
    // all-zero state.
    _state.y = kMultiplier * _state.x + 1u;
    _state.z = kMultiplier * _state.y + 1u;
    _state.w = kMultiplier * _state.z + 1u;
}

void XorShift128::SetState(const State& state) {
    // From all zeros, Next would return 0 forever.
    if (state == State{}) throw Error("the random generator's state must not be all zeros");
    _state = state;
}

std::uint32_t XorShift128::Next() {
    std::uint32_t t = _state.x ^ (_state.x << 11);
    _state.x = _state.y;
    _state.y = _state.z;
    _state.z = _state.w;
    _state.w = _state.w ^ (_state.w >> 19) ^ t ^ (t >> 8);
    return _state.w;
}

int XorShift128::Range(int minInclusive, int maxExclusive) {
    // Equal bounds return without a draw, so the sequence does not advance.
    if (minInclusive == maxExclusive) return minInclusive;
    // The span of two ints needs 33 bits; the remainder fits the int range again.
    std::int64_t r = Next();
    std::int64_t lo = minInclusive, hi = maxExclusive;
    if (hi > lo) return static_cast<int>(lo + r % (hi - lo));
    // Reversed bounds count downwards, still excluding the second: Range(5, 2) gives 5, 4 or 3.
    return static_cast<int>(lo - r % (lo - hi));
}

float XorShift128::Value() {
    // The low 23 bits of the draw, moved to the top: exact in a float. The divisor 4294967295
    // rounds to 2^32 as a float, as in the engine.
    auto bits = static_cast<std::uint32_t>(Next() << 9);
    return static_cast<float>(bits) / 4294967295.0f;
}

float XorShift128::Range(float min, float max) {
    float t = Value();
    // A draw of 0 gives max and larger draws move towards min. Value stays below 1, its largest
    // result being 1 - 2^-23.
    return (min - max) * t + max;
}

namespace {

XorShift128 SeededFromEntropy() {
    std::random_device device;
    XorShift128::State state;
    do {
        state = {device(), device(), device(), device()};
    } while (state == XorShift128::State{});
    XorShift128 generator;
    generator.SetState(state);
    return generator;
}

XorShift128& Shared() {
    static XorShift128 generator = SeededFromEntropy();
    return generator;
}

}  // namespace

void Random::InitState(int seed) { Shared().Seed(seed); }
Random::State Random::GetState() { return Shared().GetState(); }
void Random::SetState(const State& state) { Shared().SetState(state); }
int Random::Range(int minInclusive, int maxExclusive) { return Shared().Range(minInclusive, maxExclusive); }
float Random::Range(float minInclusive, float maxInclusive) { return Shared().Range(minInclusive, maxInclusive); }
float Random::Value() { return Shared().Value(); }
std::uint32_t Random::NextUInt() { return Shared().Next(); }

}  // namespace Engine
