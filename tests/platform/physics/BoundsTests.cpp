// World bounds of colliders under rotation, scale and parents; expected boxes worked by hand.
#include "PhysicsHarness.h"

#include "platform/geometry/Primitives.h"

#include <functional>
#include <ostream>

namespace PhysicsTest {
namespace {

using namespace Engine;

// Compares the world box a collider reports with one worked out by hand. Each table row holds a
// pose, a callback that adds the collider, and the expected centre and size; the parameterised
// test applies them to a fresh object and reads the box straight back. The other tests do the same
// through a parent and with the collider switched off. No test here calls Step, so the box must
// reflect the current transform and state on demand.
struct BoundsCase {
    const char* name;
    std::function<void(GameObject&)> addCollider;
    Vector3 position;
    Vector3 euler;  // degrees
    Vector3 scale;
    Vector3 expectedCenter;
    // Full edge lengths along the world axes, not half extents.
    Vector3 expectedSize;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BoundsCase; a failing row then prints its name instead of raw bytes.
void PrintTo(const BoundsCase& c, std::ostream* os) { *os << c.name; }

constexpr float kHalfSqrt2 = 0.70710678f;

void AddBox(GameObject& o, Vector3 center, Vector3 size) {
    auto b = o.AddComponent<BoxCollider>();
    b->center = center;
    b->size = size;
}

// The direction is an axis index (0 = x, 1 = y, 2 = z). The height includes both caps: height 2
// under a y scale of 2 gives a box 4 tall, with no radius added.
void AddCapsule(GameObject& o, float radius, float height, int direction) {
    auto c = o.AddComponent<CapsuleCollider>();
    c->radius = radius;
    c->height = height;
    c->direction = direction;
}

void AddCubeMesh(GameObject& o, bool convex) {
    auto m = o.AddComponent<MeshCollider>();
    m->sharedMesh = SharedPrimitiveMesh(PrimitiveType::Cube);
    m->convex = convex;
}

class BoundsTest : public PhysicsTestBase, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(BoundsTest, WorldBoxEnclosesTheTransformedShape) {
    const BoundsCase& c = GetParam();
    auto o = GameObject::Create("O");
    o->GetTransform().SetPosition(c.position);
    o->GetTransform().SetEulerAngles(c.euler);
    o->GetTransform().SetLocalScale(c.scale);
    c.addCollider(*o);
    // Looked up through the Collider base, so one test body serves boxes, spheres, capsules and
    // meshes.
    Bounds b = o->GetComponent<Collider>()->WorldBounds();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(b.center[i], c.expectedCenter[i], 1e-4f) << "centre axis " << i;
        EXPECT_NEAR(b.Size()[i], c.expectedSize[i], 1e-4f) << "size axis " << i;
    }
}

// Rows without a note of their own: the sphere is 1 across and takes the largest scale on every
// axis, so (1, 3, 2) gives 3. The capsule of radius 1 and height 0.5 cannot be shorter than its
// caps, hence 2 on each axis. The 90 degree turn about y swaps the mesh's x and z sizes, 2 and 4.
INSTANTIATE_TEST_SUITE_P(
    Colliders, BoundsTest,
    ::testing::Values(
        BoundsCase{"PlainBox", [](GameObject& o) { AddBox(o, Vector3(0), Vector3(1, 2, 3)); }, Vector3(1, 2, 3),
                   Vector3(0), Vector3(1), Vector3(1, 2, 3), Vector3(1, 2, 3)},
        // Edges 2 and 1 turned 45 degrees: each world axis sees (2 + 1) * sqrt(1/2).
        BoundsCase{"BoxScaledAndTurned45", [](GameObject& o) { AddBox(o, Vector3(0), Vector3(1)); }, Vector3(0),
                   Vector3(0, 0, 45), Vector3(2, 1, 1), Vector3(0), Vector3(3 * kHalfSqrt2, 3 * kHalfSqrt2, 1)},
        // Turned half way round y: the local +x centre offset (scaled by 2) points along world -x.
        BoundsCase{"BoxCentreTurnedAndScaled", [](GameObject& o) { AddBox(o, Vector3(0.5f, 0, 0), Vector3(1)); },
                   Vector3(5, 0, 0), Vector3(0, 180, 0), Vector3(2, 1, 1), Vector3(4, 0, 0), Vector3(2, 1, 1)},
        BoundsCase{"SphereTakesTheLargestScale", [](GameObject& o) { o.AddComponent<SphereCollider>(); },
                   Vector3(0, 1, 0), Vector3(0), Vector3(1, 3, 2), Vector3(0, 1, 0), Vector3(3)},
        BoundsCase{"CapsuleAlongY", [](GameObject& o) { AddCapsule(o, 0.5f, 2, 1); }, Vector3(0), Vector3(0),
                   Vector3(1, 2, 1), Vector3(0), Vector3(1, 4, 1)},
        BoundsCase{"CapsuleAlongYTurnedOntoX", [](GameObject& o) { AddCapsule(o, 0.5f, 2, 1); }, Vector3(0),
                   Vector3(0, 0, 90), Vector3(1, 2, 1), Vector3(0), Vector3(4, 1, 1)},
        BoundsCase{"CapsuleAlongXStretched", [](GameObject& o) { AddCapsule(o, 0.5f, 1, 0); }, Vector3(0),
                   Vector3(0), Vector3(3, 1, 1), Vector3(0), Vector3(3, 1, 1)},
        BoundsCase{"CapsuleShorterThanItsCapsIsASphere", [](GameObject& o) { AddCapsule(o, 1, 0.5f, 1); }, Vector3(0),
                   Vector3(0), Vector3(1), Vector3(0), Vector3(2)},
        // Along z with x stretched 4: the radius grows to 1, the height 2 is all caps.
        BoundsCase{"CapsuleRadiusTakesTheLargerCrossScale", [](GameObject& o) { AddCapsule(o, 0.25f, 2, 2); },
                   Vector3(0), Vector3(0), Vector3(4, 1, 1), Vector3(0), Vector3(2, 2, 2)},
        BoundsCase{"ConvexMeshTurned90", [](GameObject& o) { AddCubeMesh(o, true); }, Vector3(0, 0, 1),
                   Vector3(0, 90, 0), Vector3(2, 3, 4), Vector3(0, 0, 1), Vector3(4, 3, 2)},
        BoundsCase{"ConcaveMeshTurned45", [](GameObject& o) { AddCubeMesh(o, false); }, Vector3(0), Vector3(0, 0, 45),
                   Vector3(1), Vector3(0), Vector3(2 * kHalfSqrt2, 2 * kHalfSqrt2, 1)}),
    [](const ::testing::TestParamInfo<BoundsCase>& info) { return std::string(info.param.name); });

using BoundsHierarchyTest = PhysicsTestBase;

TEST_F(BoundsHierarchyTest, AParentsScaleAndPlacementApply) {
    auto parent = GameObject::Create("Parent");
    parent->GetTransform().SetPosition(Vector3(1, 0, 0));
    parent->GetTransform().SetLocalScale(Vector3(2));
    auto child = GameObject::Create("Child");
    // With false the child's local scale stays 1, so the parent's scale doubles the unit box. The
    // centre lands at 1 + 2 * 1 = 3 and the volume is 2 cubed.
    child->GetTransform().SetParent(&parent->GetTransform(), false);
    child->GetTransform().SetLocalPosition(Vector3(1, 0, 0));
    auto box = child->AddComponent<BoxCollider>();
    Bounds b = box->WorldBounds();
    EXPECT_NEAR(b.center.x, 3.0f, 1e-5f);
    EXPECT_NEAR(b.Size().x, 2.0f, 1e-5f);
    EXPECT_NEAR(b.Volume(), 8.0f, 1e-4f);
}

TEST_F(BoundsHierarchyTest, EmptyWhileDisabledOrInactive) {
    auto o = Box("O", Vector3(4, 5, 6), Vector3(1, 2, 3));
    auto box = o->GetComponent<BoxCollider>();
    box->SetEnabled(false);
    // The centre drops to the origin as well, rather than staying at the object's position.
    EXPECT_EQ(box->WorldBounds().center, Vector3(0.0f));
    EXPECT_EQ(box->WorldBounds().Size(), Vector3(0.0f));
    box->SetEnabled(true);
    EXPECT_EQ(box->WorldBounds().Size(), Vector3(1, 2, 3));
    // The collider itself is still enabled here; its inactive object alone is enough to empty the
    // box.
    o->SetActive(false);
    EXPECT_EQ(box->WorldBounds().Size(), Vector3(0.0f));
}

}  // namespace
}  // namespace PhysicsTest
