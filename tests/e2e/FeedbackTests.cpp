// What the player sees while pushing: the size meter reads what the outcome is judged on, and an
// undecided cut says how much is left.
#include "GameFixture.h"

#include "gameplay/CameraShake.h"
#include "gameplay/CutFlash.h"
#include "gameplay/FallingPiece.h"
#include "gameplay/HintFade.h"
#include "gameplay/Outcome.h"
#include "gameplay/SizeMeter.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "ui/widgets/Message.h"

namespace E2E {
namespace {

TEST_F(GameFixture, TheSizeMeterShowsWhatTheCutIsJudgedOnEveryFrame) {
    StartGame();
    auto meters = game->GetRuntime().FindComponents<SizeMeter>();
    ASSERT_EQ(meters.size(), 1u);
    auto meter = meters.front();
    auto panel = Panel();
    float target = panel->TargetSize(), zone = panel->Zone();
    ASSERT_TRUE(meter->Value().has_value());
    EXPECT_EQ(*meter->Value(), meter->FullSize());  // before the plane: the whole object
    auto hints = game->GetRuntime().FindComponents<HintFade>();
    ASSERT_EQ(hints.size(), 1u);
    auto hint = hints.front();
    ASSERT_TRUE(hint->Owner().ActiveSelf());
    EXPECT_FALSE(hint->Pushed());

    // Held until just above the band, checked frame by frame; then a cut that leaves play on.
    int checked = 0, inBand = 0;
    Hold();
    bool reached = RunUntil([&] {
        auto size = panel->SizeIfCutNow();
        if (!size) return false;
        EXPECT_EQ(meter->Value(), size);
        EXPECT_EQ(meter->InBand(), JudgeCut(target, *size, zone) == Outcome::Win) << *size;
        ++checked;
        return *size <= target + zone * 1.5f;
    });
    ASSERT_TRUE(reached);
    Release();
    Frames(1);
    EXPECT_GT(checked, 2);
    EXPECT_TRUE(hint->Pushed());
    Frames(30);  // longer than the hint's fade
    EXPECT_FALSE(hint->Owner().ActiveSelf());
    ASSERT_EQ(panel->GetOutcome(), Outcome::Undecided);
    EXPECT_EQ(meter->CutMessages(), 1);
    EXPECT_EQ(*meter->Value(), panel->CurrentObject()->CurrentSize());

    // On into the band: the meter turns to the band on the frame the judge would win, and a
    // winning cut floats no "keep going".
    Hold();
    ASSERT_TRUE(RunUntil([&] {
        auto size = panel->SizeIfCutNow();
        if (size && meter->InBand()) ++inBand;
        return size && std::fabs(*size - target) <= zone * 0.5f;
    }));
    EXPECT_GT(inBand, 0);
    Frames(1);
    EXPECT_TRUE(meter->InBand());
    Release();
    Frames(1);
    EXPECT_TRUE(panel->IsWin());
    EXPECT_EQ(meter->CutMessages(), 1);
}

// The releases that cut nothing: one short of the plane floats "push it in" and plays on; once the
// object lies wholly past the plane the meter shows what the judge will take, nothing (empty, in
// the colour below the band), before and after the losing release.
TEST_F(GameFixture, TheSizeMeterSaysNothingIsCutShortOfThePlaneAndNothingIsLeftPastIt) {
    StartGame();
    auto meter = game->GetRuntime().FindComponents<SizeMeter>().front();
    auto panel = Panel();
    Hold();
    Frames(2);
    Release();
    Frames(1);
    ASSERT_EQ(panel->GetOutcome(), Outcome::Undecided);
    EXPECT_EQ(meter->MissMessages(), 1);
    EXPECT_EQ(meter->CutMessages(), 0);
    EXPECT_TRUE(meter->message->IsAnimating());
    EXPECT_EQ(*meter->Value(), meter->FullSize());

    Hold();
    ASSERT_TRUE(RunUntil([&] { return panel->WhollyPastThePlane(); }, 3000));
    Frames(1);
    auto expectNothingLeft = [&](const char* when) {
        EXPECT_EQ(meter->Value(), 0.0f) << when;
        EXPECT_FALSE(meter->InBand()) << when;
        EXPECT_EQ(meter->fill->AnchorMax().x, 0.0f) << when;
        EXPECT_EQ(meter->fillImage->GetColor(), meter->belowColor) << when;
    };
    expectNothingLeft("held past the plane");
    Release();
    Frames(2);
    EXPECT_TRUE(panel->IsLose());
    expectNothingLeft("after the release");
    EXPECT_EQ(meter->MissMessages(), 1);  // the losing release is no miss
}

// The contact and the cut on screen: the camera shakes when the object meets the teeth and then
// stands exactly where it stood; the winning cut flashes, and the part it cut off falls away and
// is gone within a second or so, while the remainder is the size the judge was shown.
TEST_F(GameFixture, TheTeethShakeTheCameraAndTheCutFlashesAndDropsTheSlice) {
    StartGame();
    auto& runtime = game->GetRuntime();
    auto shakes = runtime.FindComponents<CameraShake>();
    auto flashes = runtime.FindComponents<CutFlash>();
    ASSERT_EQ(shakes.size(), 1u);
    ASSERT_EQ(flashes.size(), 1u);
    auto shake = shakes.front();
    auto flash = flashes.front();
    const Engine::Vector3 base = shake->GetTransform().Position();
    EXPECT_FALSE(flash->image->Enabled());  // an idle flash is not drawn
    auto panel = Panel();
    float target = panel->TargetSize(), zone = panel->Zone();

    Hold();
    ASSERT_TRUE(RunUntil([&] { return shake->Shaking(); }));
    if (auto now = panel->SizeIfCutNow()) {  // as the object meets the teeth, not once it is ground
        EXPECT_GT(*now, 0.9f * panel->CurrentObject()->CurrentSize());
    }
    ASSERT_TRUE(RunUntil([&] { return !shake->Shaking(); }, 20));
    EXPECT_EQ(shake->GetTransform().Position(), base);

    std::optional<float> judged;
    ASSERT_TRUE(RunUntil([&] {
        judged = panel->SizeIfCutNow();
        return judged && std::fabs(*judged - target) <= zone * 0.5f;
    }));
    Release();
    Frames(1);
    ASSERT_TRUE(panel->IsWin());
    EXPECT_EQ(panel->CurrentObject()->CurrentSize(), *judged);
    EXPECT_TRUE(flash->Flashing());
    EXPECT_TRUE(flash->image->Enabled());
    EXPECT_GT(flash->image->Alpha(), 0.2f);
    auto pieces = runtime.FindComponents<FallingPiece>();
    ASSERT_FALSE(pieces.empty());
    EXPECT_TRUE(pieces.front()->Fades());

    Frames(15);
    EXPECT_FALSE(flash->Flashing());
    EXPECT_FALSE(flash->image->Enabled());
    Frames(60);
    EXPECT_TRUE(runtime.FindComponents<FallingPiece>().empty());
    EXPECT_EQ(shake->GetTransform().Position(), base);
}

TEST(SizeMeter, TheKeepGoingTextTakesThePercentWhereTheTermSaysSo) {
    EXPECT_EQ(SizeMeter::KeepGoingText("{}% left, keep going", 62), "62% left, keep going");
    EXPECT_EQ(SizeMeter::KeepGoingText("Keep going", 62), "Keep going");
}

// Moved as little as it takes into the area; centred where it cannot fit.
TEST(SizeMeter, KeepInsideMovesTheRectangleLeastIntoTheArea) {
    struct Case {
        Engine::Vector2 centre, size, expected;
    } cases[] = {
        {{0, 0}, {4, 2}, {0, 0}},       // inside already
        {{-9, 0}, {4, 2}, {-8, 0}},     // past the left side
        {{0, 12}, {4, 2}, {0, 9}},      // above the top
        {{20, -20}, {4, 2}, {8, -9}},   // past a corner
        {{5, 0}, {30, 2}, {0, 0}},      // wider than the area: centred across
    };
    for (const auto& c : cases) {
        Engine::Vector2 at = SizeMeter::KeepInside(c.centre, c.size, {-10, -10}, {10, 10});
        EXPECT_EQ(at, c.expected) << c.centre.x << "," << c.centre.y;
    }
}

}  // namespace
}  // namespace E2E
