#pragma once
// The shared random generator: one process-wide Xorshift-128 state (Marsaglia) used by every caller
// on the main thread. It is seeded once from the operating system's entropy source when first used,
// so runs differ; InitState gives a fixed sequence (tests, the --seed option), and GetState /
// SetState save and restore the generator around a piece of work.
//
// The draws follow the engine this layer stands in for:
//   Range(int min, int max)     upper bound exclusive; min == max gives min without drawing;
//                               min > max draws in (max, min] (min - r % (min - max)).
//   Value()                     23 random bits as a float in [0, 1].
//   Range(float min, float max) both ends inclusive: (min - max) * Value() + max.
//
// Not synchronised: use it from the main thread only.
#include <cstdint>

namespace Engine {

// One Xorshift-128 generator; Random below keeps the shared one. Usable on its own where a
// private sequence is wanted.
class XorShift128 {
public:
    struct State {
        std::uint32_t x = 0, y = 0, z = 0, w = 0;
        bool operator==(const State&) const = default;
    };

    XorShift128() { Seed(0); }
    explicit XorShift128(int seed) { Seed(seed); }

    // x = seed, then each following word = 1812433253 * previous + 1 (mod 2^32).
    void Seed(int seed);
    const State& GetState() const { return _state; }
    // An all-zero state would only ever produce zeros; it is refused (the state is left unchanged).
    void SetState(const State& state);

    std::uint32_t Next();
    int Range(int minInclusive, int maxExclusive);
    float Value();
    float Range(float min, float max);

private:
    State _state;
};

class Random {
public:
    Random() = delete;

    using State = XorShift128::State;

    static void InitState(int seed);
    static State GetState();
    static void SetState(const State& state);

    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float Value();
    // The raw 32-bit output of the next step (what the draws above are made of).
    static std::uint32_t NextUInt();
};

}  // namespace Engine
