// Contact sequences: when start, stay and end come, who hears them, and what they carry.
#include "PhysicsHarness.h"

#include "platform/base/Log.h"

#include <cmath>

namespace PhysicsTest {
namespace {

using namespace Engine;

using ContactSequenceTest = PhysicsTestBase;

// A body box slides 0.3 per step from x = 0 towards a static unit box at x = 2 (gap 1): the
// surfaces first overlap after step 4 (A's right face at 1.7 > 1.5), and they part again when it
// slides back past the gap.
TEST_F(ContactSequenceTest, StartOnceStayEveryStepEndOnceOnBothSides) {
    auto a = Box("A", Vector3(0, 0, 0), Vector3(1), true);
    auto b = Box("B", Vector3(2, 0, 0));
    Record(a);
    Record(b);

    for (int step = 1; step <= 6; ++step) {
        a->GetTransform().Translate(Vector3(0.3f, 0, 0));
        Step();
    }
    // Steps 1-3: apart; step 4 starts, steps 5 and 6 stay.
    EXPECT_EQ(Summary(), (std::vector<std::string>{"A:start:B", "B:start:A", "A:stay:B", "B:stay:A", "A:stay:B",
                                                   "B:stay:A"}));
    EXPECT_EQ(Of("A", "start").at(0).fixedStep, 4);

    log.clear();
    a->GetTransform().SetPosition(Vector3(0, 0, 0));
    Step();
    Step();
    EXPECT_EQ(Summary(), (std::vector<std::string>{"A:end:B", "B:end:A"}));
    for (const auto& r : log) EXPECT_TRUE(r.contacts.empty()) << "end records carry no points";
}

// At step 4 the box A spans x 0.7..1.7 and B 1.5..2.5: the overlap is 0.2 deep along x.
TEST_F(ContactSequenceTest, PointsLieInTheOverlapAndNormalsPointAtTheReceiver) {
    auto a = Box("A", Vector3(1.2f, 0, 0), Vector3(1), true);
    auto b = Box("B", Vector3(2, 0, 0));
    Record(a);
    Record(b);
    Step();

    auto atA = Of("A", "start");
    auto atB = Of("B", "start");
    ASSERT_EQ(atA.size(), 1u);
    ASSERT_EQ(atB.size(), 1u);
    ASSERT_FALSE(atA[0].contacts.empty());
    ASSERT_EQ(atA[0].contacts.size(), atB[0].contacts.size());
    for (size_t i = 0; i < atA[0].contacts.size(); ++i) {
        const ContactPoint& p = atA[0].contacts[i];
        EXPECT_GE(p.point.x, 1.5f - 1e-3f);
        EXPECT_LE(p.point.x, 1.7f + 1e-3f);
        EXPECT_LE(std::fabs(p.point.y), 0.5f + 1e-3f);
        EXPECT_NEAR(p.normal.x, -1.0f, 1e-3f) << "from B towards A";
        EXPECT_NEAR(p.separation, -0.2f, 2e-3f);
        // The other side sees the same points with the opposite normal.
        EXPECT_EQ(atB[0].contacts[i].point, p.point);
        EXPECT_EQ(atB[0].contacts[i].normal, -p.normal);
    }
}

TEST_F(ContactSequenceTest, SurfacesWithinTheContactOffsetTouch) {
    // Gaps of 0.005 (inside the 0.01 offset) and 0.05 (outside).
    auto a = Box("A", Vector3(0, 0, 0), Vector3(1), true);
    auto near = Box("Near", Vector3(1.005f, 0, 0));
    auto far = Box("Far", Vector3(-1.05f, 0, 0));
    Step();
    EXPECT_TRUE(world->AreTouching(*a->GetComponent<Collider>(), *near->GetComponent<Collider>()));
    EXPECT_FALSE(world->AreTouching(*a->GetComponent<Collider>(), *far->GetComponent<Collider>()));
    EXPECT_EQ(world->TouchingPairCount(), 1u);
}

TEST_F(ContactSequenceTest, TheStepRunsAfterTheFixedStepHooksOfTheSameStep) {
    // A mover that jumps into contact in its fixed-step hook is reported in that same step.
    class Jumper : public Component {
    public:
        void OnFixedStep() override { GetTransform().SetPosition(Vector3(2.5f, 0, 0)); }
    };
    auto a = Box("A", Vector3(-5, 0, 0), Vector3(1), true);
    a->AddComponent<Jumper>();
    Record(a);
    Box("B", Vector3(2, 0, 0));
    Step();
    ASSERT_EQ(Of("A", "start").size(), 1u);
    EXPECT_EQ(Of("A", "start")[0].fixedStep, 1);
}

TEST_F(ContactSequenceTest, FirstAndLastContactAreDefinedAndOutOfRangeThrows) {
    class Probe : public Component {
    public:
        int seen = 0;
        void OnCollisionStay(const Collision& c) override {
            ASSERT_GE(c.ContactCount(), 1);
            (void)c.GetContact(0);
            (void)c.GetContact(c.ContactCount() - 1);
            EXPECT_THROW((void)c.GetContact(c.ContactCount()), IndexError);
            EXPECT_THROW((void)c.GetContact(-1), IndexError);
            ++seen;
        }
    };
    auto a = Sphere("A", Vector3(0, 0, 0), 0.5f, true);
    auto probe = a->AddComponent<Probe>();
    Sphere("B", Vector3(0.9f, 0, 0), 0.5f);
    Step(3);
    EXPECT_EQ(probe->seen, 2);
}

using ContactReceiverTest = PhysicsTestBase;

TEST_F(ContactReceiverTest, ColliderOfAChildReportsToItsObjectAndToTheBodyObject) {
    // Root (Rigidbody, tagged) with a child collider; the grinder is static.
    auto root = GameObject::Create("Root");
    root->SetTag("PlayerTag");
    root->AddComponent<Rigidbody>();
    auto piece = GameObject::Create("Piece");
    piece->GetTransform().SetParent(&root->GetTransform());
    piece->AddComponent<BoxCollider>();
    auto grinder = Box("Grinder", Vector3(0.8f, 0, 0));
    grinder->SetTag("Grinder");
    Record(root);
    Record(piece);
    Record(grinder);
    Step();

    ASSERT_EQ(Summary(), (std::vector<std::string>{"Piece:start:Grinder", "Root:start:Grinder", "Grinder:start:Root"}));
    // The piece and the root both see their own collider as the piece's.
    EXPECT_EQ(log[0].thisCollider, "Piece");
    EXPECT_EQ(log[1].thisCollider, "Piece");
    EXPECT_EQ(log[0].otherTag, "Grinder");
    // The grinder sees the body's object (tag "PlayerTag"), and the piece as the collider.
    EXPECT_EQ(log[2].otherTag, "PlayerTag");
    EXPECT_EQ(log[2].otherCollider, "Piece");
}

TEST_F(ContactReceiverTest, DisabledComponentsStillHearButInactiveObjectsDoNot) {
    auto a = Box("A", Vector3(0, 0, 0), Vector3(1), true);
    auto b = Box("B", Vector3(0.5f, 0, 0));
    a->AddComponent<ContactRecorder>()->SetEnabled(false);
    Record(b);
    Step();
    EXPECT_EQ(Summary(), (std::vector<std::string>{"A:start:B", "B:start:A"}));

    log.clear();
    b->SetActive(false);  // its collider leaves the world
    Step(2);
    EXPECT_EQ(Summary(), (std::vector<std::string>{"A:end:B"}));

    log.clear();
    b->SetActive(true);
    Step();
    EXPECT_EQ(Summary(), (std::vector<std::string>{"A:start:B", "B:start:A"}));
}

TEST_F(ContactReceiverTest, AHookThatThrowsIsLoggedAndTheOtherSideStillHears) {
    class Thrower : public Component {
    public:
        void OnCollisionStart(const Collision&) override { throw Error("contact failed"); }
    };
    auto a = Box("A", Vector3(0, 0, 0), Vector3(1), true);
    a->AddComponent<Thrower>();
    auto b = Box("B", Vector3(0.5f, 0, 0));
    Record(b);
    LogCapture capture;
    Step();
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "contact failed"));
    EXPECT_EQ(Summary(), (std::vector<std::string>{"B:start:A"}));
}

using ContactLeavingTest = PhysicsTestBase;

TEST_F(ContactLeavingTest, DestroyedColliderEndsThePairForTheOtherSideOnly) {
    auto a = Box("A", Vector3(0, 0, 0), Vector3(1), true);
    auto b = Box("B", Vector3(0.5f, 0, 0));
    Record(a);
    Record(b);
    Step();
    log.clear();

    Destroy(a);  // at the end of this frame
    Step();      // the step of this frame still sees A
    EXPECT_EQ(Summary(), (std::vector<std::string>{"A:stay:B", "B:stay:A"}));
    log.clear();
    Step(3);
    ASSERT_EQ(Summary(), (std::vector<std::string>{"B:end:A"}));
    EXPECT_FALSE(log[0].otherColliderExists);
    EXPECT_TRUE(log[0].contacts.empty());
    EXPECT_EQ(world->ColliderCount(), 1u);
}

TEST_F(ContactLeavingTest, ADestroyedPieceEndsItsContactForTheBodyObjectToo) {
    auto root = GameObject::Create("Root");
    root->AddComponent<Rigidbody>();
    auto piece = Box("Piece", Vector3(0, 0, 0));
    piece->GetTransform().SetParent(&root->GetTransform());
    auto grinder = Box("Grinder", Vector3(0.5f, 0, 0));
    Record(root);
    Record(piece);
    Record(grinder);
    Step();
    log.clear();
    DestroyImmediate(piece);
    Step();
    EXPECT_EQ(Summary(), (std::vector<std::string>{"Root:end:Grinder", "Grinder:end:Root"}));
}

TEST_F(ContactLeavingTest, ColliderDestroyedImmediatelyInsideAContactHook) {
    // B's start hook destroys A at once; A's side of the same pair was told first (older).
    class Killer : public Component {
    public:
        std::shared_ptr<GameObject> victim;
        void OnCollisionStart(const Collision&) override { DestroyImmediate(victim); }
    };
    auto a = Box("A", Vector3(0, 0, 0), Vector3(1), true);
    auto b = Box("B", Vector3(0.5f, 0, 0));
    auto c = Box("C", Vector3(-0.5f, 0, 0));  // touches A too, later pair
    Record(a);
    Record(c);
    b->AddComponent<Killer>()->victim = a;
    Step();
    // Pairs in order (A,B), (A,C): A hears B; B kills A; C's pair with A is not delivered to A.
    EXPECT_EQ(Summary(), (std::vector<std::string>{"A:start:B", "C:start:A"}));
    log.clear();
    Step();
    EXPECT_EQ(Summary(), (std::vector<std::string>{"C:end:A"}));
    log.clear();
    Step();
    EXPECT_TRUE(log.empty());
}

TEST_F(ContactLeavingTest, DisabledColliderEndsThePairForBothSides) {
    auto a = Box("A", Vector3(0, 0, 0), Vector3(1), true);
    auto b = Box("B", Vector3(0.5f, 0, 0));
    Record(a);
    Record(b);
    Step();
    log.clear();
    b->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(b->GetComponent<BoxCollider>()->WorldBounds().Size(), Vector3(0.0f));
    Step();
    EXPECT_EQ(Summary(), (std::vector<std::string>{"A:end:B", "B:end:A"}));
}

TEST_F(ContactLeavingTest, TheWholeRuntimeEndingWhileInContactIsQuiet) {
    auto a = Box("A", Vector3(0, 0, 0), Vector3(1), true);
    auto b = Box("B", Vector3(0.5f, 0, 0));
    Record(a);
    Record(b);
    Step();
    log.clear();
    auto keep = a->GetComponent<BoxCollider>();  // outlives the world
    runtime.reset();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(keep->WorldBounds().Size(), Vector3(0.0f));
}

using WorldOwnershipTest = PhysicsTestBase;

TEST_F(WorldOwnershipTest, EachRuntimeHasItsOwnWorldAndInstallingAgainChangesNothing) {
    EXPECT_EQ(&Physics::Install(*runtime), world);
    EXPECT_EQ(runtime->Find<PhysicsWorld>(), world);
    auto a = Box("A", Vector3(0, 0, 0), Vector3(1), true);
    auto b = Box("B", Vector3(0.5f, 0, 0));
    Record(a);
    Step();
    EXPECT_EQ(Summary(), (std::vector<std::string>{"A:start:B"}));  // one step per fixed step
    {
        // A runtime made meanwhile keeps its colliders in its own world.
        Runtime inner;
        PhysicsWorld& innerWorld = Physics::Install(inner);
        EXPECT_NE(&innerWorld, world);
        auto c = GameObject::Create("C");
        c->AddComponent<BoxCollider>();
        EXPECT_EQ(innerWorld.ColliderCount(), 1u);
        EXPECT_EQ(world->ColliderCount(), 2u);
    }
    EXPECT_EQ(world->ColliderCount(), 2u);
}

}  // namespace
}  // namespace PhysicsTest
