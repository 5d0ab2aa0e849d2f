// Which pairs of colliders produce contacts, and how colliders follow changes of their
// transform, shape and body between steps.
#include "PhysicsHarness.h"

#include "platform/geometry/MeshFilter.h"
#include "platform/geometry/Primitives.h"

#include <ostream>

namespace PhysicsTest {
namespace {

using namespace Engine;

// Places colliders near each other, steps the world and reads the recorded contact events to show
// which pairs may touch. A table of shape kinds, with and without bodies, covers the pair rules;
// the later tests change parents, bodies, transforms, sizes or the convex flag between steps and
// expect the next step to notice. Only objects passed to Record show up as receivers in Summary().
// The log keeps growing until it is cleared, so a comparison made without clearing also proves
// that the earlier steps were silent.
enum class Kind { Box, Sphere, Capsule, ConvexMesh, ConcaveMesh };

struct PairCase {
    const char* name;
    Kind first;
    // True gives the object a Rigidbody; false leaves its collider static.
    bool firstBody;
    Kind second;
    bool secondBody;
    bool touches;
};
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

// Both shapes are centred 0.6 apart on x; each reaches 0.5 from its centre, so they overlap.
std::shared_ptr<GameObject> Make(const std::string& name, Kind kind, bool body, float x) {
    auto o = GameObject::Create(name);
    o->GetTransform().SetPosition(Vector3(x, 0, 0));
    switch (kind) {
        case Kind::Box: o->AddComponent<BoxCollider>(); break;
        case Kind::Sphere: o->AddComponent<SphereCollider>(); break;
        case Kind::Capsule: o->AddComponent<CapsuleCollider>()->height = 1.0f; break;
        // Both mesh kinds use the same cube and differ only in the convex flag, so a different
        // outcome between them comes from that flag and not from the geometry.
        case Kind::ConvexMesh:
        case Kind::ConcaveMesh: {
            auto mc = o->AddComponent<MeshCollider>();
            mc->sharedMesh = SharedPrimitiveMesh(PrimitiveType::Cube);
            mc->convex = kind == Kind::ConvexMesh;
            break;
        }
    }
    if (body) o->AddComponent<Rigidbody>();
    return o;
}

class PairRuleTest : public PhysicsTestBase, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PairRuleTest, ContactsOnlyWhereTheRulesAllowThem) {
    const PairCase& c = GetParam();
    auto a = Make("A", c.first, c.firstBody, 0.0f);
    auto b = Make("B", c.second, c.secondBody, 0.6f);
    Record(a);
    Record(b);
    // Two steps are needed to see both events: the first reports the start and the second the
    // stay, with A told before B each time.
    Step(2);
    if (c.touches)
        EXPECT_EQ(Summary(), (std::vector<std::string>{"A:start:B", "B:start:A", "A:stay:B", "B:stay:A"}));
    else
        EXPECT_TRUE(log.empty());
}

// Two things rule a pair out: neither side has a body, or both sides are non-convex meshes, even
// when both have bodies. A non-convex mesh still touches a box or a convex mesh.
INSTANTIATE_TEST_SUITE_P(
    Pairs, PairRuleTest,
    ::testing::Values(PairCase{"StaticStatic", Kind::Box, false, Kind::Box, false, false},
                      PairCase{"StaticBody", Kind::Box, false, Kind::Box, true, true},
                      PairCase{"BodyBody", Kind::Box, true, Kind::Box, true, true},
                      PairCase{"SphereCapsule", Kind::Sphere, true, Kind::Capsule, false, true},
                      PairCase{"ConvexConvex", Kind::ConvexMesh, true, Kind::ConvexMesh, true, true},
                      PairCase{"ConcaveBox", Kind::ConcaveMesh, false, Kind::Box, true, true},
                      PairCase{"ConcaveConvex", Kind::ConcaveMesh, true, Kind::ConvexMesh, true, true},
                      PairCase{"ConcaveConcave", Kind::ConcaveMesh, true, Kind::ConcaveMesh, true, false}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

using BodyGroupingTest = PhysicsTestBase;

TEST_F(BodyGroupingTest, CollidersOfOneBodyNeverTouchEachOther) {
    auto root = Box("Root", Vector3(0, 0, 0), Vector3(1), true);
    // The boxes overlap by 0.7 and the child has no body of its own, so once it is parented only
    // the shared body keeps the pair silent.
    auto child = Box("Child", Vector3(0.3f, 0, 0));
    child->GetTransform().SetParent(&root->GetTransform());
    Record(root);
    Record(child);
    Step(2);
    EXPECT_TRUE(log.empty());
    // The child's collider counts as the root body's, found through the parent.
    EXPECT_EQ(root->GetComponent<Rigidbody>()->Colliders().size(), 2u);
}

TEST_F(BodyGroupingTest, LeavingTheBodyStartsAPairAndJoiningItEndsIt) {
    auto root = Box("Root", Vector3(0, 0, 0), Vector3(1), true);
    auto child = Box("Child", Vector3(0.3f, 0, 0));
    child->GetTransform().SetParent(&root->GetTransform());
    Record(root);
    Record(child);
    Step();
    child->GetTransform().SetParent(nullptr);  // now a static collider touching the body
    Step();
    // The log was not cleared after the first step, so this also shows that nothing was reported
    // while the child belonged to the body.
    EXPECT_EQ(Summary(), (std::vector<std::string>{"Root:start:Child", "Child:start:Root"}));
    log.clear();
    // Nothing moves apart here: the pair ends because both colliders belong to one body again, and
    // both sides are told.
    child->GetTransform().SetParent(&root->GetTransform());
    Step();
    EXPECT_EQ(Summary(), (std::vector<std::string>{"Root:end:Child", "Child:end:Root"}));
}

TEST_F(BodyGroupingTest, ARigidbodyAddedLaterMakesAStaticPairTouch) {
    auto a = Box("A", Vector3(0, 0, 0));
    auto b = Box("B", Vector3(0.5f, 0, 0));
    Record(a);
    Step();
    EXPECT_TRUE(log.empty());
    // One body in the pair is enough, and it may be on either side: A hears the start although the
    // body was added to B.
    b->AddComponent<Rigidbody>();
    Step();
    EXPECT_EQ(Summary(), (std::vector<std::string>{"A:start:B"}));
}

using FollowTest = PhysicsTestBase;

TEST_F(FollowTest, StaticCollidersMovedByTheirTransformAreFollowed) {
    auto body = Box("Body", Vector3(0, 0, 0), Vector3(1), true);
    auto wall = Box("Wall", Vector3(3, 0, 0));
    Record(body);
    Step();
    // The wall's left face moves from 2.5 to 0.4, past the body's right face at 0.5. The wall has
    // no body, so its transform alone must carry the collider along.
    wall->GetTransform().SetPosition(Vector3(0.9f, 0, 0));
    Step();
    EXPECT_EQ(Summary(), (std::vector<std::string>{"Body:start:Wall"}));
}

TEST_F(FollowTest, ATurningBarSweepsIntoABody) {
    // A static bar 4 long, 0.2 thick, turning about z at the origin; the body box sits at (0, 1.5).
    auto bar = Box("Bar", Vector3(0, 0, 0), Vector3(4, 0.2f, 0.2f));
    auto body = Box("Body", Vector3(0, 1.5f, 0), Vector3(0.5f), true);
    Record(body);
    // The bar's tip reaches the box (x in -0.25..0.25, y from 1.25) only near 90 degrees.
    for (int deg = 0; deg <= 60; deg += 30) {
        // At 60 degrees the bar's world box already overlaps the body's: it reaches y = 2 * 0.866
        // + 0.1 * 0.5 = 1.78, above the body's lower face at 1.25. The bar itself still passes
        // about 0.3 clear of the nearest corner, so silence here shows that the turned shape
        // decides and not its box.
        bar->GetTransform().SetEulerAngles(Vector3(0, 0, static_cast<float>(deg)));
        Step();
    }
    EXPECT_TRUE(log.empty());
    bar->GetTransform().SetEulerAngles(Vector3(0, 0, 90));
    Step();
    EXPECT_EQ(Summary(), (std::vector<std::string>{"Body:start:Bar"}));
}

TEST_F(FollowTest, ChangedSizeScaleAndConvexFlagTakeEffectAtTheNextStep) {
    auto body = Sphere("Body", Vector3(0, 0, 0), 0.5f, true);
    auto box = Box("Box", Vector3(1.5f, 0, 0));
    Record(body);
    Step();
    EXPECT_TRUE(log.empty());

    box->GetComponent<BoxCollider>()->size = Vector3(2.2f, 1, 1);  // reaches x = 0.4
    Step();
    EXPECT_EQ(Summary(), (std::vector<std::string>{"Body:start:Box"}));

    log.clear();
    // Both changes fall between the same two steps. The shrunken box alone would end the contact,
    // but the grown sphere still reaches it, so the next step reports a stay and no end or new
    // start.
    box->GetComponent<BoxCollider>()->size = Vector3(1);
    body->GetTransform().SetLocalScale(Vector3(2.2f));  // radius 1.1 reaches x = 1.1 > 1.0
    Step();
    EXPECT_EQ(Summary(), (std::vector<std::string>{"Body:stay:Box"}));

    // Two non-convex meshes never touch; making one convex lets them.
    log.clear();
    // Placed at x = 10, well away from the first pair, whose stay event keeps appearing in the
    // summaries below.
    auto m1 = Make("M1", Kind::ConcaveMesh, true, 10.0f);
    auto m2 = Make("M2", Kind::ConcaveMesh, true, 10.5f);
    Record(m1);
    Step();
    EXPECT_EQ(Summary(), (std::vector<std::string>{"Body:stay:Box"}));
    log.clear();
    m2->GetComponent<MeshCollider>()->SetConvex(true);
    Step();
    EXPECT_EQ(Summary(), (std::vector<std::string>{"Body:stay:Box", "M1:start:M2"}));
}

TEST_F(FollowTest, AMeshColliderWithoutAMeshTakesItsFilterMeshOrStaysOut) {
    auto drawn = GameObject::Create("Drawn");
    drawn->AddComponent<MeshFilter>()->mesh = SharedPrimitiveMesh(PrimitiveType::Cube);
    // No sharedMesh is assigned, so the mesh comes from the MeshFilter on the same object.
    auto fromFilter = drawn->AddComponent<MeshCollider>();
    EXPECT_EQ(fromFilter->UsedMesh(), SharedPrimitiveMesh(PrimitiveType::Cube));
    EXPECT_EQ(fromFilter->WorldBounds().Size(), Vector3(1.0f));

    auto empty = GameObject::Create("Empty");
    empty->AddComponent<MeshCollider>();
    // The body makes sure that the silence below is not just the rule for two static colliders.
    empty->AddComponent<Rigidbody>();
    Record(empty);
    Step(2);  // no shape: never touches the cube it overlaps
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(empty->GetComponent<MeshCollider>()->WorldBounds().Size(), Vector3(0.0f));
}

}  // namespace
}  // namespace PhysicsTest
