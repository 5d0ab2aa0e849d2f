/*
 * Converts between Euler angles, quaternions and matrices, and holds the tolerant comparisons and
 * the byte form of colours. EulerToQuaternion and QuaternionToEuler share one rotation order, so
 * changing either means changing both. Colour equality goes through the Vector4 comparison and
 * thus the same tolerance.
 */
#include "platform/math/Math.h"

#include "platform/math/Color.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Engine {
namespace {
constexpr float kEpsilonSquared = 1e-10f;

float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    // fmod keeps the sign, so -90 becomes 270. A tiny negative such as -1e-10 rounds to exactly
    // 360 when added, which the next line turns into 0.
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
}  // namespace

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quaternion EulerToQuaternion(const Vector3& degrees) {
    return AngleAxis(degrees.y, Vectors::Up) * AngleAxis(degrees.x, Vectors::Right) *
           AngleAxis(degrees.z, Vectors::Forward);
}

Vector3 QuaternionToEuler(const Quaternion& rotation) {
    // The rotation matrix R = Ry * Rx * Rz; read the angles back from its entries.
    glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // glm is column-major: m[col][row].
    float sinX = -m[2][1];
    // Rounding can push the entry just past 1, where asin would return NaN.
    sinX = sinX > 1.0f ? 1.0f : (sinX < -1.0f ? -1.0f : sinX);
    float x = std::asin(sinX);
    float y, z;
    if (std::fabs(sinX) < 0.9999999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the whole turn about the vertical into y.
        y = std::atan2(-m[0][2], m[0][0]);
        // Near x = 90 only y - z is determined: y = 30, z = 10 comes back as y = 20, z = 0.
        z = 0.0f;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    Matrix4x4 m = glm::translate(Matrix4x4(1.0f), position) * glm::mat4_cast(rotation);
    // glm::scale multiplies on the right, so a point is scaled first, then rotated, then moved.
    return glm::scale(m, scale);
}

bool ApproximatelyEqual(const Vector2& a, const Vector2& b) {
    Vector2 d = a - b;
    return glm::dot(d, d) < kEpsilonSquared;
}
bool ApproximatelyEqual(const Vector3& a, const Vector3& b) {
    Vector3 d = a - b;
    return glm::dot(d, d) < kEpsilonSquared;
}
bool ApproximatelyEqual(const Vector4& a, const Vector4& b) {
    Vector4 d = a - b;
    return glm::dot(d, d) < kEpsilonSquared;
}
bool ApproximatelyEqual(float a, float b) { return (a - b) * (a - b) < kEpsilonSquared; }

Color Color::FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

void Color::ToBytes(uint8_t out[4]) const {
    const float c[4] = {r, g, b, a};
    // 0.5 gives 127.5, which rounds to the even 128.
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(std::nearbyint(Clamp01(c[i]) * 255.0f));
}

bool operator==(const Color& x, const Color& y) {
    return ApproximatelyEqual(Vector4(x.r, x.g, x.b, x.a), Vector4(y.r, y.g, y.b, y.a));
}

}  // namespace Engine
