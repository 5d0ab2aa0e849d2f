// A table of cutting planes through a unit cube (through the middle, through vertices, along a
// face, tangent, missing) with the invariants every cut must keep; volumes worked by hand.
#include "SliceSupport.h"

#include "platform/geometry/Primitives.h"
#include "platform/slicing/MeshCut.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace SliceTest {
namespace {

using namespace Engine;

struct PlaneCase {
    const char* name;
    Vector3 normal;  // need not be unit
    Vector3 point;
    bool cuts;
    double lowerVolume;  // of the unit cube centred at the origin; < 0: not checked
};
void PrintTo(const PlaneCase& c, std::ostream* os) { *os << c.name; }

Plane Through(const Vector3& normal, const Vector3& point) { return Plane::FromNormalAndPoint(normal, point); }

class CubePlaneTest : public ::testing::TestWithParam<PlaneCase> {};

TEST_P(CubePlaneTest, PartsKeepTheirSideCloseUpAndAddUp) {
    const PlaneCase& c = GetParam();
    auto cube = CreatePrimitiveMesh(PrimitiveType::Cube);
    ASSERT_NEAR(Volume(*cube), 1.0, 1e-6) << "the cube faces outwards";
    Plane plane = Through(c.normal, c.point);
    auto slice = SliceMesh(*cube, plane);
    ASSERT_EQ(slice.has_value(), c.cuts);
    if (!c.cuts) return;

    const Mesh& lower = *slice->lower;
    const Mesh& upper = *slice->upper;
    EXPECT_EQ(VerticesOnWrongSide(lower, plane.normal, plane.distance, true, 1e-5f), 0);
    EXPECT_EQ(VerticesOnWrongSide(upper, plane.normal, plane.distance, false, 1e-5f), 0);
    EXPECT_EQ(UnmatchedEdges(lower), 0) << "the lower part is closed";
    EXPECT_EQ(UnmatchedEdges(upper), 0) << "the upper part is closed";
    EXPECT_NEAR(Volume(lower) + Volume(upper), 1.0, 1e-5);
    if (c.lowerVolume >= 0.0) {
        EXPECT_NEAR(Volume(lower), c.lowerVolume, 1e-5);
    }

    // The cap is the appended sub-mesh and faces out of its part.
    ASSERT_TRUE(slice->capAppended);
    ASSERT_EQ(lower.SubMeshCount(), 2);
    CapStats lowerCap = Cap(lower, 1, plane.normal);
    CapStats upperCap = Cap(upper, 1, -plane.normal);
    EXPECT_LE(lowerCap.wrongArea, 1e-7 * lowerCap.area);
    EXPECT_EQ(lowerCap.normalsWrong, 0);
    EXPECT_LE(upperCap.wrongArea, 1e-7 * upperCap.area);
    EXPECT_EQ(upperCap.normalsWrong, 0);
    EXPECT_NEAR(lowerCap.area, upperCap.area, 1e-5);
    EXPECT_GT(lowerCap.area, 0.0);
}

const float kThird = 1.0f / 3.0f;

INSTANTIATE_TEST_SUITE_P(
    Planes, CubePlaneTest,
    ::testing::Values(
        PlaneCase{"Middle", {0, 1, 0}, {0, 0, 0}, true, 0.5},
        PlaneCase{"LowSlab", {0, 1, 0}, {0, -0.3f, 0}, true, 0.2},
        PlaneCase{"Sideways", {-1, 0, 0}, {0.25f, 0, 0}, true, 0.25},
        // Through the four vertices of two opposite edges: two equal wedges.
        PlaneCase{"DiagonalThroughEdges", {1, 0, -1}, {0, 0, 0}, true, 0.5},
        // Through three vertices next to one corner: that corner's tetrahedron (1/6) is above.
        PlaneCase{"ThroughThreeVertices", {1, 1, 1}, {0.5f, 0.5f, -0.5f}, true, 5.0 / 6.0},
        // Cutting off a tiny corner 0.1 deep along each edge: (0.1)^3 / 6 above.
        PlaneCase{"TinyCorner", {1, 1, 1}, {0.5f, 0.5f, 0.4f}, true, 1.0 - 0.001 / 6.0},
        PlaneCase{"Oblique", {0.3f, 1, 0.2f}, {0.1f, 0.05f, 0}, true, -1},
        PlaneCase{"ThroughTheCentreAtAnAngle", {kThird, 1, -kThird}, {0, 0, 0}, true, 0.5},
        // Only touching: a face, an edge, a corner; and missing altogether.
        PlaneCase{"AlongTheTopFace", {0, 1, 0}, {0, 0.5f, 0}, false, 0},
        PlaneCase{"AlongTheBottomFace", {0, 1, 0}, {0, -0.5f, 0}, false, 0},
        PlaneCase{"TangentAtAnEdge", {1, 1, 0}, {0.5f, 0.5f, 0}, false, 0},
        PlaneCase{"TangentAtACorner", {1, 1, 1}, {0.5f, 0.5f, 0.5f}, false, 0},
        PlaneCase{"Missing", {0, 1, 0}, {0, 2, 0}, false, 0},
        PlaneCase{"MissingBelow", {0, 1, 0}, {0, -2, 0}, false, 0}),
    [](const ::testing::TestParamInfo<PlaneCase>& info) { return std::string(info.param.name); });

TEST(CutAttributes, CutVerticesTakeInterpolatedTextureCoordinatesAndNormals) {
    // Side faces map v from 0 at the bottom (y = -0.5) to 1 at the top: y = 0.2 is v = 0.7.
    auto cube = CreatePrimitiveMesh(PrimitiveType::Cube);
    auto slice = SliceMesh(*cube, Plane(Vector3(0, 1, 0), -0.2f));
    ASSERT_TRUE(slice);
    const Mesh& lower = *slice->lower;
    const auto& sides = lower.GetTriangles(0);
    int checked = 0;
    for (std::uint32_t i : sides) {
        if (std::fabs(lower.Vertices()[i].y - 0.2f) > 1e-6f) continue;
        const Vector3& n = lower.Normals()[i];
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
        EXPECT_NEAR(n.y, 0.0f, 1e-5f) << "a side face's normal";
        EXPECT_NEAR(lower.UV()[i].y, 0.7f, 1e-5f);
        EXPECT_NEAR(glm::length(Vector3(lower.Tangents()[i])), 1.0f, 1e-5f);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST(CutAttributes, CapTextureCoordinatesSpanTheRegion) {
    auto cube = CreatePrimitiveMesh(PrimitiveType::Cube);
    TextureRegion region = TextureRegion::FromPixels(256, 128, 64, 32, 128, 96);
    EXPECT_FLOAT_EQ(region.startX, 0.25f);
    EXPECT_FLOAT_EQ(region.startY, 0.25f);
    EXPECT_FLOAT_EQ(region.endX, 0.75f);
    EXPECT_FLOAT_EQ(region.endY, 1.0f);
    auto slice = SliceMesh(*cube, Plane::FromNormalAndPoint(Vector3(0.2f, 1, 0.1f), Vector3(0.1f, 0, 0)), region);
    ASSERT_TRUE(slice);
    for (const auto& part : {slice->lower, slice->upper}) {
        CapStats cap = Cap(*part, 1, Vector3(0, 1, 0));  // only the coordinates are looked at
        EXPECT_NEAR(cap.uvMin.x, 0.25f, 1e-5f);
        EXPECT_NEAR(cap.uvMin.y, 0.25f, 1e-5f);
        EXPECT_NEAR(cap.uvMax.x, 0.75f, 1e-5f);
        EXPECT_NEAR(cap.uvMax.y, 1.0f, 1e-5f);
    }
}

TEST(CutAttributes, CapTangentsFollowTheRegionsFirstAxisWithAHandednessThatMatchesItsUVs) {
    // Horizontal cut: u = normalize(up x up) is zero, so u = up x forward = +x; v = u x up.
    auto cube = CreatePrimitiveMesh(PrimitiveType::Cube);
    auto slice = SliceMesh(*cube, Plane(Vector3(0, 1, 0), 0.0f));
    ASSERT_TRUE(slice);
    const Mesh& lower = *slice->lower;
    const auto& cap = lower.GetTriangles(1);
    for (std::uint32_t i : cap) {
        Vector4 t = lower.Tangents()[i];
        EXPECT_NEAR(std::fabs(t.x), 1.0f, 1e-6f);
        // Moving along the tangent raises u; along cross(normal, tangent) * w raises v.
        Vector3 bitangent = glm::cross(lower.Normals()[i], Vector3(t)) * t.w;
        for (std::uint32_t j : cap) {
            Vector3 d = lower.Vertices()[j] - lower.Vertices()[i];
            Vector2 duv = lower.UV()[j] - lower.UV()[i];
            if (std::fabs(glm::dot(d, Vector3(t))) > 0.5f) {
                EXPECT_GT(glm::dot(d, Vector3(t)) * duv.x, 0.0f);
            }
            if (std::fabs(glm::dot(d, bitangent)) > 0.5f) {
                EXPECT_GT(glm::dot(d, bitangent) * duv.y, 0.0f);
            }
        }
    }
}

TEST(CutSubMeshes, TheCapJoinsTheNamedSubMeshOrComesLast) {
    // The cube's triangles in two sub-meshes: the first four faces and the last two.
    auto cube = CreatePrimitiveMesh(PrimitiveType::Cube);
    std::vector<std::uint32_t> all = cube->AllTriangles();
    cube->SetSubMeshCount(2);
    cube->SetTriangles(std::vector<std::uint32_t>(all.begin(), all.begin() + 24), 0);
    cube->SetTriangles(std::vector<std::uint32_t>(all.begin() + 24, all.end()), 1);
    Plane plane(Vector3(0, 1, 0), 0.0f);

    auto appended = SliceMesh(*cube, plane, {}, -1);
    ASSERT_TRUE(appended);
    EXPECT_TRUE(appended->capAppended);
    EXPECT_EQ(appended->capSubMesh, 2);
    EXPECT_EQ(appended->lower->SubMeshCount(), 3);
    EXPECT_FALSE(appended->lower->GetTriangles(2).empty());

    auto merged = SliceMesh(*cube, plane, {}, 1);
    ASSERT_TRUE(merged);
    EXPECT_FALSE(merged->capAppended);
    EXPECT_EQ(merged->lower->SubMeshCount(), 2);
    EXPECT_EQ(merged->lower->GetTriangles(1).size(),
              appended->lower->GetTriangles(1).size() + appended->lower->GetTriangles(2).size());
    EXPECT_EQ(UnmatchedEdges(*merged->lower), 0);
    EXPECT_NEAR(Volume(*merged->lower), 0.5, 1e-6);
}

// The plane runs along the equator's edges: no face is split, the faces below end on the plane.
// Octahedron with corners at distance 1 on the axes: volume 4/3, equator square of area 2.
TEST(CutShapes, OctahedronAlongItsEquatorEdges) {
    std::vector<Vector3> corners = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}, {0, 1, 0}, {0, -1, 0}};
    std::vector<std::uint32_t> indices;
    for (std::uint32_t i = 0; i < 4; ++i) {
        std::uint32_t a = i, b = (i + 1) % 4;
        for (std::uint32_t k : {4u, b, a, 5u, a, b}) indices.push_back(k);
    }
    auto octahedron = std::make_shared<Mesh>();
    octahedron->SetVertices(corners);
    octahedron->SetTriangles(indices);
    ASSERT_NEAR(Volume(*octahedron), 4.0 / 3.0, 1e-6) << "faces look outwards";
    auto slice = SliceMesh(*octahedron, Plane(Vector3(0, 1, 0), 0.0f));
    ASSERT_TRUE(slice);
    EXPECT_EQ(slice->lower->GetTriangles(0).size(), 12u) << "four whole faces";
    EXPECT_EQ(UnmatchedEdges(*slice->lower), 0);
    EXPECT_EQ(UnmatchedEdges(*slice->upper), 0);
    EXPECT_NEAR(Volume(*slice->lower), 2.0 / 3.0, 1e-6);
    CapStats cap = Cap(*slice->lower, 1, Vector3(0, 1, 0));
    EXPECT_NEAR(cap.area, 2.0, 1e-6);
    EXPECT_LE(cap.wrongArea, 0.0);
}

// A torus ring of radius 2 and tube 0.5; the horizontal middle cut is an annulus
// (pi * (2.5^2 - 1.5^2) = 4 pi for a round tube; a bit less for the polygon), the vertical one
// two separate discs.
TEST(CutShapes, TorusAcrossAndAlongItsRing) {
    auto torus = Torus(2.0f, 0.5f, 64, 32);
    double volume = Volume(*torus);
    struct Case {
        const char* name;
        Plane plane;
        Vector3 up;
    } cases[] = {{"across the ring", Plane(Vector3(0, 1, 0), 0.0f), Vector3(0, 1, 0)},
                 {"along the ring", Plane(Vector3(1, 0, 0), 0.0f), Vector3(1, 0, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto slice = SliceMesh(*torus, c.plane);
        ASSERT_TRUE(slice);
        EXPECT_EQ(UnmatchedEdges(*slice->lower), 0);
        EXPECT_EQ(UnmatchedEdges(*slice->upper), 0);
        EXPECT_NEAR(Volume(*slice->lower), volume / 2.0, 1e-3 * volume);
        EXPECT_NEAR(Volume(*slice->lower) + Volume(*slice->upper), volume, 1e-5 * volume);
        CapStats cap = Cap(*slice->lower, 1, c.up);
        EXPECT_LE(cap.wrongArea, 1e-7 * cap.area);
        const double pi = 3.14159265358979;
        double expected = c.up.y > 0 ? 4.0 * pi : 2.0 * pi * 0.25;
        EXPECT_NEAR(cap.area, expected, 0.02 * expected);
    }
}

}  // namespace
}  // namespace SliceTest
