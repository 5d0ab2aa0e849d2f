// The stamp in a running scene: when it stamps, when it switches itself off, and what its
// commands carry.
#include "tests/painting/PaintingHarness.h"

#include "platform/base/Log.h"
#include "platform/render/Material.h"

namespace PaintingTest {
namespace {

// Runs a stamp against a white 32 x 32 quad frame by frame and checks the surface's command count,
// the stamp's read-back count and its active flag. The fixture builds a fresh quad and stamp for
// each test, and a test sets its fields before the first Step because the stamping happens inside
// the steps. Where pixels matter, they are read from the processor's current target afterwards.
const Color kWhite(1, 1, 1, 1);
const Color kBlue(0, 0, 1, 1);

class StampTest : public PaintingTest {
protected:
    void SetUp() override {
        PaintingTest::SetUp();
        auto quad = MakeQuad("Quad", {0, 0, 0}, {TexturedMaterial(Solid(32, 32, kWhite))});
        surface = quad->AddComponent<TintoraPaintable>();
        stamp = MakeStamp(0, 0);
        stamp->stampTexture = Solid(2, 2, kBlue);
        stamp->stampPixelSize = {8, 8};
        stamp->stampActive = true;
    }
    void TearDown() override {
        // The test's own references go first, so it holds no component while the base fixture
        // tears down.
        surface.reset();
        stamp.reset();
        PaintingTest::TearDown();
    }
    int Commands() { return surface->getProcessor(0)->commandCount(); }

    std::shared_ptr<TintoraPaintable> surface;
    std::shared_ptr<TintoraStamp> stamp;
};

TEST_F(StampTest, AHitStampsOnceAndSwitchesTheStampOff) {
    Step();
    EXPECT_EQ(Commands(), 1);
    EXPECT_FALSE(stamp->stampActive);
    EXPECT_EQ(stamp->readBackCount(), 1);
    auto image = Read(surface->getProcessor(0)->getRTCurrent());
    EXPECT_EQ(image->GetPixel(16, 16), kBlue);
    // A mark 8 texels wide around 16 reaches about 4 texels each way, so 24 lies well outside it.
    EXPECT_EQ(image->GetPixel(16, 24), kWhite) << "8 texels across";
    EXPECT_EQ(surface->getProcessor(0)->penCount(), 0u) << "stamps make no pen records";
    Step(3);
    EXPECT_EQ(Commands(), 1);
    EXPECT_FALSE(stamp->uvcam->Owner().ActiveSelf());
}

TEST_F(StampTest, WithoutSwitchingOffItStampsEveryFrameWithoutReadingBack) {
    stamp->deactiveStampAfterAttempt = false;
    Step(3);
    EXPECT_EQ(Commands(), 3);
    EXPECT_TRUE(stamp->stampActive);
    EXPECT_EQ(stamp->readBackCount(), 0);
}

TEST_F(StampTest, AMissAtTheCentreKeepsTheStampActiveAndStillSendsTheCommand) {
    // The frustum (half-height 0.25) reaches the quad's edge at x = 0.5, its centre does not.
    stamp->GetTransform().SetPosition({0.7f, 0.0f, -2.0f});
    Step();
    EXPECT_TRUE(stamp->stampActive);
    EXPECT_EQ(Commands(), 1) << "the command reports no hit";
    auto image = Read(surface->getProcessor(0)->getRTCurrent());
    EXPECT_EQ(image->GetPixel(31, 16), kWhite);
    Step();
    EXPECT_EQ(Commands(), 2);
    // The missed centre leaves the switch-off pending, so the second frame makes a new attempt
    // with its own read-back.
    EXPECT_EQ(stamp->readBackCount(), 2) << "one read-back per attempt";
}

TEST_F(StampTest, NoSurfaceInViewSendsNothing) {
    stamp->GetTransform().SetPosition({5, 0, -2});
    Step(2);
    EXPECT_EQ(Commands(), 0);
    EXPECT_TRUE(stamp->stampActive);
    EXPECT_EQ(stamp->readBackCount(), 0);
}

TEST_F(StampTest, TheCommandCarriesTheAngleInRadiansAndTheSurfacesScale) {
    stamp->stampAngle = 90.0f;
    stamp->stampOpacity = 0.5f;
    surface->stampScaleFactor = {2, 1};
    Step();
    auto& shared = *TintoraPaintable::texProcMat();
    // 90 degrees is pi / 2.
    EXPECT_EQ(shared.GetFloat("_StampAngle"), 1.5707964f);
    EXPECT_EQ(shared.GetFloat("_StampAlpha"), 0.5f);
    // 8 pixels on a 32 texel surface are 0.25 of it; the scale factor {2, 1} doubles only x, to
    // 0.5.
    EXPECT_EQ(shared.GetVector("_StampSize"), Engine::Vector4(0.5f, 0.25f, 0, 0));
    EXPECT_EQ(shared.GetTexture("_StampTex"), stamp->stampTexture);
}

TEST_F(StampTest, AnInactiveStampDoesNothing) {
    stamp->stampActive = false;
    Step(2);
    EXPECT_EQ(Commands(), 0);
    EXPECT_EQ(stamp->readBackCount(), 0);
}

}  // namespace
}  // namespace PaintingTest
