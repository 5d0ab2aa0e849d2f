/*
 * Plays the whole game through its scene, with touches sent and frames stepped by the fixture, and
 * checks the outcome in component state, log lines, stored preferences and analytics events. A
 * typical test starts at a level index, holds to push the object along x towards the cutting
 * plane, and releases to cut it. A cut puts a new object in the panel's place for the current one,
 * so comparing the old pointer with the new tells whether a cut took place. Input takes effect as
 * frames run, which is why a touch is followed by stepped frames before anything is checked.
 */
#include "GameFixture.h"

#include "gameplay/GameProgress.h"
#include "gameplay/HintFade.h"
#include "gameplay/ObjectPart.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Colliders.h"
#include "platform/ui/Text.h"

#include <fstream>

using namespace E2E;
using Engine::LogLevel;

namespace {
// Matches the whole name and adds each comparison as 0 or 1, so an event sent twice counts twice.
size_t CountEvents(const std::string& name) {
    size_t n = 0;
    for (const auto& e : Engine::GameAnalyticsSdk::Events()) n += e.name == name;
    return n;
}
// Probes the files from number 0 upwards and stops at the first one absent, so the levels must be
// numbered without a gap: files 0 to 7 give 8, and a missing file 0 gives 0.
int LevelCount() {
    int n = 0;
    while (std::filesystem::exists(std::string(GRINDER_CONTENT_DIR) + "/Resources/Levels/LevelWrap_" + std::to_string(n) + ".json")) ++n;
    return n;
}
}  // namespace

TEST_F(GameFixture, TheFirstRunPlaysLevelZeroAndReportsItsStart) {
    StartGame();
    auto controller = Controller();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->CurrentLevelIndex(), 0);
    // The id is reported to analytics as it is, but shown one higher: id 0 reads "LEVEL 1".
    int id = controller->CurrentLevel()->LevelId();
    EXPECT_EQ(controller->levelText->text, "LEVEL " + std::to_string(id + 1));
    auto events = Engine::GameAnalyticsSdk::Events();
    ASSERT_FALSE(events.empty());
    // Looks at the last event, so nothing else may be reported after the level's start while the
    // game comes up.
    EXPECT_EQ(events.back().name, "level_start");
    EXPECT_EQ(events.back().value, static_cast<float>(id));
    // The hand starts beside the object, as the level says.
    auto object = controller->LevelObject();
    EXPECT_NEAR(controller->hand->Position().x - object->GetTransform().Position().x, controller->CurrentLevel()->HandOffset().x, 1e-4f);
    // The pen starts at the object, turned (0, 90, 0), with the object's scale and the first
    // effect's colour.
    auto pen = object->Pen();
    ASSERT_NE(pen, nullptr);
    EXPECT_TRUE(Engine::ApproximatelyEqual(pen->GetTransform().Position(), object->GetTransform().Position()));
    // Compares where the forward axis ends up, since two quaternions of opposite sign can stand
    // for the same rotation.
    EXPECT_TRUE(Engine::ApproximatelyEqual(pen->GetTransform().Rotation() * Engine::Vectors::Forward, Engine::Vectors::Right));
    // Without a parent the pen's lossy scale is its own local scale, so it can be set against the
    // object's local scale directly.
    EXPECT_TRUE(Engine::ApproximatelyEqual(pen->GetTransform().LossyScale(), object->GetTransform().LocalScale()));
    EXPECT_TRUE(pen->color == controller->CurrentLevel()->Ps().front()->main.startColor);
    EXPECT_EQ(pen->GetTransform().Parent(), nullptr);  // detached on the object's first frame
}

TEST_F(GameFixture, AReleaseBeforeThePlaneCutsNothingAndTheNextTouchPushesOn) {
    StartGame();
    auto object = Panel()->CurrentObject();
    float x0 = object->GetTransform().Position().x;
    Hold();
    Frames(3);
    Release();
    Frames(1);
    // The same pointer means that no remainder has taken the object's place.
    EXPECT_EQ(Panel()->CurrentObject(), object);
    EXPECT_FALSE(Panel()->IsWin() || Panel()->IsLose());
    float x1 = object->GetTransform().Position().x;
    EXPECT_GT(x1, x0);
    Hold();
    Frames(3);
    EXPECT_GT(object->GetTransform().Position().x, x1);
}

TEST_F(GameFixture, ACutInsideTheToleranceWinsAndLaterTouchesDoNothing) {
    StartGame();
    auto panel = Panel();
    float target = panel->TargetSize(), zone = panel->Zone();
    // The predicate gets the size that a cut would leave. Half the zone keeps the result well
    // within the tolerance: with a target of 2 and a zone of 0.2 it accepts 1.9 to 2.1.
    ASSERT_TRUE(HoldUntilCutSize([&](float s) { return std::fabs(s - target) <= zone * 0.5f; }));
    EXPECT_TRUE(panel->IsWin());
    EXPECT_EQ(logs.Count(LogLevel::Info, "Win"), 1u);
    // Fetched after the cut, because the object that was pushed is no longer the current one.
    auto remainder = panel->CurrentObject();
    float x = remainder->GetTransform().Position().x;
    // A full hold and release tries both things a touch can do: the hold would push the remainder
    // and the release would cut it.
    Hold();
    Frames(10);
    Release();
    Frames(1);
    // Compared exactly, so even one frame's push would fail.
    EXPECT_EQ(remainder->GetTransform().Position().x, x);
    EXPECT_EQ(panel->CurrentObject(), remainder);
    EXPECT_EQ(logs.Count(LogLevel::Info, "Win"), 1u);
}

TEST_F(GameFixture, PushingTooFarLosesAndStoppingShortPlaysOn) {
    StartGame();
    auto panel = Panel();
    float target = panel->TargetSize(), zone = panel->Zone();
    // A cut that leaves clearly more than the window: no outcome, and play goes on.
    ASSERT_TRUE(HoldUntilCutSize([&](float s) { return s > target + zone * 1.5f; }));
    EXPECT_FALSE(panel->IsWin() || panel->IsLose());
    EXPECT_NE(panel->CurrentObject(), Controller()->LevelObject());
    // Then far below it.
    ASSERT_TRUE(HoldUntilCutSize([&](float s) { return s < target - zone * 1.5f; }));
    EXPECT_TRUE(panel->IsLose());
    EXPECT_EQ(logs.Count(LogLevel::Info, "Lose"), 1u);
}

TEST_F(GameFixture, NextStoresTheFollowingLevelAndWrapsAfterTheLast) {
    int levels = LevelCount();
    // Stops here if the level files were not found, since a count of 0 would start the game at
    // index -1.
    ASSERT_GE(levels, 8);
    StartGame(levels - 1);
    // Read before Next is pressed, while the controller still has the last level.
    int lastId = Controller()->CurrentLevel()->LevelId();
    PressNext();
    Frames(2);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(Engine::Preferences::GetInt("CurrentLevel", -1), 0);
    EXPECT_EQ(Controller()->CurrentLevelIndex(), 0);
    bool ended = false;
    // Each later level_end overwrites the result, so it is the latest one that must carry the last
    // level's id.
    for (const auto& e : Engine::GameAnalyticsSdk::Events())
        if (e.name == "level_end") ended = e.value == static_cast<float>(lastId);
    EXPECT_TRUE(ended);
    PressNext();
    Frames(2);
    // A second step shows that play goes on normally after the wrap, from 0 to 1.
    EXPECT_EQ(Engine::Preferences::GetInt("CurrentLevel", -1), 1);
}

TEST_F(GameFixture, AStoredIndexWithoutALevelStartsLevelZeroWithAWarning) {
    StartGame(999);
    EXPECT_EQ(Controller()->CurrentLevelIndex(), 0);
    EXPECT_EQ(logs.Texts(LogLevel::Warning).size() >= 1, true);
}

TEST_F(GameFixture, APieceGroundAwayIsRemovedAndThePenTurnsBackToTheLevelsColour) {
    StartGame();
    auto controller = Controller();
    auto object = controller->LevelObject();
    // The count is taken before the hold, because the loop below waits for the same list to grow
    // shorter.
    size_t pieces = object->ObjectParts()->size();
    ASSERT_GT(pieces, 0u);
    Hold();
    ASSERT_TRUE(RunUntil([&] { return object->ObjectParts()->size() < pieces; }, 3000));
    // Gives the pen one more frame after the piece has left the list to take its colour.
    Frames(1);
    EXPECT_TRUE(object->Pen()->color == controller->CurrentLevel()->MainColor());
}

TEST_F(GameFixture, TheHandFollowsTheObjectAndIsCutAtThePlane) {
    StartGame();
    auto controller = Controller();
    auto panel = Panel();
    auto hand = panel->CurrentHand();
    auto object = panel->CurrentObject();
    float offset = controller->HandOffsetX();
    Hold();
    Frames(30);
    // The panel may move the hand before or after the object moves in a frame: one frame's step.
    EXPECT_NEAR(hand->Position().x - object->GetTransform().Position().x, offset, object->CurrentSpeed() / 60.0f + 1e-3f);
    // Push until the hand reaches the plane, then release: the hand is cut too.
    ASSERT_TRUE(RunUntil([&] { return hand->Position().x + 0.05f > panel->SlicePosition().x; }, 5000))
        << "hand at " << hand->Position().x << ", plane at " << panel->SlicePosition().x << ", object at "
        << object->GetTransform().Position().x << ", moving " << object->IsMove();
    // The wait ends up to 0.05 before the plane, so a few more frames carry the hand into it
    // before the release cuts.
    Frames(5);
    Release();
    Frames(1);
    // Like the object, a cut hand is replaced by a new one, which must keep the tag of the old.
    EXPECT_NE(panel->CurrentHand(), hand);
    EXPECT_TRUE(panel->CurrentHand()->Owner().CompareTag("PlayerHand"));
}

TEST_F(GameFixture, TwoTapsOfNextInOneFrameMoveOnOneLevelAndEndItOnce) {
    StartGame(2);
    // No frame runs between the two presses, so the second arrives before the first has had a
    // frame to load the next level. Counting both would store 4 instead of 3.
    PressNext();
    PressNext();
    Frames(2);
    EXPECT_EQ(Engine::Preferences::GetInt("CurrentLevel", -1), 3);
    EXPECT_EQ(Controller()->CurrentLevelIndex(), 3);
    EXPECT_EQ(CountEvents("level_end"), 1u);
    // One start for level 2 and one for level 3.
    EXPECT_EQ(CountEvents("level_start"), 2u);
}

TEST_F(GameFixture, TheHoldEndsWhenTheLastFingerLifts) {
    for (bool firstLiftsFirst : {false, true}) {
        SCOPED_TRACE(firstLiftsFirst ? "the first finger lifts first" : "the second finger lifts first");
        StartGame();
        auto object = Panel()->CurrentObject();
        Hold();  // finger 1
        // Without this wait the first lift would leave the object whole anyway, and the check that
        // it did not cut would prove nothing.
        ASSERT_TRUE(RunUntil([&] { return Panel()->SizeIfCutNow().has_value(); }));  // a release would cut now
        Engine::Vector2 at = ScreenCenterOf(*Panel());
        // A pointer id other than the hold's makes this a second finger and not a repeat of the
        // first.
        game->Touch({Engine::PointerInput::Type::Down, 3, at});
        Frames(1);
        if (firstLiftsFirst)
            Release();
        else
            game->Touch({Engine::PointerInput::Type::Up, 3, at});
        Frames(1);
        EXPECT_EQ(Panel()->CurrentObject(), object);  // not cut: a finger still holds
        EXPECT_TRUE(object->IsMove());
        if (firstLiftsFirst)
            game->Touch({Engine::PointerInput::Type::Up, 3, at});
        else
            Release();
        Frames(1);
        EXPECT_NE(Panel()->CurrentObject(), object);  // the last finger cut
        EXPECT_FALSE(Panel()->CurrentObject()->IsMove());
        // Each pass needs a fresh game, so this one is ended by hand. The test framework calls
        // TearDown once more after the body, so it has to cope with running again and with no game
        // left.
        game.reset();
        TearDown();
    }
}

TEST_F(GameFixture, ARemainderPushedWhollyPastThePlaneLoses) {
    StartGame();
    auto panel = Panel();
    float target = panel->TargetSize(), zone = panel->Zone();
    ASSERT_TRUE(HoldUntilCutSize([&](float s) { return s > target + zone * 1.5f; }));
    ASSERT_FALSE(panel->IsWin() || panel->IsLose());
    auto remainder = panel->CurrentObject();
    ASSERT_NE(remainder, Controller()->LevelObject());
    auto collider = remainder->GetComponent<Engine::MeshCollider>();
    ASSERT_NE(collider, nullptr);
    Hold();
    // Pushing moves towards larger x, so once the collider's smallest x is beyond the plane, no
    // part remains on the near side.
    ASSERT_TRUE(RunUntil([&] { return collider->WorldBounds().Min().x > panel->SlicePosition().x + 0.01f; }, 5000));
    Release();
    Frames(1);
    EXPECT_EQ(panel->CurrentObject(), remainder);  // nothing of it was left to cut
    EXPECT_TRUE(panel->IsLose());
    EXPECT_EQ(logs.Count(LogLevel::Info, "Lose"), 1u);
}

// The controller and the touch panel listen to the scene's button, grinder and pieces; once they
// are destroyed nothing calls them, though those objects live on.
TEST_F(GameFixture, TheControllerAndThePanelStopListeningWhenDestroyed) {
    StartGame();
    auto controller = Controller();
    auto panel = Panel();
    // The button, grinder and piece are fetched now, since the way to them goes through the
    // controller that is destroyed below.
    auto button = controller->nextButton;
    auto grinder = controller->grinder;
    auto parts = controller->LevelObject()->ObjectParts();
    ASSERT_FALSE(parts->empty());
    auto part = parts->front();
    // The button may have other listeners, so its count is compared before and after instead of
    // with a fixed number.
    size_t buttonListeners = button->OnClick.SubscriberCount();
    ASSERT_EQ(grinder->OnCollision.SubscriberCount(), 1u);
    ASSERT_EQ(grinder->OnHandCollision.SubscriberCount(), 1u);
    ASSERT_EQ(part->OnCollision.SubscriberCount(), 1u);
    ASSERT_EQ(part->OnDestroyObjectPart.SubscriberCount(), 1u);

    // Destroyed at once, and one after the other, so each drop in the counts can be read straight
    // away and belongs to a known listener.
    Engine::DestroyImmediate(controller->GetGameObject());
    EXPECT_EQ(button->OnClick.SubscriberCount(), buttonListeners - 1);
    EXPECT_EQ(grinder->OnCollision.SubscriberCount(), 0u);
    EXPECT_EQ(grinder->OnHandCollision.SubscriberCount(), 0u);
    Engine::DestroyImmediate(panel->GetGameObject());
    EXPECT_EQ(part->OnCollision.SubscriberCount(), 0u);
    EXPECT_EQ(part->OnDestroyObjectPart.SubscriberCount(), 0u);
    button->OnClick.Raise();  // reaches neither
    Frames(2);
}

namespace E2E {
namespace {

// The onboarding hint teaches until the player has won a level: a player who skipped ahead still
// sees it; after a win it is gone from later levels, and the first level shows it again.
TEST_F(GameFixture, TheHintShowsUntilThePlayerHasWonALevel) {
    // Searches again on each call, because a restart replaces the scene's objects. A missing hint
    // and an inactive one both count as not shown.
    auto hintShown = [&] {
        auto hints = game->GetRuntime().FindComponents<HintFade>();
        return !hints.empty() && hints.front()->Owner().ActiveSelf();
    };
    StartGame(2);
    EXPECT_TRUE(hintShown()) << "nothing won yet";
    // Records the win directly, so the hint's rule is tested without playing a level through.
    GameProgress::Of(game->GetRuntime()).RecordWin(0, 3, 1.0f);
    Restart();  // the stored level, 2, again
    ASSERT_EQ(Controller()->CurrentLevelIndex(), 2);
    EXPECT_FALSE(hintShown()) << "a level was won";
    game->GetRuntime().Shutdown();
    game.reset();
    Launch(0);
    EXPECT_TRUE(hintShown()) << "the first level";
}

}  // namespace
}  // namespace E2E
