// Frustum planes of a camera matrix and the box test, against hand-worked planes.
#include "platform/math/Frustum.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace Engine {
namespace {

// A camera at the origin looking along +z in the left-handed world: the camera-space matrix
// flips z (the camera looks down -z in camera space), the projection is GL's.
Matrix4x4 WorldToClip(float fovDegrees, float aspect, float nearPlane, float farPlane) {
    Matrix4x4 view = glm::scale(Matrix4x4(1.0f), Vector3(1, 1, -1));
    return glm::perspective(glm::radians(fovDegrees), aspect, nearPlane, farPlane) * view;
}

void ExpectPlane(const Plane& p, const Vector3& normal, float distance) {
    EXPECT_NEAR(p.normal.x, normal.x, 1e-5f);
    EXPECT_NEAR(p.normal.y, normal.y, 1e-5f);
    EXPECT_NEAR(p.normal.z, normal.z, 1e-5f);
    EXPECT_NEAR(p.distance, distance, 1e-4f);
}

TEST(FrustumPlanes, NinetyDegreeCameraGivesHandWorkedPlanesInOrder) {
    // 90 degrees, square: the side planes are |x| <= z and |y| <= z; near z >= 1, far z <= 10.
    FrustumPlanes planes = CalculateFrustumPlanes(WorldToClip(90.0f, 1.0f, 1.0f, 10.0f));
    const float s = 1.0f / std::sqrt(2.0f);
    ExpectPlane(planes[FrustumLeft], {s, 0, s}, 0.0f);
    ExpectPlane(planes[FrustumRight], {-s, 0, s}, 0.0f);
    ExpectPlane(planes[FrustumBottom], {0, s, s}, 0.0f);
    ExpectPlane(planes[FrustumTop], {0, -s, s}, 0.0f);
    ExpectPlane(planes[FrustumNear], {0, 0, 1}, -1.0f);
    ExpectPlane(planes[FrustumFar], {0, 0, -1}, 10.0f);
}

TEST(FrustumPlanes, NormalsPointInwardForAMovedOrthographicCamera) {
    // Orthographic size 2 (half height), aspect 2, camera at (3, 0, -5) looking along +z.
    Matrix4x4 view = glm::scale(Matrix4x4(1.0f), Vector3(1, 1, -1)) * glm::translate(Matrix4x4(1.0f), Vector3(-3, 0, 5));
    Matrix4x4 proj = glm::ortho(-4.0f, 4.0f, -2.0f, 2.0f, 0.5f, 20.0f);
    FrustumPlanes planes = CalculateFrustumPlanes(proj * view);
    ExpectPlane(planes[FrustumLeft], {1, 0, 0}, 1.0f);     // x >= -1
    ExpectPlane(planes[FrustumRight], {-1, 0, 0}, 7.0f);   // x <= 7
    ExpectPlane(planes[FrustumBottom], {0, 1, 0}, 2.0f);   // y >= -2
    ExpectPlane(planes[FrustumTop], {0, -1, 0}, 2.0f);     // y <= 2
    ExpectPlane(planes[FrustumNear], {0, 0, 1}, 4.5f);     // z >= -4.5
    ExpectPlane(planes[FrustumFar], {0, 0, -1}, 15.0f);    // z <= 15
    EXPECT_GT(planes[FrustumLeft].GetDistanceToPoint({3, 0, 5}), 0.0f);
}

struct BoxCase {
    const char* what;
    Vector3 center, extents;
    bool visible;
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.what; }

class FrustumBoxTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(FrustumBoxTest, MatchesHandWorkedAnswer) {
    FrustumPlanes planes = CalculateFrustumPlanes(WorldToClip(90.0f, 1.0f, 1.0f, 10.0f));
    Bounds box;
    box.center = GetParam().center;
    box.extents = GetParam().extents;
    EXPECT_EQ(TestPlanesAABB(planes, box), GetParam().visible) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrustumBoxTest,
    ::testing::Values(BoxCase{"inside", {0, 0, 5}, {0.5f, 0.5f, 0.5f}, true},
                      BoxCase{"in front of the near plane", {0, 0, 0.5f}, {0.1f, 0.1f, 0.1f}, false},
                      BoxCase{"behind the camera", {0, 0, -5}, {1, 1, 1}, false},
                      BoxCase{"beyond the far plane", {0, 0, 11}, {0.5f, 0.5f, 0.5f}, false},
                      BoxCase{"straddling the right plane", {5, 0, 5}, {0.5f, 0.5f, 0.5f}, true},
                      BoxCase{"right of the frustum", {20, 0, 5}, {1, 1, 1}, false},
                      BoxCase{"enclosing the whole frustum", {0, 0, 5}, {50, 50, 50}, true},
                      // Outside the volume (x > z wherever z <= 10) but on the inner side of every
                      // single plane: the test is conservative and reports it.
                      BoxCase{"outside near the far-right edge", {11.75f, 0, 10.5f}, {1.25f, 1, 1.5f}, true}));

TEST(FrustumPlanes, ABoxTouchingAPlaneCountsAsInside) {
    // Orthographic 4 x 4 view: the left plane is x >= -2 exactly, with no rounding in the planes.
    Matrix4x4 view = glm::scale(Matrix4x4(1.0f), Vector3(1, 1, -1));
    FrustumPlanes planes = CalculateFrustumPlanes(glm::ortho(-2.0f, 2.0f, -2.0f, 2.0f, 1.0f, 10.0f) * view);
    ExpectPlane(planes[FrustumLeft], {1, 0, 0}, 2.0f);
    Bounds touching, apart;
    touching.center = {-2.5f, 0, 5};
    touching.extents = {0.5f, 0.5f, 0.5f};
    apart.center = {-2.625f, 0, 5};
    apart.extents = {0.5f, 0.5f, 0.5f};
    EXPECT_TRUE(TestPlanesAABB(planes, touching));
    EXPECT_FALSE(TestPlanesAABB(planes, apart));
}

TEST(Bounds, EncapsulateAndTransform) {
    Bounds b(Vector3(0), Vector3(0));
    b.Encapsulate(Vector3(1, 2, 3));
    b.Encapsulate(Vector3(-1, 0, 1));
    EXPECT_EQ(b.Min(), Vector3(-1, 0, 0));
    EXPECT_EQ(b.Max(), Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(b.Volume(), 2.0f * 2.0f * 3.0f);
    // A unit cube turned 45 degrees about y and moved: its box grows to sqrt(2) in x and z.
    Bounds unit(Vector3(0), Vector3(1));
    Matrix4x4 m = TRS(Vector3(5, 0, 0), AngleAxis(45.0f, Vectors::Up), Vector3(1, 2, 1));
    Bounds t = TransformBounds(m, unit);
    EXPECT_NEAR(t.center.x, 5.0f, 1e-5f);
    EXPECT_NEAR(t.extents.x, std::sqrt(2.0f) / 2.0f, 1e-5f);
    EXPECT_NEAR(t.extents.y, 1.0f, 1e-5f);
    EXPECT_NEAR(t.extents.z, std::sqrt(2.0f) / 2.0f, 1e-5f);
}

}  // namespace
}  // namespace Engine
