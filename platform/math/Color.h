#pragma once
// An RGBA colour of four 32-bit floats. operator== is the engine's approximate comparison
// (sum of squared differences below 1e-10, false for NaN); Equals is exact.
#include <cstdint>

namespace Engine {

struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    // 8-bit channels: byte / 255 on the way in; round(clamp01(c) * 255), ties to even, on the way out.
    static Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
    void ToBytes(uint8_t out[4]) const;

    bool Equals(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    friend bool operator==(const Color& x, const Color& y);
    friend bool operator!=(const Color& x, const Color& y) { return !(x == y); }
};

// Defined in MathFields.h (see Math.h).
template <typename T, typename Enable>
struct FieldTraits;
template <>
struct FieldTraits<Color, void>;

}  // namespace Engine
