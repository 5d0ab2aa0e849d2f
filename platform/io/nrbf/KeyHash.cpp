#include "platform/io/nrbf/KeyHash.h"

#include <cstring>
#include <exception>
#include <random>

namespace Engine::Nrbf {
namespace {

struct Secret {
    uint64_t a, b, c;
};

const Secret& TheSecret() {
    static const Secret secret = [] {
        auto draw = [](std::random_device& device) {
            return (static_cast<uint64_t>(device()) << 32) ^ device();
        };
        try {
            std::random_device device;
            return Secret{draw(device), draw(device) | 1, draw(device)};
        } catch (const std::exception&) {
            // No entropy source: the address layout is the best secret left.
            static const int marker = 0;
            const auto base = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&marker));
            return Secret{base * 0x9E3779B97F4A7C15ull, (base * 0xBF58476D1CE4E5B9ull) | 1, base ^ 0x94D049BB133111EBull};
        }
    }();
    return secret;
}

}  // namespace

uint64_t ProcessHashSeed() { return TheSecret().a; }

namespace {

// The two halves of the 128-bit product, folded: every bit of the result depends on every bit of both
// inputs, and the inputs carry the secret, so collisions cannot be planned without it.
uint64_t Fold(uint64_t a, uint64_t b) {
#ifdef __SIZEOF_INT128__
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
#else
    const uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32, bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
    const uint64_t low = aLow * bLow, cross1 = aLow * bHigh, cross2 = aHigh * bLow, high = aHigh * bHigh;
    const uint64_t middle = (low >> 32) + (cross1 & 0xFFFFFFFFu) + (cross2 & 0xFFFFFFFFu);
    return ((low & 0xFFFFFFFFu) | (middle << 32)) ^ (high + (cross1 >> 32) + (cross2 >> 32) + (middle >> 32));
#endif
}

uint64_t Read64(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

uint64_t Read32(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace

uint64_t HashKey(std::string_view key) {
    const Secret& secret = TheSecret();
    const char* p = key.data();
    const size_t n = key.size();
    uint64_t state = secret.a ^ n;
    uint64_t first = 0, second = 0;
    if (n <= 16) {
        // Short keys (most are) in two overlapping words.
        if (n >= 4) {
            const size_t step = (n >> 3) << 2;
            first = (Read32(p) << 32) | Read32(p + step);
            second = (Read32(p + n - 4) << 32) | Read32(p + n - 4 - step);
        } else if (n > 0) {
            first = (uint64_t{static_cast<uint8_t>(p[0])} << 16) | (uint64_t{static_cast<uint8_t>(p[n >> 1])} << 8) |
                    static_cast<uint8_t>(p[n - 1]);
        }
    } else {
        size_t left = n;
        while (left > 16) {
            state = Fold(Read64(p) ^ secret.b, Read64(p + 8) ^ state);
            p += 16;
            left -= 16;
        }
        first = Read64(p + left - 16);
        second = Read64(p + left - 8);
    }
    return Fold(secret.c ^ n, Fold(first ^ secret.b, second ^ state));
}

}  // namespace Engine::Nrbf
