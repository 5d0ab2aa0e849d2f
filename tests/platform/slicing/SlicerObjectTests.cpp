// Cutting scene objects: the world plane in the object's space, when nothing is cut, and the
// lower part as a new scene object.
#include "SliceSupport.h"

#include "platform/base/Log.h"
#include "platform/geometry/Primitives.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/slicing/MeshSlicer.h"

#include <gtest/gtest.h>

#include <ostream>

namespace SliceTest {
namespace {

using namespace Engine;

// Source of the one shader behind the three materials. No test here draws with it.
const char* kFlat = R"(@shader Test/Flat
@property _Color color 1 1 1 1
@pass
@vertex
void main() { gl_Position = _MatrixMVP * vec4(inPosition, 1.0); }
@fragment
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = _Color; }
)";

// The three materials share a shader but are separate objects, so a test can tell by pointer which
// one a submesh received: `body` belongs to the source object, `cut` and `other` are offered for
// the cap.
class SlicerObjectTest : public ::testing::Test {
protected:
    SlicerObjectTest() {
        auto shader = Shader::Parse("Test/Flat", kFlat, "test");
        body = std::make_shared<Material>(shader);
        cut = std::make_shared<Material>(shader);
        other = std::make_shared<Material>(shader);
    }

    // A cube with one material for its one submesh, ready to be sliced. Angles are in degrees.
    std::shared_ptr<GameObject> Thing(const Vector3& position, const Vector3& euler, const Vector3& scale) {
        auto o = GameObject::Create("Thing");
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetEulerAngles(euler);
        o->GetTransform().SetLocalScale(scale);
        o->AddComponent<MeshFilter>()->mesh = CreatePrimitiveMesh(PrimitiveType::Cube);
        o->AddComponent<MeshRenderer>()->SetSharedMaterials({body});
        return o;
    }

    // Declared before the materials, so it exists before the constructor body makes anything and
    // is destroyed after them.
    Runtime runtime;
    std::shared_ptr<Material> body, cut, other;
};

struct WorldCase {
    const char* name;
    Vector3 euler, scale, planeNormal;
    // Negative where the volume is not checked. The hull's vertices stay in the object's space, so
    // scale does not enter: the whole cube counts as 1.
    double lowerVolume;  // in the mesh's own units
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of its bytes.
void PrintTo(const WorldCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class SlicerPlaneTest : public SlicerObjectTest, public ::testing::WithParamInterface<WorldCase> {};

// The object stands at (1, 0, 0); the plane passes through (1.2, 0, 0). Every vertex of the
// lower part, carried back into the world, lies on the far side of the world plane.
TEST_P(SlicerPlaneTest, TheWorldPlaneIsMappedIntoTheObject) {
    const WorldCase& c = GetParam();
    auto thing = Thing(Vector3(1, 0, 0), c.euler, c.scale);
    Vector3 point(1.2f, 0, 0);
    auto hull = MeshSlicer::Slice(*thing, point, c.planeNormal, {}, cut);
    ASSERT_TRUE(hull);
    const Transform& t = thing->GetTransform();
    // Slice gets the normal as written, which is not of unit length in the tilted cases. The test
    // normalizes its own copy so that the tolerances below are world distances.
    Vector3 n = glm::normalize(c.planeNormal);
    for (const Vector3& v : hull->LowerHull()->Vertices())
        EXPECT_LE(glm::dot(n, t.TransformPoint(v) - point), 1e-4f);
    // The upper part is bounded from the other side; vertices on the cut must satisfy both checks.
    for (const Vector3& v : hull->UpperHull()->Vertices())
        EXPECT_GE(glm::dot(n, t.TransformPoint(v) - point), -1e-4f);
    if (c.lowerVolume >= 0) {
        EXPECT_NEAR(Volume(*hull->LowerHull()), c.lowerVolume, 1e-5);
    }
}

// TiltedUnderStretch separates normals from directions: for a local point, the world normal (1, 1,
// 0) under scale (2, 1, 1) measures 2x + y, so the local normal lies along (2, 1, 0). Carried as a
// direction it would become (0.5, 1, 0), a different plane.
INSTANTIATE_TEST_SUITE_P(
    Placements, SlicerPlaneTest,
    ::testing::Values(
        // 0.2 world units past the centre are 0.1 of the doubled cube: 0.6 below.
        WorldCase{"Scaled", {0, 0, 0}, {2, 2, 2}, {1, 0, 0}, 0.6},
        // Local z (stretched 4) lies along world x after a quarter turn: 0.05 local, 0.55 below.
        WorldCase{"TurnedAndStretched", {0, 90, 0}, {1, 1, 4}, {1, 0, 0}, 0.55},
        // A tilted world normal under a non-uniform scale must be carried as a normal.
        WorldCase{"TiltedUnderStretch", {0, 0, 0}, {2, 1, 1}, {1, 1, 0}, -1},
        WorldCase{"TiltedTurnedStretched", {0, 30, 20}, {3, 1, 0.5f}, {1, 0.5f, 0.25f}, -1}),
    [](const ::testing::TestParamInfo<WorldCase>& info) { return std::string(info.param.name); });

TEST_F(SlicerObjectTest, NothingWhenThePlaneMissesOrTheObjectCannotBeCut) {
    auto thing = Thing(Vector3(0), Vector3(0), Vector3(1));
    // The unit cube reaches only to x = 0.5, so this plane misses it and the next one lies in its
    // face with nothing beyond.
    EXPECT_FALSE(MeshSlicer::Slice(*thing, Vector3(3, 0, 0), Vector3(1, 0, 0), {}, cut));
    EXPECT_FALSE(MeshSlicer::Slice(*thing, Vector3(0.5f, 0, 0), Vector3(1, 0, 0), {}, cut)) << "touching a face";

    // Capturing starts after the two misses, so the count at the end covers the three refusals
    // below: no mesh filter, no renderer, and a material count that does not fit the submeshes.
    LogCapture log;
    auto bare = GameObject::Create("Bare");
    EXPECT_FALSE(MeshSlicer::Slice(*bare, Vector3(0), Vector3(1, 0, 0)));
    auto undrawn = GameObject::Create("Undrawn");
    undrawn->AddComponent<MeshFilter>()->mesh = CreatePrimitiveMesh(PrimitiveType::Cube);
    EXPECT_FALSE(MeshSlicer::Slice(*undrawn, Vector3(0), Vector3(1, 0, 0)));
    // Two materials for the cube's single submesh; the plane through its centre would otherwise
    // cut it.
    thing->GetComponent<MeshRenderer>()->SetSharedMaterials({body, other});
    EXPECT_FALSE(MeshSlicer::Slice(*thing, Vector3(0), Vector3(1, 0, 0)));
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 3u);
}

TEST_F(SlicerObjectTest, TheLowerPartIsANewObjectWithTheSourcesMaterialsAndPlacement) {
    auto parent = GameObject::Create("Parent");
    parent->GetTransform().SetPosition(Vector3(5, 0, 0));
    auto thing = Thing(Vector3(0), Vector3(0, 0, 10), Vector3(1, 2, 3));
    // The local position set next is relative to the parent at (5, 0, 0), which puts the object at
    // (6, 2, 3) in the world. The plane below goes through that point, the cube's centre.
    thing->GetTransform().SetParent(&parent->GetTransform(), false);
    thing->GetTransform().SetLocalPosition(Vector3(1, 2, 3));

    auto hull = MeshSlicer::Slice(*thing, Vector3(6, 2, 3), Vector3(1, 0, 0), {}, cut);
    ASSERT_TRUE(hull);
    EXPECT_TRUE(hull->CapAppended());
    auto lower = hull->CreateLowerHull(*thing);
    EXPECT_EQ(lower->Name(), "Lower_Hull");
    EXPECT_EQ(lower->GetTransform().Parent(), nullptr) << "a new root object";
    EXPECT_EQ(lower->Components().size(), 3u) << "transform, mesh filter and renderer only";
    // The same mesh as the hull's, by pointer, not a copy.
    EXPECT_EQ(lower->GetComponent<MeshFilter>()->mesh, hull->LowerHull());
    // Materials follow submesh order: the source's own first, then the one for the appended cap.
    EXPECT_EQ(lower->GetComponent<MeshRenderer>()->SharedMaterials(),
              (std::vector<std::shared_ptr<Material>>{body, cut}));
    // Local values copied as they are (the caller places the part).
    EXPECT_EQ(lower->GetTransform().LocalPosition(), thing->GetTransform().LocalPosition());
    // The copied values had a parent and the new root has none, so the part stands at (1, 2, 3) in
    // the world while its source is at (6, 2, 3).
    EXPECT_EQ(lower->GetTransform().LocalRotation(), thing->GetTransform().LocalRotation());
    EXPECT_EQ(lower->GetTransform().LocalScale(), thing->GetTransform().LocalScale());

    // A material given now draws the cap instead; the upper part is made alike.
    auto upper = hull->CreateUpperHull(*thing, other);
    // The second part comes from the same hull without slicing again, and `other` takes the place
    // of `cut`, which was given to Slice.
    EXPECT_EQ(upper->Name(), "Upper_Hull");
    EXPECT_EQ(upper->GetComponent<MeshRenderer>()->SharedMaterials(),
              (std::vector<std::shared_ptr<Material>>{body, other}));
}

TEST_F(SlicerObjectTest, ACrossSectionMaterialTheObjectAlreadyUsesTakesTheCapIntoItsSubMesh) {
    auto thing = Thing(Vector3(0), Vector3(0), Vector3(1));
    // `body` is already the material of submesh 0, so the cap's triangles join that submesh and
    // the renderer needs no second entry.
    auto hull = MeshSlicer::Slice(*thing, Vector3(0), Vector3(0, 1, 0), {}, body);
    ASSERT_TRUE(hull);
    EXPECT_FALSE(hull->CapAppended());
    EXPECT_EQ(hull->LowerHull()->SubMeshCount(), 1);
    auto lower = hull->CreateLowerHull(*thing);
    EXPECT_EQ(lower->GetComponent<MeshRenderer>()->SharedMaterials(), (std::vector<std::shared_ptr<Material>>{body}));
    // The edges are matched over the whole mesh, so this shows that the cap is there and closes
    // the part even without a submesh of its own.
    EXPECT_EQ(UnmatchedEdges(*hull->LowerHull()), 0);
}

TEST_F(SlicerObjectTest, ANullCrossSectionMaterialStillGetsItsOwnSubMesh) {
    auto thing = Thing(Vector3(0), Vector3(0), Vector3(1));
    // No material is given here, and none of the object's materials is null, so there is no
    // submesh for the cap to join.
    auto hull = MeshSlicer::Slice(*thing, Vector3(0), Vector3(0, 1, 0));
    ASSERT_TRUE(hull);
    EXPECT_TRUE(hull->CapAppended());
    auto lower = hull->CreateLowerHull(*thing);
    // The null entry keeps the cap's place in the list, so a material can be matched to each
    // submesh by position.
    EXPECT_EQ(lower->GetComponent<MeshRenderer>()->SharedMaterials(),
              (std::vector<std::shared_ptr<Material>>{body, nullptr}));
}

}  // namespace
}  // namespace SliceTest
