#pragma once
// How vectors, rotations and colours read from content JSON and copy between instances.
//   Vector2/3/4: [x, y] / [x, y, z] / [x, y, z, w]
//   Quaternion:  [x, y, z] Euler angles in degrees, or [x, y, z, w] (not all zero; normalized)
//   Color:       [r, g, b] or [r, g, b, a] (0..1), or "#RRGGBB" / "#RRGGBBAA"
// Every component is a finite number within a float's range ("offset[2]: 1e+39 is out of range for
// a float").
// Include this header wherever such a field is registered (Math.h and Color.h declare the
// specializations, so forgetting it is a compile error rather than a silent mismatch).
#include "platform/base/Reflection.h"
#include "platform/math/Color.h"
#include "platform/math/Math.h"

namespace Engine {

namespace detail {
template <int N>
void ReadFloats(float* out, const nlohmann::json& j, ReadContext& ctx, const char* expected) {
    if (!j.is_array() || j.size() != static_cast<size_t>(N)) ctx.Fail(std::string("expected ") + expected);
    for (int i = 0; i < N; ++i) {
        if (!j[static_cast<size_t>(i)].is_number()) ctx.Fail(std::string("expected ") + expected);
        ctx.PushField("[" + std::to_string(i) + "]");
        out[i] = ReadNumber<float>(j[static_cast<size_t>(i)], ctx);
        ctx.PopField();
    }
}
Color ParseColor(const nlohmann::json& j, ReadContext& ctx);
}  // namespace detail

template <>
struct FieldTraits<Vector2, void> {
    static constexpr FieldKind kind = FieldKind::Vector;
    static std::string TypeName() { return "Vector2"; }
    static void Read(Vector2& v, const nlohmann::json& j, ReadContext& ctx) { detail::ReadFloats<2>(&v.x, j, ctx, "[x, y]"); }
    static void Copy(const Vector2& s, Vector2& d, CopyContext&) { d = s; }
};

template <>
struct FieldTraits<Vector3, void> {
    static constexpr FieldKind kind = FieldKind::Vector;
    static std::string TypeName() { return "Vector3"; }
    static void Read(Vector3& v, const nlohmann::json& j, ReadContext& ctx) { detail::ReadFloats<3>(&v.x, j, ctx, "[x, y, z]"); }
    static void Copy(const Vector3& s, Vector3& d, CopyContext&) { d = s; }
};

template <>
struct FieldTraits<Vector4, void> {
    static constexpr FieldKind kind = FieldKind::Vector;
    static std::string TypeName() { return "Vector4"; }
    static void Read(Vector4& v, const nlohmann::json& j, ReadContext& ctx) {
        detail::ReadFloats<4>(&v.x, j, ctx, "[x, y, z, w]");
    }
    static void Copy(const Vector4& s, Vector4& d, CopyContext&) { d = s; }
};

template <>
struct FieldTraits<Quaternion, void> {
    static constexpr FieldKind kind = FieldKind::Vector;
    static std::string TypeName() { return "Quaternion"; }
    static void Read(Quaternion& q, const nlohmann::json& j, ReadContext& ctx) {
        if (j.is_array() && j.size() == 3) {
            Vector3 e;
            detail::ReadFloats<3>(&e.x, j, ctx, "[x, y, z] Euler angles");
            q = EulerToQuaternion(e);
        } else {
            float f[4];
            detail::ReadFloats<4>(f, j, ctx, "[x, y, z] Euler angles or [x, y, z, w]");
            Quaternion raw(f[3], f[0], f[1], f[2]);
            // Normalizing a zero quaternion gives NaN, and NaN spreads to every child's position.
            if (glm::dot(raw, raw) == 0.0f) ctx.Fail("a rotation [x, y, z, w] of zero length");
            q = glm::normalize(raw);
        }
    }
    static void Copy(const Quaternion& s, Quaternion& d, CopyContext&) { d = s; }
};

template <>
struct FieldTraits<Color, void> {
    static constexpr FieldKind kind = FieldKind::Color;
    static std::string TypeName() { return "Color"; }
    static void Read(Color& c, const nlohmann::json& j, ReadContext& ctx) { c = detail::ParseColor(j, ctx); }
    static void Copy(const Color& s, Color& d, CopyContext&) { d = s; }
};

}  // namespace Engine
