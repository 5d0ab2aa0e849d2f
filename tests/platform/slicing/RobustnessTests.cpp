// Degenerate input gives nothing or a sensible cut, never a crash; random planes through closed
// meshes keep every invariant.
#include "SliceSupport.h"

#include "platform/geometry/Primitives.h"
#include "platform/slicing/MeshCut.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace SliceTest {
namespace {

using namespace Engine;

// Sets only positions and one triangle list, no normals or texture coordinates. The unnamed
// namespace keeps it from clashing at link time with the function of the same signature in
// PlaneContactTests.cpp.
std::shared_ptr<Mesh> MeshOf(std::vector<Vector3> positions, std::vector<std::uint32_t> indices) {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(positions));
    mesh->SetTriangles(std::move(indices));
    return mesh;
}

// A plane holds the points where normal . p + distance = 0, so this is y = 0, with the lower part
// at negative y.
const Plane kMiddle(Vector3(0, 1, 0), 0.0f);

// Refusal is an empty optional, which EXPECT_FALSE reads as false; nothing here may throw or
// return empty parts.
TEST(DegenerateInput, NothingToCut) {
    EXPECT_FALSE(SliceMesh(Mesh(), kMiddle));
    auto cube = CreatePrimitiveMesh(PrimitiveType::Cube);
    EXPECT_FALSE(SliceMesh(*cube, Plane(Vector3(0), 0.0f))) << "no normal";
    EXPECT_FALSE(SliceMesh(*cube, Plane(Vector3(0, 1, 0), std::numeric_limits<float>::infinity())));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The other two corners lie at y = -1 and y = 1, so the triangle would cross the plane; the
    // NaN coordinate alone is the reason to refuse.
    EXPECT_FALSE(SliceMesh(*MeshOf({{0, -1, 0}, {1, 1, 0}, {nan, 0, 0}}, {0, 1, 2}), kMiddle));
    // Vertices on both sides, but no triangle uses the lower one.
    EXPECT_FALSE(SliceMesh(*MeshOf({{0, 1, 0}, {1, 1, 0}, {0, 1, 1}, {0, -1, 0}}, {0, 1, 2}), kMiddle));
}

// The section of the quad is one open segment from x = 0 to x = 1, which encloses no area to cap.
// The cap's sub-mesh is still appended, only empty, so callers can index it either way.
TEST(DegenerateInput, OpenSurfacesAreCutWithoutACap) {
    auto quad = SliceMesh(*MeshOf({{0, -1, 0}, {1, -1, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 2, 1, 0, 3, 2}), kMiddle);
    ASSERT_TRUE(quad);
    EXPECT_EQ(quad->lower->SubMeshCount(), 2);
    EXPECT_TRUE(quad->lower->GetTriangles(1).empty());
    // The crossed edges run from y = -1 to y = 1, so their cut points fall on exactly 0 and no
    // tolerance is needed.
    EXPECT_EQ(VerticesOnWrongSide(*quad->lower, kMiddle.normal, 0.0f, true, 0.0f), 0);

    auto plane = SliceMesh(*CreatePrimitiveMesh(PrimitiveType::Plane), Plane(Vector3(1, 0, 0), -0.3f));
    ASSERT_TRUE(plane);
    EXPECT_TRUE(plane->lower->GetTriangles(1).empty());
}

TEST(DegenerateInput, FlatAndRepeatedTrianglesDoNotBreakTheCut) {
    // Zero-area triangles (collinear corners, repeated corners) crossing the plane.
    auto flat = SliceMesh(*MeshOf({{0, -1, 0}, {0, 0.5f, 0}, {0, 1, 0}, {1, -1, 0}}, {0, 1, 2, 0, 0, 3, 3, 2, 2}),
                          kMiddle);
    // Both outcomes are accepted, a refusal or a cut. If there is a cut, its vertices must still
    // keep to their sides; closedness is not asked for, as the input is not a closed surface.
    if (flat) {
        EXPECT_EQ(VerticesOnWrongSide(*flat->lower, kMiddle.normal, 0.0f, true, 1e-6f), 0);
        EXPECT_EQ(VerticesOnWrongSide(*flat->upper, kMiddle.normal, 0.0f, false, 1e-6f), 0);
    }
    // The same closed cube twice over: still closed, twice the volume.
    auto cube = CreatePrimitiveMesh(PrimitiveType::Cube);
    std::vector<std::uint32_t> twice = cube->AllTriangles();
    // The second copy is needed because inserting a vector's own range into itself is undefined:
    // growing it would invalidate the source iterators.
    std::vector<std::uint32_t> again = twice;
    twice.insert(twice.end(), again.begin(), again.end());
    cube->SetTriangles(twice);
    auto doubled = SliceMesh(*cube, kMiddle);
    ASSERT_TRUE(doubled);
    EXPECT_EQ(UnmatchedEdges(*doubled->lower), 0);
    // Half a unit cube is 0.5, counted twice because every triangle is there twice.
    EXPECT_NEAR(Volume(*doubled->lower), 1.0, 1e-5);
}

// A single normal cannot serve all the cube's vertices, so the parts carry no normals at all.
// Texture coordinates, though cleared here, come out with one entry per vertex, as do the
// tangents. An attribute array of a part is thus either empty or as long as its vertex array,
// never in between.
TEST(DegenerateInput, AttributesOfTheWrongLengthAreLeftOut) {
    auto cube = CreatePrimitiveMesh(PrimitiveType::Cube);
    cube->SetNormals({Vector3(0, 1, 0)});
    cube->SetUV({});
    auto slice = SliceMesh(*cube, kMiddle);
    ASSERT_TRUE(slice);
    EXPECT_TRUE(slice->lower->Normals().empty());
    EXPECT_EQ(slice->lower->UV().size(), slice->lower->Vertices().size());
    EXPECT_EQ(slice->lower->Tangents().size(), slice->lower->Vertices().size());
}

// Plane normals of any length a float holds, and meshes of any size: lengths that would under-
// or overflow in float (1e-30 squared, 1e20 squared) must not refuse the cut.
TEST(ExtremeScales, NormalsOfAnyLengthCutTheCubeInHalf) {
    // The distance is 0, so every plane goes through the cube's centre and halves it by symmetry,
    // whatever its direction. The list includes a subnormal normal (1e-41) and one whose length,
    // 2e38 * sqrt(3) or about 3.46e38, is itself beyond the largest float, so squaring in double
    // is not enough if the length is then stored as a float.
    auto cube = CreatePrimitiveMesh(PrimitiveType::Cube);
    for (Vector3 normal : {Vector3(1e-30f, 0, 0), Vector3(1e30f, 0, 0), Vector3(0, 3e-38f, 0), Vector3(0, 0, -3e38f),
                           Vector3(1e-41f, 1e-41f, 0), Vector3(2e38f, 2e38f, 2e38f)}) {
        SCOPED_TRACE(testing::Message() << "normal " << normal.x << "," << normal.y << "," << normal.z);
        auto slice = SliceMesh(*cube, Plane(normal, 0.0f));
        ASSERT_TRUE(slice);
        EXPECT_EQ(UnmatchedEdges(*slice->lower), 0);
        EXPECT_EQ(UnmatchedEdges(*slice->upper), 0);
        EXPECT_NEAR(Volume(*slice->lower), 0.5, 1e-5);
        EXPECT_NEAR(Volume(*slice->upper), 0.5, 1e-5);
    }
}

TEST(ExtremeScales, VeryLargeAndVerySmallMeshesAreCut) {
    for (float scale : {1e-20f, 1e20f, 1e30f, 1e37f}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        auto cube = CreatePrimitiveMesh(PrimitiveType::Cube);
        std::vector<Vector3> positions = cube->Vertices();
        for (Vector3& p : positions) p *= scale;
        cube->SetVertices(positions);
        // The cast comes first so that the whole product is taken in double: 1e37 cubed is 1e111,
        // far outside float but well inside double.
        double volume = static_cast<double>(scale) * scale * scale;
        // The point scales with the mesh, so the cut is the same shape at each size. In units of
        // the cube's edge the plane's height is 0.1 - 0.2x - 0.1z, between -0.05 and 0.25, so it
        // crosses only the four side faces. The tilt averages out over the base, leaving 0.5 + 0.1
        // = 0.6 of the volume below.
        auto slice = SliceMesh(*cube, Plane::FromNormalAndPoint(Vector3(0.2f, 1, 0.1f), Vector3(0, 0.1f * scale, 0)));
        ASSERT_TRUE(slice);
        EXPECT_EQ(UnmatchedEdges(*slice->lower), 0);
        EXPECT_EQ(UnmatchedEdges(*slice->upper), 0);
        EXPECT_NEAR(Volume(*slice->lower) + Volume(*slice->upper), volume, 1e-5 * volume);
        EXPECT_NEAR(Volume(*slice->lower), 0.6 * volume, 1e-5 * volume) << "the tilt leaves the volume below alike";
    }
}

// Random planes through a sphere and a torus: every cut part closed, consistent and complete.
TEST(RandomPlanes, InvariantsHoldForEveryCut) {
    // The seed fixes the engine's output, but the standard leaves the distribution's algorithm
    // open, so the planes can differ between standard libraries. The checks below must therefore
    // hold for any plane, not for a known list.
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<std::shared_ptr<Mesh>> meshes = {Globe(0.9f, 24, 12),
                                                 Torus(1.0f, 0.4f, 24, 12)};
    int cuts = 0;
    for (const auto& mesh : meshes) {
        // Measured on the mesh itself, since a faceted globe or torus holds less than the round
        // solid's formula gives.
        double volume = Volume(*mesh);
        ASSERT_EQ(UnmatchedEdges(*mesh), 0) << "the test mesh is closed";
        for (int i = 0; i < 100; ++i) {
            Vector3 normal(unit(random), unit(random), unit(random));
            // Very short vectors are skipped as poor directions; a zero one would give no cut at
            // all.
            if (glm::length(normal) < 0.1f) continue;
            Vector3 point = Vector3(unit(random), unit(random), unit(random)) * 0.6f;
            Plane plane = Plane::FromNormalAndPoint(normal, point);
            auto slice = SliceMesh(*mesh, plane);
            // The point can lie up to 0.6 * sqrt(3), about 1.04, from the centre, outside the
            // globe of radius 0.9, so a miss is a valid result.
            if (!slice) continue;
            ++cuts;
            SCOPED_TRACE(testing::Message() << "cut " << i << " normal " << normal.x << "," << normal.y << "," << normal.z);
            EXPECT_EQ(UnmatchedEdges(*slice->lower), 0);
            EXPECT_EQ(UnmatchedEdges(*slice->upper), 0);
            EXPECT_NEAR(Volume(*slice->lower) + Volume(*slice->upper), volume, 1e-4 * volume);
            // The sum above would not notice one part turned inside out and the other too large by
            // the same amount; a negative volume gives that away.
            EXPECT_GE(Volume(*slice->lower), -1e-6);
            EXPECT_GE(Volume(*slice->upper), -1e-6);
            EXPECT_EQ(VerticesOnWrongSide(*slice->lower, plane.normal, plane.distance, true, 1e-4f), 0);
            EXPECT_EQ(VerticesOnWrongSide(*slice->upper, plane.normal, plane.distance, false, 1e-4f), 0);
            // No overlap: the signed area of the cap (along its outward side) is its whole area.
            CapStats cap = Cap(*slice->lower, slice->capSubMesh, plane.normal);
            EXPECT_LE(cap.wrongArea, 1e-7 * cap.area);
            EXPECT_EQ(cap.normalsWrong, 0);
        }
    }
    // Skipped normals and misses leave the loop silently, so this count keeps the test from
    // passing with hardly anything cut. At most 200 cuts are possible, 100 for each mesh.
    EXPECT_GT(cuts, 100) << "most planes through the middle cut";
}

}  // namespace
}  // namespace SliceTest
