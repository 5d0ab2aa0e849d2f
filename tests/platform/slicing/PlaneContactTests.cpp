// Where the mesh touches the plane in more than points: faces lying in it, and triangles of no
// area crossing it. Both parts must come out closed and capped only where material is cut.
#include "SliceSupport.h"

#include "platform/slicing/MeshCut.h"

#include <gtest/gtest.h>

#include <cmath>

namespace SliceTest {
namespace {

using namespace Engine;
using Engine::Vector2;

std::shared_ptr<Mesh> MeshOf(std::vector<Vector3> positions, std::vector<std::uint32_t> indices) {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(positions));
    mesh->SetTriangles(std::move(indices));
    return mesh;
}

// A counter-clockwise profile in x-y (with the triangles of its face, counter-clockwise too)
// extruded over z in [0, 1], every face looking outwards.
std::shared_ptr<Mesh> Extrude(const std::vector<Vector2>& profile, const std::vector<std::uint32_t>& face) {
    std::vector<Vector3> positions;
    std::vector<std::uint32_t> indices;
    auto n = static_cast<std::uint32_t>(profile.size());
    for (float z : {0.0f, 1.0f})
        for (const Vector2& p : profile) positions.emplace_back(p.x, p.y, z);
    for (size_t t = 0; t < face.size(); t += 3) {
        for (std::uint32_t k : {face[t], face[t + 2], face[t + 1]}) indices.push_back(k);      // z = 0 looks to -z
        for (std::uint32_t k : {face[t], face[t + 1], face[t + 2]}) indices.push_back(n + k);  // z = 1 looks to +z
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t j = (i + 1) % n;
        for (std::uint32_t k : {i, j, n + j, i, n + j, n + i}) indices.push_back(k);
    }
    return MeshOf(std::move(positions), std::move(indices));
}

struct ContactCase {
    const char* name;
    std::vector<Vector2> profile;
    std::vector<std::uint32_t> face;
    Vector3 normal;  // the plane is normal . p = normal . (0, 1, 0)
    double lowerVolume, upperVolume, capArea;
};

void PrintTo(const ContactCase& c, std::ostream* os) { *os << c.name; }

class FacesInThePlaneTest : public ::testing::TestWithParam<ContactCase> {};

// A face lying in the plane closes the part its material is in; the cap covers only the rest.
TEST_P(FacesInThePlaneTest, GoToThePartTheyCloseAndAreNotCappedOver) {
    const ContactCase& c = GetParam();
    auto mesh = Extrude(c.profile, c.face);
    ASSERT_EQ(UnmatchedEdges(*mesh), 0);
    ASSERT_NEAR(Volume(*mesh), c.lowerVolume + c.upperVolume, 1e-6) << "the test mesh looks outwards";
    Plane plane = Plane::FromNormalAndPoint(c.normal, Vector3(0, 1, 0));
    auto slice = SliceMesh(*mesh, plane);
    ASSERT_TRUE(slice);
    EXPECT_EQ(UnmatchedEdges(*slice->lower), 0);
    EXPECT_EQ(UnmatchedEdges(*slice->upper), 0);
    EXPECT_NEAR(Volume(*slice->lower), c.lowerVolume, 1e-6);
    EXPECT_NEAR(Volume(*slice->upper), c.upperVolume, 1e-6);
    CapStats lower = Cap(*slice->lower, slice->capSubMesh, c.normal);
    CapStats upper = Cap(*slice->upper, slice->capSubMesh, -c.normal);
    EXPECT_NEAR(lower.area, c.capArea, 1e-6) << "no cap over the face in the plane";
    EXPECT_NEAR(upper.area, c.capArea, 1e-6);
    EXPECT_LE(lower.wrongArea, 0.0);
    EXPECT_LE(upper.wrongArea, 0.0);
}

// An L: a slab [0, 2] x [0, 1] with a column [0, 1] x [1, 2] on it; its step at y = 1 looks up.
const std::vector<Vector2> kL = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
const std::vector<std::uint32_t> kLFace = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5};
// Two bars, [0, 2] x [0, 1] and [1, 3] x [1, 2], overlapping over [1, 2]: at y = 1 one step looks
// up (material below) and one looks down (material above).
const std::vector<Vector2> kZ = {{0, 0}, {2, 0}, {2, 1}, {3, 1}, {3, 2}, {1, 2}, {1, 1}, {0, 1}};
const std::vector<std::uint32_t> kZFace = {0, 1, 2, 0, 2, 6, 0, 6, 7, 6, 2, 5, 2, 3, 4, 2, 4, 5};

INSTANTIATE_TEST_SUITE_P(
    Steps, FacesInThePlaneTest,
    ::testing::Values(ContactCase{"StepLookingAlongTheNormal", kL, kLFace, {0, 1, 0}, 2.0, 1.0, 1.0},
                      ContactCase{"StepLookingAgainstTheNormal", kL, kLFace, {0, -1, 0}, 1.0, 2.0, 1.0},
                      ContactCase{"StepsBothWays", kZ, kZFace, {0, 1, 0}, 2.0, 2.0, 1.0},
                      ContactCase{"StepsBothWaysPlaneTurned", kZ, kZFace, {0, -1, 0}, 2.0, 2.0, 1.0}),
    [](const ::testing::TestParamInfo<ContactCase>& info) { return std::string(info.param.name); });

// A unit cube whose edge from A = (0.5, -0.5, 0.5) to B = (0.5, 0.5, 0.5) has a point C on it:
// one side's face is split at C, and a triangle (A, C, B) of no area closes the gap.
std::shared_ptr<Mesh> CubeWithASliver(float cy) {
    std::vector<Vector3> corners;
    for (int i = 0; i < 8; ++i) corners.emplace_back(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
    corners.emplace_back(0.5f, cy, 0.5f);  // C = 8
    const std::uint32_t a = 5, b = 7, c = 8;
    return MeshOf(corners, {1, 3, 7, 1, b, c, 1, c, a,  // x = +0.5, split at C
                            a, c, b,                    // the sliver
                            4, 5, 7, 4, 7, 6, 0, 4, 6, 0, 6, 2, 0, 1, 5, 0, 5, 4, 2, 6, 7, 2, 7, 3, 0, 2, 3, 0, 3, 1});
}

// The sliver's two section points are one place reached twice: the cut point on A-B computed
// twice (it may differ by a rounding step), or C itself when it lies within the plane's
// tolerance and the cut point beside it. Both project onto the same place in the plane; both
// parts must stay closed wherever C and the plane are.
TEST(SliverTriangles, CrossingThePlaneLeaveBothPartsClosed) {
    int cuts = 0;
    for (int k = 0; k < 40; ++k) {
        float height = -0.45f + 0.0231f * static_cast<float>(k);
        for (float cy : {-0.2f, 0.3f, height + 5e-6f, height - 5e-6f}) {
            if (std::fabs(height - cy) < 1e-3f && std::fabs(height - cy) > 1e-5f) continue;
            SCOPED_TRACE(testing::Message() << "C at " << cy << ", plane at " << height);
            auto mesh = CubeWithASliver(cy);
            ASSERT_EQ(UnmatchedEdges(*mesh), 0);
            auto slice = SliceMesh(*mesh, Plane(Vector3(0, 1, 0), -height));
            ASSERT_TRUE(slice);
            ++cuts;
            EXPECT_EQ(UnmatchedEdges(*slice->lower), 0);
            EXPECT_EQ(UnmatchedEdges(*slice->upper), 0);
            EXPECT_NEAR(Volume(*slice->lower), height + 0.5, 1e-4);
            EXPECT_NEAR(Volume(*slice->upper), 0.5 - height, 1e-4);
        }
    }
    EXPECT_GT(cuts, 150);
}

}  // namespace
}  // namespace SliceTest
