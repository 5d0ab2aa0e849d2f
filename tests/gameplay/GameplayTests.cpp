/*
 * Plays the rules of a round on small levels built by the harness: how an object moves and is
 * measured, when sparks appear, what a press and a release on the panel do, and what the grinder
 * reports. The panel tests share one path: SetObject hands over the object and its window, the
 * object is placed by hand instead of being pushed, and a press and release make the cut. After a
 * cut the panel holds a new object, so CurrentObject must be asked again; the old pointer no
 * longer names the piece in play.
 */
#include "GameplayHarness.h"

#include "gameplay/GrinderBehavior.h"

#include <gtest/gtest.h>

using GameplayTest::Harness;
using namespace Engine;

// The size comes from the collider's half extents and the passed size affects the speed alone, so
// CurrentSize stays 1 in each row. Speed() must stay 0.5 throughout: if the factor were written
// back into the base speed, it would build up from one call to the next.
TEST(ObjectMovement, SizeIsTheProductOfTheExtentsAndSetsTheSpeed) {
    Harness h;
    auto obj = h.MakeObject({0, 0, 0}, {2, 1, 4});  // extents 1 x 0.5 x 2: size 1
    obj->SetSpeed(0.5f);
    struct Case {
        float size, speed;
    } cases[] = {{0.0f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.5f}, {2.0f, 25.0f}};  // twice the volume: factor 50
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size);
        obj->SetSize(*obj->ObjectCollider(), c.size);
        EXPECT_FLOAT_EQ(obj->CurrentSize(), 1.0f);
        EXPECT_FLOAT_EQ(obj->CurrentSpeed(), c.speed);
        EXPECT_FLOAT_EQ(obj->Speed(), 0.5f);
    }
    // With no thickness in y the product of the extents is 0, a size that must not end in a
    // division by zero or an endless speed.
    auto flat = h.MakeObject({5, 0, 0}, {1, 0, 1});
    flat->SetSize(*flat->ObjectCollider(), 1.0f);
    EXPECT_FLOAT_EQ(flat->CurrentSize(), 0.0f);
    EXPECT_FLOAT_EQ(flat->CurrentSpeed(), 0.0f);  // a flat object stops
}

// Sixty steps of 1/60 s at 0.6 per second come to 0.6 along x. The tolerance covers the rounding
// of sixty additions, while y is never added to and is compared as a float.
TEST(ObjectMovement, MovesAlongXWhileHeldAndLiftsThePenWhenNot) {
    Harness h;
    auto obj = h.MakeObject({0, 1, 2}, {1, 1, 1});
    obj->SetSpeed(0.6f);
    obj->Pen()->penDown = true;
    obj->SetIsMove(true);
    h.Step(60);
    EXPECT_NEAR(obj->GetTransform().Position().x, 0.6f, 1e-4f);
    EXPECT_FLOAT_EQ(obj->GetTransform().Position().y, 1.0f);
    EXPECT_TRUE(obj->Pen()->penDown);  // nothing lifts it while moving
    obj->SetIsMove(false);
    h.Step();
    // The pen is lifted in the step after the hold ends, not by SetIsMove itself, hence the single
    // step before this check.
    EXPECT_FALSE(obj->Pen()->penDown);
}

// Makes the same call twice, before and after the touch flag is set, so the flag is the one thing
// that can account for the child.
TEST(ParticleManager, SpawnsOnlyWhileTouchedAsAChildAtThePosition) {
    Harness h;
    auto panel = h.MakePanel(0.0f);
    auto effect = GameObject::CreateTemplate("Sparks");
    auto ps = effect->AddComponent<ParticleSystem>();
    h.manager->InstantiateFirePS(ps, {1, 2, 3});
    EXPECT_EQ(h.manager->GetTransform().ChildCount(), 0u);
    h.manager->SetIsTouch(true);
    h.manager->InstantiateFirePS(ps, {1, 2, 3});
    ASSERT_EQ(h.manager->GetTransform().ChildCount(), 1u);
    EXPECT_TRUE(ApproximatelyEqual(h.manager->GetTransform().GetChild(0).Position(), Vector3{1, 2, 3}));
    // Nothing here registers the manager, so finding it through the holder shows that it enters
    // itself there when it is created.
    EXPECT_EQ(Core::ManagersSystem::ManagersHolder::GetManager<ParticleManager>(), h.manager);
}

namespace {
// Pushes the object `distance` beyond where its front meets the plane, releases, and reports.
struct CutCase {
    const char* name;
    float target, zone;
    float keptLength;  // length of the object left below the plane
    bool win, lose;
};
}  // namespace

TEST(TouchPanel, ACutDecidesWinLoseOrPlayOn) {
    // The object is 2 x 1 x 1 (extents product of a kept length L: L/2 * 0.5 * 0.5 = L/8).
    CutCase cases[] = {
        {"inside the window", 0.125f, 0.01f, 1.0f, true, false},
        {"at the upper edge (inclusive)", 0.125f, 0.0625f, 1.5f, true, false},
        {"at the lower edge (inclusive)", 0.125f, 0.0625f, 0.5f, true, false},
        {"too far", 0.125f, 0.01f, 0.5f, false, true},
        {"not far enough", 0.125f, 0.01f, 1.5f, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        LogCapture logs;
        auto panel = h.MakePanel(0.0f);
        auto obj = h.MakeObject({-1.0f, 0, 0}, {2, 1, 1});  // from x = -2 to 0: touching the plane
        auto hand = GameObject::Create("Hand")->TransformPtr();
        panel->SetObject(obj, nullptr, c.target, c.zone, hand, -1.5f);
        // The box is 2 long, so with its centre at 1 - L it reaches from -L to 2 - L and the plane
        // at 0 leaves L. For L = 1.5 the centre is at -0.5 and the box spans -1.5 to 0.5.
        obj->GetTransform().SetPosition({1.0f - c.keptLength, 0, 0});
        // Has to be asked before the release, which replaces the object it measures.
        auto predicted = panel->SizeIfCutNow();
        ASSERT_TRUE(predicted.has_value());
        PointerEventData data;
        panel->OnPointerDown(data);
        panel->OnPointerUp(data);
        EXPECT_EQ(panel->IsWin(), c.win);
        EXPECT_EQ(panel->IsLose(), c.lose);
        EXPECT_EQ(logs.Count(LogLevel::Info, "Win"), c.win ? 1u : 0u);
        EXPECT_EQ(logs.Count(LogLevel::Info, "Lose"), c.lose ? 1u : 0u);
        ASSERT_NE(panel->CurrentObject(), obj);  // replaced by the remainder
        EXPECT_NEAR(panel->CurrentObject()->CurrentSize(), c.keptLength / 8.0f, 1e-4f);
        EXPECT_FLOAT_EQ(panel->CurrentObject()->CurrentSize(), *predicted);  // the bot's size is the judge's
        EXPECT_TRUE(panel->CurrentObject()->Owner().CompareTag("PlayerTag"));
        // The uncut object is removed by the time a frame has run, so its state is read after a
        // step.
        h.Step();
        EXPECT_FALSE(obj->IsAlive());
    }
}

TEST(TouchPanel, AReleaseBeforeThePlaneCutsNothingAndTouchesAfterTheOutcomeDoNothing) {
    Harness h;
    auto panel = h.MakePanel(0.0f);
    auto obj = h.MakeObject({-2.0f, 0, 0}, {2, 1, 1});  // its front at x = -1
    auto hand = GameObject::Create("Hand")->TransformPtr();
    panel->SetObject(obj, nullptr, 0.125f, 0.01f, hand, -1.5f);
    // No size here means the object is still short of the plane; the same empty answer comes for
    // an object wholly past it, where a release loses instead.
    EXPECT_FALSE(panel->SizeIfCutNow().has_value());  // the plane does not reach it
    PointerEventData data;
    panel->OnPointerDown(data);
    EXPECT_TRUE(obj->IsMove());
    EXPECT_TRUE(h.manager->IsTouch());
    panel->OnPointerUp(data);
    EXPECT_EQ(panel->CurrentObject(), obj);  // nothing cut
    EXPECT_FALSE(obj->IsMove());
    EXPECT_FALSE(h.manager->IsTouch());

    // The same object is played on after the release that cut nothing. Centred at 0 it keeps
    // length 1, a size of 0.125, which is the target.
    obj->GetTransform().SetPosition({1.0f - 1.0f, 0, 0});  // keep 1: wins
    panel->OnPointerDown(data);
    panel->OnPointerUp(data);
    ASSERT_TRUE(panel->IsWin());
    auto remainder = panel->CurrentObject();
    // Once the round is decided a press must neither move the remainder nor set the particle
    // manager's touch flag, and the release that follows must not cut again.
    panel->OnPointerDown(data);
    EXPECT_FALSE(remainder->IsMove());
    EXPECT_FALSE(h.manager->IsTouch());
    panel->OnPointerUp(data);
    EXPECT_EQ(panel->CurrentObject(), remainder);
}

// A cut needs material on both sides of the plane. With nothing left below it there is no
// remainder to judge, so the release itself has to decide the loss and leave the object as it is.
TEST(TouchPanel, AnObjectPushedWhollyPastThePlaneIsLostTheFirstOrARemainder) {
    for (bool afterACut : {false, true}) {
        SCOPED_TRACE(afterACut ? "a remainder after an undecided cut" : "the first object");
        Harness h;
        LogCapture logs;
        auto panel = h.MakePanel(0.0f);
        auto obj = h.MakeObject({-1.0f, 0, 0}, {2, 1, 1});
        auto hand = GameObject::Create("Hand")->TransformPtr();
        panel->SetObject(obj, nullptr, 0.125f, 0.01f, hand, -1.5f);
        PointerEventData data;
        if (afterACut) {
            // The box spans -1.5 to 0.5 and keeps 0.1875, above the window's upper edge of 0.135,
            // so the remainder stays in play for the second push.
            obj->GetTransform().SetPosition({-0.5f, 0, 0});  // keeps 1.5 of 2: more than the window, play goes on
            panel->OnPointerDown(data);
            panel->OnPointerUp(data);
            ASSERT_NE(panel->CurrentObject(), obj);
            ASSERT_FALSE(panel->IsWin() || panel->IsLose());
        }
        // Taken after the optional cut: it is the first object in one run and the remainder in the
        // other.
        auto current = panel->CurrentObject();
        current->GetTransform().SetPosition({2.5f, 0, 0});  // all of it beyond x = 0
        EXPECT_FALSE(panel->SizeIfCutNow().has_value());
        panel->OnPointerDown(data);
        panel->OnPointerUp(data);
        EXPECT_TRUE(panel->IsLose());
        EXPECT_EQ(logs.Count(LogLevel::Info, "Lose"), 1u);
        EXPECT_EQ(panel->CurrentObject(), current);  // nothing was cut
    }
}

TEST(TouchPanel, TheSizeBeforeACutIsTheSizeTheRemainderHas) {
    // Turned and stretched objects: the kept part's box is that of its vertices in world space,
    // not the turned box of its local bounds.
    struct Case {
        const char* name;
        Vector3 position, scale, euler;
    } cases[] = {
        {"straight", {-0.3f, 0, 0}, {2, 1, 1}, {0, 0, 0}},
        {"turned about y", {-0.2f, 0.1f, 0}, {2, 1, 0.5f}, {0, 30, 0}},
        {"turned about two axes", {-0.1f, 0, 0.3f}, {1.5f, 0.7f, 1.1f}, {20, 45, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        auto panel = h.MakePanel(0.0f);
        auto obj = h.MakeObject(c.position, c.scale);
        obj->GetTransform().SetRotation(EulerToQuaternion(c.euler));
        // Target and zone are 0 because the outcome does not matter here; just the two sizes are
        // compared.
        panel->SetObject(obj, nullptr, 0.0f, 0.0f, GameObject::Create("Hand")->TransformPtr(), -1.5f);
        auto predicted = panel->SizeIfCutNow();
        ASSERT_TRUE(predicted.has_value());
        PointerEventData data;
        panel->OnPointerDown(data);
        panel->OnPointerUp(data);
        ASSERT_NE(panel->CurrentObject(), obj);
        // The remainder's transform is set anew, so its matrix may differ in the last bits.
        EXPECT_NEAR(panel->CurrentObject()->CurrentSize(), *predicted, *predicted * 1e-5f);
    }
}

// The panel has to track which fingers are down, not simply react to a release: lifting one of two
// must neither stop the object nor cut it.
TEST(TouchPanel, TheHoldEndsWhenTheLastFingerLifts) {
    struct Touch {
        bool down;
        int finger;
    };
    // The last case puts finger 2 down again before finger 1 lifts, so finger 2 still holds at the
    // end and nothing is cut.
    struct Case {
        const char* name;
        std::vector<Touch> touches;
        bool holding;  // after the touches
        bool cut;
    } cases[] = {
        {"one finger", {{true, 1}, {false, 1}}, false, true},
        {"the second lifts while the first holds", {{true, 1}, {true, 2}, {false, 2}}, true, false},
        {"the first lifts while the second holds", {{true, 1}, {true, 2}, {false, 1}}, true, false},
        {"both lift", {{true, 1}, {true, 2}, {false, 1}, {false, 2}}, false, true},
        {"a finger goes down again", {{true, 1}, {true, 2}, {false, 2}, {true, 2}, {false, 1}}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        auto panel = h.MakePanel(0.0f);
        auto obj = h.MakeObject({-0.5f, 0, 0}, {2, 1, 1});  // across the plane: a release cuts
        panel->SetObject(obj, nullptr, 0.125f, 0.01f, GameObject::Create("Hand")->TransformPtr(), -1.5f);
        for (const auto& t : c.touches) {
            PointerEventData data;
            data.pointerId = t.finger;
            if (t.down)
                panel->OnPointerDown(data);
            else
                panel->OnPointerUp(data);
        }
        EXPECT_EQ(panel->CurrentObject() != obj, c.cut);
        // After a cut this asks the remainder, which must not start out moving.
        EXPECT_EQ(panel->CurrentObject()->IsMove(), c.holding);
        EXPECT_EQ(h.manager->IsTouch(), c.holding);
    }
}

// The two boxes overlap the grinder's near face and lie apart in height, so each makes its own
// contact. Reporting one must not keep the other from being reported in the same step.
TEST(GrinderBehavior, TurnsEveryFixedStepAndReportsTheObjectAndTheHandInTheSameStep) {
    Harness h;
    auto grinderObject = GameObject::Create("Grinder");
    grinderObject->SetTag("Grinder");
    grinderObject->AddComponent<Rigidbody>();
    grinderObject->AddComponent<BoxCollider>()->size = {1, 4, 4};
    auto holder = GameObject::Create("Holder");
    auto grinder = grinderObject->AddComponent<GrinderBehavior>();
    grinder->xOffset = -0.5f;
    grinder->rotateSpeed = 90.0f;
    grinder->cylinderHolder = holder->TransformPtr();
    std::vector<Vector3> objectHits, handHits;
    grinder->OnCollision.Subscribe([&](const Vector3& p) { objectHits.push_back(p); });
    grinder->OnHandCollision.Subscribe([&](const Vector3& p) { handHits.push_back(p); });

    auto object = GameObject::Create("Object");
    object->SetTag("PlayerTag");
    // The grinder's box reaches from x = -0.5 to 0.5 and this one from -0.85 to -0.35, an overlap
    // of 0.15 from the first step on.
    object->GetTransform().SetPosition({-0.6f, 0.7f, 0});
    object->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    auto hand = GameObject::Create("Hand");
    hand->SetTag("PlayerHand");
    hand->GetTransform().SetPosition({-0.6f, -1.0f, 0});
    hand->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};

    h.Step(2);  // 2/60 s: one fixed step
    EXPECT_NEAR(holder->GetTransform().EulerAngles().z, 90.0f * 0.02f, 1e-3f);
    ASSERT_EQ(objectHits.size(), 1u);
    ASSERT_EQ(handHits.size(), 1u);
    EXPECT_FLOAT_EQ(objectHits[0].x, -0.5f);
    EXPECT_FLOAT_EQ(objectHits[0].y, 0.7f);  // the object's own height, not the contact's
    EXPECT_FLOAT_EQ(handHits[0].x, -0.5f);
    // The hand's box spans 0.25 above and below its centre, so a contact point anywhere on it is
    // within 0.3.
    EXPECT_NEAR(handHits[0].y, -1.0f, 0.3f);  // the contact's height
    // A fixed step is 0.02 s: 5/60 s is 0.083 s and holds four of them, against one in the first
    // 2/60 s.
    h.Step(3);  // to 5/60 s: three more steps of the same contacts, each reported
    EXPECT_EQ(objectHits.size(), 4u);
    EXPECT_EQ(handHits.size(), 4u);
}
