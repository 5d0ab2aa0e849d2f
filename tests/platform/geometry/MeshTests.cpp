// Meshes: built-in primitives, OBJ reading, index checks.
#include "platform/base/Errors.h"
#include "platform/geometry/ObjLoader.h"
#include "platform/geometry/Primitives.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Engine {
namespace {

struct PrimitiveCase {
    PrimitiveType type;
    Vector3 min, max;
    // The 1% applies to the round shapes; the flat-sided ones have much tighter tolerances in the
    // table.
    float area;  // surface area, hand-computed; round shapes are faceted, so within 1%
    // An absolute difference in area units, not a fraction: a row that wants 1% has to multiply by
    // its own area.
    float areaTolerance;
};

void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << "primitive type " << int(c.type); }

// Sums half the length of the cross product of two edges of each triangle, over all submeshes. The
// index list is flat, three entries per triangle. The winding does not matter here, since only the
// length of the cross product is used.
float SurfaceArea(const Mesh& m) {
    float area = 0.0f;
    auto tris = m.AllTriangles();
    for (size_t i = 0; i < tris.size(); i += 3) {
        const auto& v = m.Vertices();
        area += 0.5f * glm::length(glm::cross(v[tris[i + 1]] - v[tris[i]], v[tris[i + 2]] - v[tris[i]]));
    }
    return area;
}

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

// Compares the mesh's stored bounds with the expected box axis by axis, then the area. The two
// checks complement each other: a missing cap could leave the bounds right but not the area.
TEST_P(PrimitiveTest, SizeAndAreaMatchTheShape) {
    auto mesh = CreatePrimitiveMesh(GetParam().type);
    const Bounds& b = mesh->LocalBounds();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(b.Min()[i], GetParam().min[i], 1e-5f);
        EXPECT_NEAR(b.Max()[i], GetParam().max[i], 1e-5f);
    }
    EXPECT_NEAR(SurfaceArea(*mesh), GetParam().area, GetParam().areaTolerance);
}

TEST_P(PrimitiveTest, EveryTriangleFacesOutwardAlongItsNormals) {
    auto mesh = CreatePrimitiveMesh(GetParam().type);
    const auto& v = mesh->Vertices();
    const auto& n = mesh->Normals();
    const auto& t = mesh->Tangents();
    // These are ASSERTs because the loops below index all the arrays with the same vertex number;
    // a shorter array would be read past its end.
    ASSERT_EQ(n.size(), v.size());
    ASSERT_EQ(mesh->UV().size(), v.size());
    ASSERT_EQ(t.size(), v.size());
    auto tris = mesh->AllTriangles();
    ASSERT_FALSE(tris.empty());
    for (size_t i = 0; i < tris.size(); i += 3) {
        // Clockwise seen from the front: cross(b - a, c - a) points the way the face looks.
        Vector3 face = glm::cross(v[tris[i + 1]] - v[tris[i]], v[tris[i + 2]] - v[tris[i]]);
        // The sum of the three corner normals stands for the surface's direction, which also works
        // on round shapes where the corners differ. A triangle of zero area has a zero cross
        // product and fails the strict comparison, so collapsed triangles are not allowed either.
        Vector3 normals = n[tris[i]] + n[tris[i + 1]] + n[tris[i + 2]];
        ASSERT_GT(glm::dot(face, normals), 0.0f) << "triangle " << i / 3;
    }
    for (size_t i = 0; i < v.size(); ++i) {
        ASSERT_NEAR(glm::length(n[i]), 1.0f, 1e-4f);
        // The tangent has four components; the conversion to Vector3 drops the fourth before the
        // right angle to the normal is checked.
        ASSERT_NEAR(glm::dot(Vector3(t[i]), n[i]), 0.0f, 1e-3f);
    }
}

constexpr float kPi = 3.14159265f;
// The areas follow from radius 0.5. Sphere: 4 * pi * 0.25 = pi. Cylinder of height 2: side 2 * pi
// * 0.5 * 2 = 2 pi plus two caps of 0.25 pi each, together 2.5 pi. Capsule: the two half spheres
// give pi and the tube of height 1 between them another pi, together 2 pi. The plane is 10 by 10,
// so 100.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PrimitiveTest,
    ::testing::Values(
        PrimitiveCase{PrimitiveType::Cube, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 6.0f, 1e-4f},
        PrimitiveCase{PrimitiveType::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, kPi, 0.01f * kPi},
        PrimitiveCase{PrimitiveType::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, 2 * kPi * 0.5f * 2 + 2 * kPi * 0.25f, 0.01f * 2.5f * kPi},
        PrimitiveCase{PrimitiveType::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, kPi + 2 * kPi * 0.5f, 0.01f * 2 * kPi},
        PrimitiveCase{PrimitiveType::Plane, {-5, 0, -5}, {5, 0, 5}, 100.0f, 1e-3f},
        PrimitiveCase{PrimitiveType::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, 1.0f, 1e-5f}));

// The quad spans -0.5 to 0.5, so adding 0.5 to a position gives its texture coordinate: the corner
// at x = -0.5 has u = 0, the one at x = 0.5 has u = 1.
TEST(Primitives, QuadFacesMinusZWithTextureUpright) {
    auto quad = CreatePrimitiveMesh(PrimitiveType::Quad);
    for (size_t i = 0; i < quad->Vertices().size(); ++i) {
        EXPECT_EQ(quad->Normals()[i], Vector3(0, 0, -1));
        // u grows with x, v with y.
        EXPECT_NEAR(quad->UV()[i].x, quad->Vertices()[i].x + 0.5f, 1e-6f);
        EXPECT_NEAR(quad->UV()[i].y, quad->Vertices()[i].y + 0.5f, 1e-6f);
    }
    // The lookup reports success by its return value and hands the type back through t, which is
    // read only after a successful call.
    PrimitiveType t;
    EXPECT_TRUE(PrimitiveTypeFromName("Capsule", t));
    EXPECT_EQ(t, PrimitiveType::Capsule);
    EXPECT_FALSE(PrimitiveTypeFromName("Torus", t));
}

// Mirroring x turns a face's winding around, so the reader also swaps two corners: 0, 1, 2 becomes
// 0, 2, 1. Texture coordinates are not mirrored. The text has no vn line, so the normals checked
// at the end are computed from the face.
TEST(ObjFile, HandednessFlipsXAndReversesCorners) {
    ObjResult r = ParseObj("v 1 0 0\nv 0 1 0\nv 0 0 1\nvt 0 0\nvt 1 0\nvt 0 1\nf 1/1 2/2 3/3\n", "t.obj");
    const Mesh& m = *r.mesh;
    ASSERT_EQ(m.VertexCount(), 3);
    EXPECT_EQ(m.Vertices()[0], Vector3(-1, 0, 0));
    EXPECT_EQ(m.UV()[1], Vector2(1, 0));
    EXPECT_EQ(m.GetTriangles(0), (std::vector<std::uint32_t>{0, 2, 1}));
    // The file's face looks towards (1,1,1); mirrored in x it looks towards (-1,1,1).
    const float s = 1.0f / std::sqrt(3.0f);
    EXPECT_NEAR(m.Normals()[0].x, -s, 1e-5f);
    EXPECT_NEAR(m.Normals()[0].y, s, 1e-5f);
    EXPECT_NEAR(m.Normals()[0].z, s, 1e-5f);
}

// The square's corners 1 2 3 4 fan into 1 2 3 and 1 3 4. Negative indices count back from the
// latest definition: with four positions, -4, -2 and -1 are 1, 3 and 4. The second "usemtl Red"
// returns to the first submesh instead of opening a third, hence 9 indices there and 3 in Blue.
TEST(ObjFile, PolygonsFanNegativeIndicesAndMaterialsMakeSubMeshes) {
    ObjResult r = ParseObj(
        "# a square and a triangle\n"
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvn 0 0 1\n"
        "usemtl Red\nf 1//1 2//1 3//1 4//1\n"
        "usemtl Blue\nf -4//-1 -2//-1 -1//-1\n"
        "usemtl Red\nf 1//1 3//1 4//1\n",
        "t.obj");
    ASSERT_EQ(r.mesh->SubMeshCount(), 2);
    EXPECT_EQ(r.subMeshMaterials, (std::vector<std::string>{"Red", "Blue"}));
    EXPECT_EQ(r.mesh->GetTriangles(0).size(), 9u) << "two fan triangles and one more";
    EXPECT_EQ(r.mesh->GetTriangles(1).size(), 3u);
    EXPECT_EQ(r.mesh->VertexCount(), 4) << "equal corners share a vertex";
    EXPECT_EQ(r.mesh->Normals()[0], Vector3(0, 0, 1)) << "normal x negated: (0,0,1) stays";
}

// A text that must not parse. The expected place is compared whole, while the message only has to
// occur somewhere in the error's text.
struct BadObj {
    const char* text;
    const char* where;
    const char* message;
};

void PrintTo(const BadObj& c, std::ostream* os) { *os << c.where << ": " << c.message; }

class BadObjTest : public ::testing::TestWithParam<BadObj> {};

// An exception of any type other than ContentError escapes the catch and fails the test as well.
TEST_P(BadObjTest, FailsNamingFileAndLine) {
    try {
        ParseObj(GetParam().text, "m.obj");
        FAIL() << "parsed";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.Where(), GetParam().where);
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

// An error found only at the end, such as having no faces, names the last line; empty text has no
// line, so just the file is named. 1e39 fits a double but not a float, 1e400 fits neither. With
// three positions, -4 points one before the first. 99999999999 does not fit 32 bits and counts as
// a bad index, not one out of range.
INSTANTIATE_TEST_SUITE_P(Table, BadObjTest,
                         ::testing::Values(BadObj{"v 0 0 0\nv 1 0 0\nf 1 2 3\n", "m.obj:3", "position index 3 is out of range"},
                                           BadObj{"v 0 0\n", "m.obj:1", "missing number"},
                                           BadObj{"v 0 0 x\n", "m.obj:1", "bad number"},
                                           BadObj{"v 0 0 0\nf 1 1\n", "m.obj:2", "at least three corners"},
                                           BadObj{"curv 0 1\n", "m.obj:1", "unknown statement"},
                                           BadObj{"v 0 0 0\n", "m.obj:1", "no faces"},
                                           BadObj{"", "m.obj", "no faces"},
                                           BadObj{"v nan 0 0\n", "m.obj:1", "\"nan\" is not a finite float"},
                                           BadObj{"v 0 -inf 0\n", "m.obj:1", "\"-inf\" is not a finite float"},
                                           BadObj{"v 0 0 1e39\n", "m.obj:1", "\"1e39\" is not a finite float"},
                                           BadObj{"v 0 0 1e400\n", "m.obj:1", "\"1e400\" is not a finite float"},
                                           BadObj{"v 0 0 0x10\n", "m.obj:1", "bad number"},
                                           BadObj{"vn 0 0 0\n", "m.obj:1", "a normal of zero length"},
                                           BadObj{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 0\n", "m.obj:4", "bad position index \"0\""},
                                           BadObj{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 -4\n", "m.obj:4", "position index -4 is out of range"},
                                           BadObj{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 99999999999\n", "m.obj:4", "bad position index"},
                                           BadObj{"v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/2 3/1\n", "m.obj:5",
                                                  "texture coordinate index 2 is out of range (1 defined)"},
                                           BadObj{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1//1 2//1 3//1\n", "m.obj:4",
                                                  "normal index 1 is out of range (0 defined)"}));

// A leading plus is accepted. 1e-40 lies below the smallest normal float, about 1.2e-38, and must
// not be mistaken for a number out of range.
TEST(ObjFile, NumbersReadTheSameWhateverTheirSpelling) {
    ObjResult r = ParseObj("v +1.5 -0 1e-40\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "t.obj");
    EXPECT_EQ(r.mesh->Vertices()[0].x, -1.5f) << "x is negated";
    EXPECT_FLOAT_EQ(r.mesh->Vertices()[0].z, 1e-40f) << "a denormal is a finite float";
}

// No line was read, so the place is the bare path with no line number after it.
TEST(ObjFile, AMissingFileNamesIt) {
    try {
        LoadObjFile("/nonexistent/Rock.obj");
        FAIL();
    } catch (const ContentError& e) {
        EXPECT_EQ(e.Where(), "/nonexistent/Rock.obj");
    }
}

// With three vertices the highest valid index is 2, and an index list must be a multiple of three.
// Submesh 1 does not exist until the count is raised. The final total of 3 also shows that the
// rejected calls stored nothing: a kept {0, 1, 3} would have made it 6.
TEST(MeshIndices, IndicesPastTheVerticesAreRejected) {
    Mesh m;
    m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    EXPECT_THROW(m.SetTriangles({0, 1, 3}), IndexError);
    EXPECT_THROW(m.SetTriangles({0, 1}), IndexError);
    EXPECT_THROW(m.SetTriangles({0, 1, 2}, 1), IndexError);
    m.SetSubMeshCount(2);
    m.SetTriangles({0, 1, 2}, 1);
    EXPECT_EQ(m.AllTriangles().size(), 3u);
}

}  // namespace
}  // namespace Engine
