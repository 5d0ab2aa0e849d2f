#pragma once
// Vectors, quaternions and matrices of the engine layer, over glm.
// World axes are left-handed: x right, y up, z forward. Euler angles are degrees and are applied
// z first, then x, then y (about the parent's axes), so a rotation is Ry * Rx * Rz.
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace Engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

namespace Vectors {
inline constexpr Vector3 Zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 One{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Forward{0.0f, 0.0f, 1.0f};
}  // namespace Vectors

inline Quaternion IdentityRotation() { return Quaternion(1.0f, 0.0f, 0.0f, 0.0f); }

// Rotation from Euler angles in degrees (z, then x, then y).
Quaternion EulerToQuaternion(const Vector3& degrees);
// Euler angles in degrees, each in [0, 360), of a rotation (the inverse of EulerToQuaternion).
Vector3 QuaternionToEuler(const Quaternion& rotation);
Quaternion AngleAxis(float degrees, const Vector3& axis);

// Translation * rotation * scale.
Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);

// Approximate equality: squared distance below 1e-10 (false for NaN), as colour and vector
// comparisons of the engine behave; exact comparison is operator== of glm.
bool ApproximatelyEqual(const Vector2& a, const Vector2& b);
bool ApproximatelyEqual(const Vector3& a, const Vector3& b);
bool ApproximatelyEqual(const Vector4& a, const Vector4& b);
bool ApproximatelyEqual(float a, float b);

// Defined in MathFields.h: how these types read from content. Declared here so that registering
// such a field without that header fails to compile instead of reading them as plain structs.
template <typename T, typename Enable>
struct FieldTraits;
template <>
struct FieldTraits<Vector2, void>;
template <>
struct FieldTraits<Vector3, void>;
template <>
struct FieldTraits<Vector4, void>;
template <>
struct FieldTraits<Quaternion, void>;

inline float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

}  // namespace Engine
