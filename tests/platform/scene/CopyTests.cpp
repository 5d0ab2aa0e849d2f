/*
 * Checks what Instantiate makes of a template and how a Transform keeps its placement. Copies are
 * compared with their source for references, labels and names, then for world and local placement
 * under several forms of the call, and then for the component handed back when a component was
 * what got copied. The last test leaves copying aside and covers detaching from a parent and the
 * round trip between Euler angles and quaternions.
 */
#include "SceneHarness.h"

#include <gtest/gtest.h>

using namespace Engine;
using SceneTest::Harness;
using SceneTest::Recorder;

TEST(Copy, ReferencesInsideTheHierarchyFollowTheCopyAndOutsideStay) {
    Harness h;
    auto outside = GameObject::Create("Outside");
    auto tmpl = GameObject::CreateTemplate("Root");
    auto child = GameObject::CreateTemplate("Child");
    child->GetTransform().SetParent(&tmpl->GetTransform(), false);
    auto toChild = tmpl->AddComponent<Recorder>();
    toChild->label = "inside";
    toChild->target = child;
    auto toOutside = child->AddComponent<Recorder>();
    toOutside->label = "outside";
    toOutside->target = outside;
    auto toSelf = child->AddComponent<Recorder>();
    toSelf->target = tmpl;

    auto copy = Instantiate(*tmpl);
    auto copiedChild = copy->GetTransform().GetChildObject(0);
    auto recorders = copiedChild->GetComponents<Recorder>();
    // The checks below index both entries, so a wrong count has to end the test here.
    // GetComponents returns them in the order they were added: toOutside, then toSelf.
    ASSERT_EQ(recorders.size(), 2u);
    EXPECT_EQ(copy->GetComponent<Recorder>()->target, copiedChild);
    EXPECT_EQ(copy->GetComponent<Recorder>()->label, "inside");
    EXPECT_EQ(recorders[0]->target, outside);
    EXPECT_EQ(recorders[1]->target, copy);  // the root itself is inside
    EXPECT_EQ(recorders[1]->log, nullptr);  // run-time state is not copied
    EXPECT_EQ(copy->Name(), "Root(Clone)");
    EXPECT_EQ(copiedChild->Name(), "Child");
    EXPECT_EQ(Instantiate(*copy)->Name(), "Root(Clone)(Clone)");
    DestroyImmediate(tmpl);  // templates refer to themselves: let go of them explicitly
}

TEST(Copy, PlacementFollowsTheFormOfTheCall) {
    Harness h;
    auto parent = GameObject::Create("Parent");
    parent->GetTransform().SetPosition({10, 0, 0});
    parent->GetTransform().SetLocalScale({2, 2, 2});
    auto tmpl = GameObject::CreateTemplate("T");
    tmpl->GetTransform().SetLocalPosition({1, 2, 3});
    tmpl->GetTransform().SetLocalScale({3, 3, 3});

    // Local values are seen through a parent at x = 10 with scale 2. Keeping local (1, 2, 3) gives
    // world 10 + 2 * 1 = 12, 4, 6. Keeping world (1, 2, 3) gives local (1 - 10) / 2 = -4.5, 1, 1.5
    // and scale 3 / 2 = 1.5. A given position is a world position, so x = 12 becomes local 1,
    // while the scale stays the template's own 3.
    struct Case {
        const char* name;
        // A callable, so that each copy is made inside the loop, under the trace that names its
        // case.
        std::function<std::shared_ptr<GameObject>()> copy;
        Vector3 world, local, localScale;
    } cases[] = {
        {"root", [&] { return Instantiate(*tmpl); }, {1, 2, 3}, {1, 2, 3}, {3, 3, 3}},
        {"parent, local", [&] { return Instantiate(*tmpl, &parent->GetTransform()); }, {12, 4, 6}, {1, 2, 3}, {3, 3, 3}},
        {"parent, world", [&] { return Instantiate(*tmpl, &parent->GetTransform(), true); }, {1, 2, 3}, {-4.5f, 1, 1.5f}, {1.5f, 1.5f, 1.5f}},
        {"position", [&] { return Instantiate(*tmpl, Vector3{5, 5, 5}, IdentityRotation()); }, {5, 5, 5}, {5, 5, 5}, {3, 3, 3}},
        {"position under parent", [&] { return Instantiate(*tmpl, Vector3{12, 0, 0}, IdentityRotation(), &parent->GetTransform()); },
         {12, 0, 0}, {1, 0, 0}, {3, 3, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto copy = c.copy();
        EXPECT_TRUE(ApproximatelyEqual(copy->GetTransform().Position(), c.world));
        EXPECT_TRUE(ApproximatelyEqual(copy->GetTransform().LocalPosition(), c.local));
        EXPECT_TRUE(ApproximatelyEqual(copy->GetTransform().LocalScale(), c.localScale));
        EXPECT_TRUE(copy->IsLive());
    }
}

TEST(Copy, CopyingAComponentReturnsTheCopysCounterpart) {
    Harness h;
    auto tmpl = GameObject::CreateTemplate("T");
    // Puts another component ahead of the Recorder, so handing back the copy's first component
    // would not pass.
    tmpl->AddComponent<SceneTest::UpdateOnly>();
    auto r = tmpl->AddComponent<Recorder>();
    r->label = "x";
    auto copied = Instantiate(*r);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, r);
    EXPECT_EQ(copied->label, "x");
    // Copying one component copies its whole object: the owner is a new clone, not the template.
    EXPECT_EQ(copied->Owner().Name(), "T(Clone)");
}

TEST(Transform, DetachKeepsWorldPlacementAndEulerAnglesRoundTrip) {
    Harness h;
    auto parent = GameObject::Create("P");
    parent->GetTransform().SetPosition({1, 0, 0});
    parent->GetTransform().SetEulerAngles({0, 90, 0});
    auto child = GameObject::Create("C");
    child->GetTransform().SetParent(&parent->GetTransform(), false);
    child->GetTransform().SetLocalPosition({0, 0, 1});
    // Left-handed, y up: turning +90 degrees about y takes forward (z) to right (x).
    EXPECT_TRUE(ApproximatelyEqual(child->GetTransform().Position(), Vector3{2, 0, 0}));
    child->GetTransform().SetParent(nullptr, true);
    EXPECT_TRUE(ApproximatelyEqual(child->GetTransform().Position(), Vector3{2, 0, 0}));
    EXPECT_NEAR(child->GetTransform().EulerAngles().y, 90.0f, 1e-3f);
    // The detached child now counts as a root beside its former parent.
    EXPECT_EQ(h.runtime->RootObjects().size(), 2u);

    // The angles must return in the range they were given: 350 as 350 and not as the equal turn
    // -10, 270 not as -90.
    for (Vector3 e : {Vector3{10, 20, 30}, Vector3{350, 45, 5}, Vector3{0, 0, 270}}) {
        auto back = QuaternionToEuler(EulerToQuaternion(e));
        EXPECT_TRUE(glm::all(glm::epsilonEqual(back, e, 1e-3f))) << e.x << "," << e.y << "," << e.z;
    }
}
