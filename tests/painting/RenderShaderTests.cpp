// The painting shader on small images, pixel by pixel: strokes, joins, erasing, fading, stamps
// and the stroke history.
#include "tests/painting/PaintingHarness.h"

#include <cmath>

namespace PaintingTest {
namespace {

using Engine::RenderTexture;

constexpr int kSize = 64;
const Color kWhite(1, 1, 1, 1);
const Color kRed(1, 0, 0, 1);
const Color kBlue(0, 0, 1, 1);

// Within one 8-bit step per channel.
::testing::AssertionResult Near(const Color& actual, const Color& expected) {
    // A stored 0.5 reads back as 128/255, about 0.502, which is within 0.0059 of the expected
    // value. A difference of two steps, 0.0078, fails.
    const float tolerance = 1.5f / 255.0f;
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b << ", " << actual.a
                                         << ") is not (" << expected.r << ", " << expected.g << ", " << expected.b
                                         << ", " << expected.a << ")";
}

// Paints on a white square image through one processor. Tests that need another starting image or
// a clean one replace `tp`, which also gives a new surface id, so positions have to be built after
// the replacement.
class RenderShaderTest : public PaintingTest {
protected:
    void SetUp() override {
        PaintingTest::SetUp();
        original = Solid(kSize, kSize, kWhite);
        tp = std::make_unique<Processor>(TexturedMaterial(original), nullptr, false);
    }
    void TearDown() override {
        tp.reset();
        PaintingTest::TearDown();
    }

    // A hard red stroke of radius `radius` texels, continuing the pen's stroke when `continues`.
    void Draw(float x, float y, bool continues, float maxDist = 48.0f, float radius = 4.0f, float opacity = 1.0f,
              int id = 0) {
        // An id of 0 stands for the processor's own surface; any other value aims the position at
        // a foreign one.
        auto at = AtTexel(x, y, kSize, kSize, id ? id : tp->getID());
        tp->draw(0, at, kRed, maxDist, false, false, 1.0f, radius, opacity, 0.0f, continues, false, 0.0f);
    }
    // Returns a copy, so an image taken earlier still shows the state before later commands.
    std::shared_ptr<Engine::Texture2D> Image() { return Read(tp->getRTCurrent()); }

    std::shared_ptr<Engine::Texture2D> original;
    std::unique_ptr<Processor> tp;
};

TEST_F(RenderShaderTest, AStrokeCoversTheTipsDiscAndNothingElse) {
    // Centre between texel centres, so that no texel lies on the rim.
    const float cx = 32.2f, cy = 31.7f, radius = 4.5f;
    Draw(cx, cy, false, 48.0f, radius);
    auto image = Image();
    int painted = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Texel (x, y) has its centre at (x + 0.5, y + 0.5), and the tip's coverage is judged
            // there.
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Texels whose centre is within 0.05 of the rim are skipped, since rounding in the
            // shader could put them on either side.
            if (std::abs(d - radius) < 0.05f) continue;
            const bool inside = d < radius;
            painted += inside;
            ASSERT_EQ(image->GetPixel(x, y), inside ? kRed : kWhite) << "texel " << x << ", " << y;
        }
    // A disc of radius 4.5 covers about 63.6 texels, so this lower bound shows that a whole disc
    // was painted and that the skip left out little.
    EXPECT_GT(painted, 55);
}

TEST_F(RenderShaderTest, OnAWideImageTheTipIsRoundInTexels) {
    tp = std::make_unique<Processor>(TexturedMaterial(Solid(64, 16, kWhite)), nullptr, false);
    // (40.5, 8.5) is the centre of texel (40, 8), so whole-number offsets from it give the
    // distances. No offset lies on the rim, because 3.5 squared is 12.25 and the squared distances
    // are integers. Lengths are fractions of the width, so a shader that ignored the 4:1 shape
    // would paint an oval.
    tp->draw(0, AtTexel(40.5f, 8.5f, 64, 16, tp->getID()), kRed, 48, false, false, 1, 3.5f, 1, 0, false, false, 0);
    auto image = Image();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(image->GetPixel(x, y), std::hypot(x - 40.0f, y - 8.0f) < 3.5f ? kRed : kWhite) << x << ", " << y;
}

// One pair of positions 24 texels apart, and whether the gap between them should be painted.
struct JoinCase {
    const char* name;
    float maxDist;    // texels
    bool otherIdAtA;  // the previous position names another surface
    bool continues;
    bool joined;
};

TEST_F(RenderShaderTest, SegmentsJoinOnlyWithinMaxDistOnTheSameSurface) {
    // The reaches 24 and 23 sit on either side of the comparison: a gap equal to the limit is
    // still joined. 24 / 64 = 0.375 is exact in floating point, so the equal case does not hang on
    // rounding.
    const JoinCase cases[] = {
        {"a continuing stroke within reach", 48.0f, false, true, true},
        {"exactly at the longest joined distance", 24.0f, false, true, true},
        {"beyond the longest joined distance", 23.0f, false, true, false},
        {"the previous position on another surface", 48.0f, true, true, false},
        {"a new stroke", 48.0f, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new processor per case gives a white image and no pen record, so nothing carries over
        // from the case before.
        tp = std::make_unique<Processor>(TexturedMaterial(original), nullptr, false);
        // With a foreign id this command paints nothing but still leaves the pen a previous
        // position, which the second command must then refuse to join.
        Draw(16.5f, 32.5f, false, c.maxDist, 3.0f, 1.0f, c.otherIdAtA ? tp->getID() + 100 : 0);
        Draw(40.5f, 32.5f, c.continues, c.maxDist);  // 24 texels to the right
        auto image = Image();
        // Texel 28 has its centre at 28.5, 12 texels from both positions, so neither tip (radius 3
        // and 4) reaches it and only a joined segment can paint it.
        EXPECT_EQ(image->GetPixel(28, 32), c.joined ? kRed : kWhite) << "between the two positions";
        EXPECT_EQ(image->GetPixel(40, 32), kRed) << "the new position";
        // Its centre is 8 texels from the line, twice the tip's radius.
        EXPECT_EQ(image->GetPixel(28, 40), kWhite) << "off the segment";
    }
}

// Three commands that would each cover the middle of the image if the id check were missing: a
// draw and a stamp with the next id, and a draw with an all-zero position.
TEST_F(RenderShaderTest, APositionOnAnotherSurfaceOrAMissPaintsNothing) {
    Draw(32, 32, false, 48.0f, 8.0f, 1.0f, tp->getID() + 1);
    tp->draw(0, Miss(), kRed, 48, false, false, 1, 8, 1, 0, false, false, 0);
    tp->stampAt(AtTexel(32, 32, kSize, kSize, tp->getID() + 1), true, {1, 1}, Solid(2, 2, kRed), {32, 32}, 0, 1,
                false, kRed, {}, 0);
    auto image = Image();
    // Every third texel is enough, since a tip of radius 8 or a 32 x 32 stamp is far too large to
    // fall between the samples.
    for (int y = 0; y < kSize; y += 3)
        for (int x = 0; x < kSize; x += 3) ASSERT_EQ(image->GetPixel(x, y), kWhite) << x << ", " << y;
}

TEST_F(RenderShaderTest, EraseAndFadeMoveTowardTheOriginal) {
    tp = std::make_unique<Processor>(TexturedMaterial(Solid(kSize, kSize, kBlue)), nullptr, false);
    // The farthest corner is about 45.3 texels from the centre, so a radius of 64 covers the whole
    // image.
    Draw(32, 32, false, 48.0f, 64.0f);  // all red
    ASSERT_EQ(Image()->GetPixel(1, 1), kRed);
    // The eraser's radius is 6; the texel at y = 45 has its centre 13 texels away and stays red as
    // the sample for the fades below.
    tp->erase(0, AtTexel(32.5f, 32.5f, kSize, kSize, tp->getID()), 48, false, 1, 6, 1.0f, 0, false, false, 0);
    auto erased = Image();
    EXPECT_EQ(erased->GetPixel(32, 32), kBlue) << "erased back to the original";
    EXPECT_EQ(erased->GetPixel(32, 45), kRed) << "outside the eraser";
    tp->fade(0.5f);
    auto faded = Image();
    // Half way from red (1, 0, 0) to the original blue (0, 0, 1). The erased texel already equals
    // the original, so fading leaves it alone.
    EXPECT_TRUE(Near(faded->GetPixel(32, 45), Color(0.5f, 0, 0.5f, 1)));
    EXPECT_EQ(faded->GetPixel(32, 32), kBlue);
    tp->fade(1.0f);
    EXPECT_EQ(Image()->GetPixel(32, 45), kBlue) << "a full fade restores the original";
}

TEST_F(RenderShaderTest, PreserveAlphaKeepsTheImagesAlpha) {
    const Color glass(1, 1, 1, 0.5f);
    for (bool preserve : {true, false}) {
        SCOPED_TRACE(preserve ? "alpha kept" : "the pen's alpha painted");
        tp = std::make_unique<Processor>(TexturedMaterial(Solid(kSize, kSize, glass)), nullptr, false);
        tp->draw(0, AtTexel(32, 32, kSize, kSize, tp->getID()), Color(0, 1, 0, 1), 48, preserve, false, 1, 8, 1, 0,
                 false, false, 0);
        // The colour turns fully green either way; only the alpha differs, 0.5 from the image or 1
        // from the pen.
        EXPECT_TRUE(Near(Image()->GetPixel(32, 32), Color(0, 1, 0, preserve ? 0.5f : 1.0f)));
    }
}

TEST_F(RenderShaderTest, AStampIsCentredSizedRotatedAndTinted) {
    // Left half red, right half green; 32 x 8 texels on the image.
    auto stamp = std::make_shared<Engine::Texture2D>(2, 1, Engine::PixelFormat::RGBA8, false);
    stamp->SetPixel(0, 0, kRed);
    stamp->SetPixel(1, 0, Color(0, 1, 0, 1));
    // Point filtering keeps the two stamp texels from blending, so the exact colour checks hold
    // inside each half.
    stamp->SetFilter(Engine::FilterMode::Point);
    stamp->Apply();
    auto at = AtTexel(32, 32, kSize, kSize, tp->getID());
    // Centred on (32, 32), the stamp spans x 16 to 48 and y 28 to 36. The samples at x 22 and 42
    // fall in its two halves, while x 50 and y 38 lie outside.
    tp->stampAt(at, true, {1, 1}, stamp, {32, 8}, 0.0f, 1.0f, false, kWhite, {}, 0.0f);
    auto flat = Image();
    EXPECT_EQ(flat->GetPixel(22, 32), kRed);
    EXPECT_EQ(flat->GetPixel(42, 32), Color(0, 1, 0, 1));
    EXPECT_EQ(flat->GetPixel(50, 32), kWhite) << "beyond its width";
    EXPECT_EQ(flat->GetPixel(32, 38), kWhite) << "beyond its height";

    tp = std::make_unique<Processor>(TexturedMaterial(original), nullptr, false);
    // Rebuilt because the new processor has a new id; the earlier position would count as another
    // surface.
    at = AtTexel(32, 32, kSize, kSize, tp->getID());
    // A quarter turn in radians. The stamp now spans y 16 to 48 and x 28 to 36, so (42, 32), green
    // before, stays white.
    tp->stampAt(at, true, {1, 1}, stamp, {32, 8}, 1.5707964f, 1.0f, false, kWhite, {}, 0.0f);
    auto turned = Image();
    EXPECT_EQ(turned->GetPixel(32, 42), Color(0, 1, 0, 1)) << "counter-clockwise: its right end points up";
    EXPECT_EQ(turned->GetPixel(32, 22), kRed);
    EXPECT_EQ(turned->GetPixel(42, 32), kWhite);

    // Tinted: red toward blue in the red and blue channels only, at half opacity.
    tp = std::make_unique<Processor>(TexturedMaterial(Solid(kSize, kSize, Color(0, 0, 0, 1))), nullptr, false);
    at = AtTexel(32, 32, kSize, kSize, tp->getID());
    // The factor (1, 0, 1, 0) takes red and blue fully to the tint and leaves green and alpha,
    // turning (1, 0, 0) into (0, 0, 1). Half opacity over black then gives 0.5 blue.
    tp->stampAt(at, true, {1, 1}, Solid(2, 2, kRed), {16, 16}, 0, 0.5f, true, kBlue, {1, 0, 1, 0}, 0.0f);
    EXPECT_TRUE(Near(Image()->GetPixel(32, 32), Color(0, 0, 0.5f, 1)));
}

TEST_F(RenderShaderTest, TheHistoryKeepsAHalfOpaqueStrokeFromDoublingWhereItOverlaps) {
    // Three positions 12 texels apart: the tips at the joints are laid by two commands.
    Draw(16.5f, 32.5f, false, 48.0f, 4.0f, 0.5f);
    // Continues with unchanged settings, so the history is carried on. This segment lays the tip
    // at 28.5 and the next one starts there, so that spot is covered twice.
    Draw(28.5f, 32.5f, true, 48.0f, 4.0f, 0.5f);
    Draw(40.5f, 32.5f, true, 48.0f, 4.0f, 0.5f);
    auto image = Image();
    const Color half(1, 0.5f, 0.5f, 1);
    // The samples take in the three tips and the middles of both joins. One layer of half red over
    // white gives (1, 0.5, 0.5); a doubled one would give 0.25 in green and blue.
    for (int x : {16, 22, 28, 34, 40})
        EXPECT_TRUE(Near(image->GetPixel(x, 32), half)) << "texel " << x;
    EXPECT_EQ(image->GetPixel(28, 40), kWhite);

    // A new stroke over the old one does darken it: its history starts empty.
    Draw(28.5f, 32.5f, false, 48.0f, 4.0f, 0.5f);
    EXPECT_TRUE(Near(Image()->GetPixel(28, 32), Color(1, 0.25f, 0.25f, 1)));
}

TEST_F(RenderShaderTest, ADecayedHistoryNoLongerHoldsTheStrokeBack) {
    auto at = [&](float x) { return AtTexel(x, 32.5f, kSize, kSize, tp->getID()); };
    // Decay is switched on with a history time of 1 second, the last two arguments.
    tp->draw(0, at(20.5f), kRed, 48, false, false, 1, 4, 0.5f, 0, false, true, 1.0f);
    Step(60);  // one second of game time: the history is gone
    // Same place, same settings and continuing, so an intact history would hold the result at 0.5.
    // After 60 frames of 1/60 s it has fully decayed, and the second layer brings green and blue
    // to 0.25.
    tp->draw(0, at(20.5f), kRed, 48, false, false, 1, 4, 0.5f, 0, true, true, 1.0f);
    EXPECT_TRUE(Near(Image()->GetPixel(20, 32), Color(1, 0.25f, 0.25f, 1)));
}

TEST_F(RenderShaderTest, ASoftTipFadesTowardItsRim) {
    tp->draw(0, AtTexel(32.5f, 32.5f, kSize, kSize, tp->getID()), kRed, 48, false, true, 1.0f, 8, 1, 0, false, false,
             0);
    auto image = Image();
    EXPECT_EQ(image->GetPixel(32, 32), kRed);
    // Texel 36 has its centre at 36.5, 4 texels from the tip's centre and half of the radius of 8,
    // so the red covers half.
    EXPECT_TRUE(Near(image->GetPixel(36, 32), Color(1, 0.5f, 0.5f, 1))) << "half way out, exponent 1";
    // 9 texels out, past the rim.
    EXPECT_EQ(image->GetPixel(41, 32), kWhite);
}

}  // namespace
}  // namespace PaintingTest
