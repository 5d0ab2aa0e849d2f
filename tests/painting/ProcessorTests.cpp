// The texture processor's commands as the shared processing material sees them: when a stroke
// continues, when a history is kept, what fade and stamp commands set, the size arithmetic, and
// the lifetime of pen records and of every texture they take from the pool.
#include "tests/painting/PaintingHarness.h"

#include "platform/base/Log.h"
#include "platform/render/Material.h"

#include <cmath>
#include <limits>

namespace PaintingTest {
namespace {

using Engine::LogCapture;
using Engine::LogLevel;
using Engine::RenderTexture;

// The defaults describe a half-opaque hard red stroke, which writes a history. Designated
// initialisers let the tables below name only the fields in which a case differs.
struct PenCommand {
    bool erase = false;
    Color color{1, 0, 0, 1};
    float amount = 0.5f;  // opacity when drawing, strength when erasing
    bool smoothTip = false;
    float exponent = 1.0f;
    // Tells the command that the surface was painted recently, one of the conditions for
    // continuing a stroke.
    bool prevPainted = true;
};

// Holds one processor on a white 64 x 32 image. Tests issue commands through it and then inspect
// the inputs left on the shared processing material.
class ProcessorTest : public PaintingTest {
protected:
    void SetUp() override {
        PaintingTest::SetUp();
        material = TexturedMaterial(Solid(64, 32, Color(1, 1, 1, 1)));
        tp = std::make_unique<Processor>(material, nullptr, false);
    }
    void TearDown() override {
        // The processor gives up its textures before the base class destroys the runtime and
        // clears the pool.
        tp.reset();
        PaintingTest::TearDown();
    }

    // Sends `amount` as the strength when erasing and as the opacity when drawing, and passes no
    // colour to the eraser. The longest joined distance (48) and the tip radius (4) are fixed in
    // texels, and history decay is off.
    void Run(const PenCommand& c, const std::shared_ptr<RenderTexture>& at, int pen = 0) {
        if (c.erase)
            tp->erase(pen, at, 48.0f, c.smoothTip, c.exponent, 4.0f, c.amount, 0.0f, c.prevPainted, false, 0.0f);
        else
            tp->draw(pen, at, c.color, 48.0f, false, c.smoothTip, c.exponent, 4.0f, c.amount, 0.0f, c.prevPainted, false,
                     0.0f);
    }
    // Carries this processor's own id, so the position counts as being on its surface.
    std::shared_ptr<RenderTexture> At(float u) { return Position(u, 0.5f, tp->getID()); }
    // One material serves all processors and holds only the inputs of the latest pass, so it has
    // to be read before another command runs.
    Engine::Material& Shared() { return *TintoraPaintable::texProcMat(); }

    std::shared_ptr<Engine::Material> material;
    std::unique_ptr<Processor> tp;
};

// Two commands for one pen, and whether the second should join up with the first.
struct ContinuationCase {
    const char* name;
    PenCommand first;
    PenCommand second;
    bool continues;
};

// NaN compares unequal even to itself, so two commands that both carry it can't pass an equality
// check.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Each row changes one setting between the two commands. The green values 1e-6 and 2e-5 lie on
// either side of the tolerance used for comparing colours.
const ContinuationCase kContinuations[] = {
    {"equal settings, painted recently", {}, {}, true},
    {"the surface was not painted recently", {}, {.prevPainted = false}, false},
    {"a colour closer than the engine's epsilon", {}, {.color = Color(1, 1e-6f, 0, 1)}, true},
    {"a colour 2e-5 away in one channel", {}, {.color = Color(1, 2e-5f, 0, 1)}, false},
    {"another opacity", {}, {.amount = 0.6f}, false},
    {"a soft tip", {}, {.smoothTip = true}, false},
    {"another exponent", {.smoothTip = true}, {.smoothTip = true, .exponent = 2.0f}, false},
    {"drawing after erasing", {.erase = true}, {}, false},
    {"erasing twice alike", {.erase = true}, {.erase = true}, true},
    {"a NaN opacity never matches", {.amount = kNaN}, {.amount = kNaN}, false},
};

TEST_F(ProcessorTest, AStrokeContinuesOnlyWithRecentPaintAndUnchangedSettings) {
    for (const auto& c : kContinuations) {
        SCOPED_TRACE(c.name);
        // The row's index serves as the pen number, so each case starts with a pen that has no
        // record.
        const int pen = static_cast<int>(&c - kContinuations);
        auto a = At(0.25f), b = At(0.5f);
        Run(c.first, a, pen);
        const auto* record = tp->getPen(pen);
        ASSERT_TRUE(record);
        // With nothing to continue from, both ends of the segment are the same position texture
        // and the stroke is a single dab.
        EXPECT_EQ(Shared().GetTexture("_CoordTexA"), a) << "a new pen never continues";
        // Held by shared pointer because the second command replaces the record's history, and the
        // test still has to recognise the first one.
        auto firstHistory = record->rtHist;
        Run(c.second, b, pen);
        EXPECT_EQ(Shared().GetTexture("_CoordTexB"), b);
        if (c.continues) {
            // Compared with the record's own texture and not with `a`: the record keeps the
            // previous position in a texture from the pool, and `a` is not pooled.
            EXPECT_EQ(Shared().GetTexture("_CoordTexA"), record->rtOldPos) << "joined to the previous position";
            // The paint pass reads the history the first command left, not the one the second
            // command writes.
            EXPECT_EQ(Shared().GetTexture("_HistTex"), firstHistory);
            EXPECT_NE(firstHistory, nullptr);
        } else {
            EXPECT_EQ(Shared().GetTexture("_CoordTexA"), b);
            EXPECT_EQ(Shared().GetTexture("_HistTex"), nullptr) << "the history was dropped";
        }
    }
}

struct HistoryCase {
    const char* name;
    PenCommand command;
    bool keepsHistory;
};

// A history is expected when some texel can end up partly covered: an amount strictly between 0
// and 1, or a soft tip even at full opacity. A hard tip at exactly 0 or 1 needs none.
const HistoryCase kHistories[] = {
    {"opacity exactly 1, hard tip", {.amount = 1.0f}, false},
    {"opacity 0.5", {.amount = 0.5f}, true},
    {"opacity 0", {.amount = 0.0f}, false},
    {"opacity 1 with a soft tip", {.amount = 1.0f, .smoothTip = true}, true},
    {"erasing at strength 0.5", {.erase = true, .amount = 0.5f}, true},
    {"erasing at full strength", {.erase = true, .amount = 1.0f}, false},
};

TEST_F(ProcessorTest, AHistoryIsWrittenOnlyForPartlyTransparentOrSoftStrokes) {
    for (const auto& c : kHistories) {
        SCOPED_TRACE(c.name);
        const int pen = static_cast<int>(&c - kHistories);
        // The seed command leaves a record with a position and a history, so the count taken next
        // already includes both.
        Run({.amount = 0.5f}, At(0.5f), pen);  // an existing history to keep or release
        const size_t inUse = RenderTexture::PoolInUseCount();
        Run(c.command, At(0.5f), pen);
        const auto* record = tp->getPen(pen);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->rtHist != nullptr, c.keepsHistory);
        // The new image replaced the old one; a new history replaced the old one, or none did.
        EXPECT_EQ(RenderTexture::PoolInUseCount(), inUse - (c.keepsHistory ? 0 : 1));
        // The history pass overwrites opacity and colour with 1 and white, so the values sent by
        // the command can be checked only in the other branch, where the paint pass was the last
        // to run.
        if (c.keepsHistory) {
            EXPECT_EQ(record->rtHist->ColorFormat(), Engine::RenderTextureFormat::RGHalf);
            EXPECT_EQ(Shared().GetFloat("_HistoryWrite"), 1.0f) << "the history pass ran last";
            EXPECT_EQ(Shared().GetFloat("_Opacity"), 1.0f);
            EXPECT_EQ(Shared().GetColor("_PenColor"), Color(1, 1, 1, 1));
        } else {
            EXPECT_EQ(Shared().GetFloat("_HistoryWrite"), 0.0f);
            EXPECT_EQ(Shared().GetFloat(c.command.erase ? "_EraserStrength" : "_Opacity"), c.command.amount);
        }
    }
}

TEST_F(ProcessorTest, FadeAndStampCommandsTouchNoPenRecord) {
    Run({}, At(0.5f), 7);
    const auto* record = tp->getPen(7);
    ASSERT_TRUE(record);
    // Copied by value, since `record` points into the live record and would show a change on both
    // sides of the later comparison.
    const int lastDrawn = record->lastDrawn;
    auto history = record->rtHist;

    // A fade has no position, so both coordinate textures must be cleared of what the pen left
    // there, and a stamp alpha of 0 keeps a stamp out of the pass.
    tp->fade(0.25f);
    EXPECT_EQ(Shared().GetTexture("_CoordTexA"), nullptr);
    EXPECT_EQ(Shared().GetTexture("_CoordTexB"), nullptr);
    EXPECT_EQ(Shared().GetFloat("_PreserveAlpha"), 1.0f);
    EXPECT_EQ(Shared().GetFloat("_StampAlpha"), 0.0f);
    EXPECT_EQ(Shared().GetFloat("_Fade"), 0.25f);
    EXPECT_EQ(Shared().GetTexture("_HistTex"), nullptr);

    auto at = At(0.5f);
    auto image = Solid(4, 4, Color(0, 1, 0, 1));
    // The `false` after the position is the preserve-alpha flag, which is why _PreserveAlpha drops
    // from the fade's 1 to 0.
    tp->stampAt(at, false, {1, 1}, image, {16, 8}, 0.5f, 0.75f, true, Color(0, 0, 1, 1), {0.1f, 0.2f, 0.3f, 0.4f}, 0.0f);
    EXPECT_EQ(Shared().GetTexture("_CoordTexB"), at);
    EXPECT_EQ(Shared().GetTexture("_StampTex"), image);
    EXPECT_EQ(Shared().GetFloat("_StampAngle"), 0.5f);
    EXPECT_EQ(Shared().GetFloat("_StampAlpha"), 0.75f);
    EXPECT_EQ(Shared().GetFloat("_PreserveAlpha"), 0.0f);
    EXPECT_EQ(Shared().GetColor("_StampTint"), Color(0, 0, 1, 1));
    EXPECT_EQ(Shared().GetColor("_StampTintFactor"), Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(Shared().GetFloat("_HistoryWrite"), 0.0f) << "stamps write no history";
    // The factor passed is all ones but the tint is disabled, so the zeros must come from the flag
    // and not from the argument.
    tp->stampAt(at, true, {1, 1}, image, {16, 8}, 0.0f, 1.0f, false, Color(0, 0, 1, 1), {1, 1, 1, 1}, 0.0f);
    EXPECT_EQ(Shared().GetColor("_StampTintFactor"), Color(0, 0, 0, 0)) << "no tint without enableTint";

    // Only pen 7 has a record, and its draw time and history are as they were before the fade and
    // the two stamps.
    EXPECT_EQ(tp->penCount(), 1u);
    EXPECT_EQ(record->lastDrawn, lastDrawn);
    EXPECT_EQ(record->rtHist, history);
}

TEST_F(ProcessorTest, SizesAreInTextureWidthsOfTheImage) {
    // 512 x 256: both stamp dimensions and every length are divided by the width.
    auto wide = std::make_unique<Processor>(TexturedMaterial(Solid(512, 256, Color(1, 1, 1, 1))), nullptr, false);
    auto at = Position(0.5f, 0.5f, wide->getID());
    // 128 / 512 = 0.25 on both axes; dividing the second by the height would give 0.5. The image
    // may be null here because only the size inputs are checked.
    wide->stampAt(at, true, {1, 1}, nullptr, {128, 128}, 0, 1, false, Color(0, 0, 0, 1), {}, 0);
    EXPECT_EQ(Shared().GetVector("_StampSize"), Engine::Vector4(0.25f, 0.25f, 0, 0));
    // The scale multiplies the size first: 2 x 64 / 512 = 0.25 and 0.5 x 32 / 512 = 0.03125.
    wide->stampAt(at, true, {2, 0.5f}, nullptr, {64, 32}, 0, 1, false, Color(0, 0, 0, 1), {}, 0);
    EXPECT_EQ(Shared().GetVector("_StampSize"), Engine::Vector4(0.25f, 0.03125f, 0, 0));
    // The longest joined distance becomes 48 / 512 = 0.09375 and the tip radius 16 / 512 =
    // 0.03125.
    wide->draw(0, at, Color(1, 0, 0, 1), 48.0f, false, false, 1.0f, 16.0f, 1.0f, 0.0f, false, false, 0.0f);
    EXPECT_FLOAT_EQ(Shared().GetFloat("_MaxDist"), 0.09375f);
    EXPECT_FLOAT_EQ(Shared().GetFloat("_PenThickness"), 0.03125f);
    EXPECT_EQ(Shared().GetFloat("_SurfaceID"), static_cast<float>(wide->getID()));
}

TEST_F(ProcessorTest, HistoryDecayInputsFollowTheCommand) {
    Run({}, At(0.5f), 0);
    // A history time of 0 reaches the shader as a tiny positive number, not as zero.
    EXPECT_FLOAT_EQ(Shared().GetFloat("_HistoryTime"), 0.000001f);
    EXPECT_EQ(Shared().GetFloat("_HistoryDecay"), 0.0f);
    // 30 frames of 1/60 s make 0.5 s of game time. The wall clock does not move, so the decay has
    // to come from the runtime's time.
    Step(30);
    tp->draw(0, At(0.5f), Color(1, 0, 0, 1), 48, false, false, 1, 4, 0.5f, 0, true, true, 2.0f);
    EXPECT_EQ(Shared().GetFloat("_HistoryTime"), 2.0f);
    EXPECT_NEAR(Shared().GetFloat("_HistoryDecay"), 0.5f, 1e-4f) << "game seconds since the history was written";
}

// A record that has painted survives two maintenance passes and is removed by the third, when its
// two textures go back to the pool.
TEST_F(ProcessorTest, APenRecordAndItsTexturesGoWithTheThirdMaintenancePass) {
    const size_t before = RenderTexture::PoolInUseCount();
    Run({}, At(0.5f), 3);
    ASSERT_TRUE(tp->getPen(3));
    EXPECT_EQ(RenderTexture::PoolInUseCount(), before + 2) << "its previous position and its history";
    for (int pass = 1; pass <= 3; ++pass) {
        tp->maintainPens();
        EXPECT_EQ(tp->getPen(3) != nullptr, pass < 3) << "after pass " << pass;
    }
    EXPECT_EQ(RenderTexture::PoolInUseCount(), before);
    // A command that paints nothing keeps no record past the next pass.
    Run({.amount = 0.0f}, At(0.5f), 4);
    tp->maintainPens();
    EXPECT_FALSE(tp->getPen(4));
}

TEST_F(ProcessorTest, StartingImageAllocationAndEncoding) {
    auto image = Solid(8, 4, Color(0, 0, 1, 1));
    // The last argument defers allocation: there is no render texture until something, here toPNG,
    // needs one.
    auto deferred = std::make_unique<Processor>(TexturedMaterial(image), nullptr, true);
    EXPECT_EQ(deferred->getRTCurrent(), nullptr);
    auto png = deferred->toPNG();
    ASSERT_TRUE(png);
    EXPECT_EQ(*png, image->EncodeToPNG()) << "allocated on demand, holding the starting image";
    EXPECT_TRUE(deferred->getRTCurrent());
    EXPECT_EQ(deferred->getStartingTexture(), nullptr);
    EXPECT_EQ(deferred->getTargetMaterial()->MainTexture(), deferred->getRTCurrent());
    // Nothing has been painted, so the original and the current image encode to the same bytes.
    EXPECT_EQ(deferred->origToPNG(), png);

    auto persisted = Solid(8, 4, Color(1, 0, 0, 1));
    // A persisted image passed to the constructor becomes what the material shows, while the
    // material's former texture stays on as the original that erasing returns to.
    auto loaded = std::make_unique<Processor>(TexturedMaterial(image), persisted, true);
    EXPECT_EQ(loaded->getTargetMaterial()->MainTexture(), persisted);
    EXPECT_EQ(loaded->getRTOriginal(), image) << "the unpainted image stays the material's own";
    EXPECT_EQ(loaded->toPNG(), persisted->EncodeToPNG());

    LogCapture logs;
    // A render texture as the main texture counts as having no usable image: an error is logged
    // and a 128-wide image is created, but the render texture is still kept as the original.
    auto shown = std::make_shared<RenderTexture>(16, 16);
    auto blank = std::make_unique<Processor>(TexturedMaterial(shown), nullptr, false);
    EXPECT_EQ(logs.Count(LogLevel::Error, "Received material without texture."), 1u);
    EXPECT_EQ(blank->getRTCurrent()->Width(), 128);
    EXPECT_EQ(blank->getRTOriginal(), shown);
    // Saved before the processor is destroyed, to show that the next one gets a fresh id and not
    // this one.
    const int blankId = blank->getID();
    blank.reset();

    auto next = std::make_unique<Processor>(TexturedMaterial(image), nullptr, true);
    // The fixture's own processor took an id earlier, so this one is at least 2.
    EXPECT_GE(deferred->getID(), 2);
    EXPECT_EQ(loaded->getID(), deferred->getID() + 1);
    EXPECT_EQ(blankId, loaded->getID() + 1);
    EXPECT_EQ(next->getID(), blankId + 1) << "ids in order of construction, never reused";
}

TEST_F(ProcessorTest, WithoutTheLayerNothingChangesAndNothingEncodes) {
    // The name is removed after the fixture's processor was built, so the layer must be looked up
    // again at each call.
    runtime->MutableSettings().layers[kTintoraLayer] = "";
    LogCapture logs;
    auto before = tp->getRTCurrent();
    Run({}, At(0.5f), 0);
    EXPECT_EQ(tp->getRTCurrent(), before);
    EXPECT_FALSE(tp->toPNG());
    EXPECT_FALSE(tp->origToPNG());
    // One error each from the draw, toPNG and origToPNG.
    EXPECT_EQ(logs.Count(LogLevel::Error, TintoraPaintable::kMissingLayerError), 3u);
}

TEST_F(ProcessorTest, CommandsKeepTheRenderQueueAndTheActiveTarget) {
    tp->renderQueue = 2450;
    // Commands render into targets of their own, so a distinct active target shows whether they
    // put the caller's back.
    auto active = RenderTexture::GetTemporary(2, 2);
    RenderTexture::SetActive(active);
    Run({}, At(0.5f), 0);
    tp->fade(0.5f);
    EXPECT_EQ(material->RenderQueue(), 2450);
    EXPECT_EQ(RenderTexture::GetActive(), active);
    RenderTexture::ReleaseTemporary(active);
}

// The outcome depends on who still shows the image. A shown image is detached from the pool and
// lives on with its material; one that is no longer shown is returned for reuse.
TEST_F(ProcessorTest, DestroyedProcessorReturnsItsTexturesOrLeavesAShownImageAlive) {
    const size_t before = RenderTexture::PoolInUseCount();
    Run({}, At(0.5f), 0);
    auto shown = tp->getRTCurrent();
    std::weak_ptr<RenderTexture> weak = shown;
    // Only the weak pointer remains, so the test itself does not keep the image alive.
    shown.reset();
    const int id = tp->getID();
    tp.reset();
    EXPECT_EQ(TintoraPaintable::findTP(id), nullptr) << "left the registry";
    // With 1 texture in use at first, the draw makes it 3 by adding a position and a history.
    // Destruction returns those two and detaches the image, leaving 0.
    EXPECT_EQ(RenderTexture::PoolInUseCount(), before - 1) << "its image left the pool's books, the rest went back";
    ASSERT_FALSE(weak.expired()) << "the material still shows it";
    EXPECT_FALSE(weak.lock()->IsTemporary());
    // An image the material no longer shows goes back to the pool.
    auto other = TexturedMaterial(Solid(8, 8, Color(1, 1, 1, 1)));
    auto processor = std::make_unique<Processor>(other, nullptr, false);
    // Without this command the shared material could still refer to the first processor's
    // textures, and the weak pointer would not expire.
    processor->fade(0.5f);  // the shared material now holds this one's inputs
    material.reset();
    EXPECT_TRUE(weak.expired()) << "freed with the material";
    auto image = processor->getRTCurrent();
    // Cleared before the processor is destroyed, so its destructor finds the image no longer
    // shown. `image` keeps it reachable for the check that it is still pooled.
    other->SetMainTexture(nullptr);
    const size_t free = RenderTexture::PoolFreeCount();
    processor.reset();
    EXPECT_TRUE(image->IsTemporary());
    EXPECT_EQ(RenderTexture::PoolFreeCount(), free + 1);
}

}  // namespace
}  // namespace PaintingTest
