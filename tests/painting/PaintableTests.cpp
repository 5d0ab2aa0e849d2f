// Paintable surfaces: which slots take paint, texture-space mode inside and outside a camera's
// frustum, the wall-clock fade, the late-frame step, and a cut remainder that shares a material.
#include "tests/painting/PaintingHarness.h"

#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/slicing/MeshSlicer.h"

#include <cmath>

namespace PaintingTest {
namespace {

using Engine::RenderTexture;

const Color kWhite(1, 1, 1, 1);

class PaintableTest : public PaintingTest {
protected:
    // The first Step after this does the surface's set-up. Set fields such as fadeFactor before
    // that Step, and ask for a processor only after it.
    std::shared_ptr<TintoraPaintable> MakeSurface(const Engine::Vector3& at = {0, 0, 0}) {
        auto quad = MakeQuad("Quad", at, {TexturedMaterial(Solid(16, 16, kWhite))});
        return quad->AddComponent<TintoraPaintable>();
    }
    // The planes of a camera at z = -2 looking along +z at (x, y).
    Engine::FrustumPlanes PlanesAt(float x, float y) {
        // The pen is made only for its camera. It is destroyed at once, not at the next Step, so
        // that it takes no part in the frames the test runs; the planes are returned by value and
        // outlive it.
        auto pen = MakePen(x, y);
        auto planes = pen->uvcam->CalculateFrustumPlanes();
        Engine::DestroyImmediate(pen->GetGameObject());
        return planes;
    }
    // A pen command as a pen sends it, after the surfaces' texture-space round.
    void Paint(const std::shared_ptr<TintoraPaintable>& surface, float opacity = 1.0f) {
        // The order matters: the mode call settles which surfaces are in view, and globalPaintAt
        // reaches only those. The position carries the id of slot 0's processor, so a Step must
        // have set the surface up before this is called.
        auto planes = PlanesAt(0, 0);
        TintoraPaintable::setGlobalUVMode(true, &planes);
        auto at = Position(0.5f, 0.5f, surface->getProcessor(0)->getID());
        TintoraPaintable::globalPaintAt(0, at, Color(1, 0, 0, 1), false, 1, 2, opacity, false);
    }
};

TEST_F(PaintableTest, OnlyConsideredSlotsWithATextureGetAProcessor) {
    struct Case {
        const char* name;
        std::vector<int> whitelist;
        std::vector<bool> processed;
    };
    // In the last row slot 2 has no texture and 9 lies past the four slots. Both are passed over
    // without an error, which leaves slot 3 alone.
    const Case cases[] = {
        {"every slot with a texture", {}, {true, true, false, true}},
        {"the whitelist [1]", {1}, {false, true, false, false}},
        {"a whitelisted slot without a texture", {2, 3, 9}, {false, false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Slot 2 gets a material without a texture and slot 3 shows a render texture, so the rows
        // cover both a slot that can't be painted and one whose picture is no plain image.
        auto untextured = std::make_shared<Engine::Material>(Engine::Shader::Find("Unlit/Color"));
        auto shown = std::make_shared<RenderTexture>(8, 8);
        auto quad = MakeQuad("Quad", {0, 0, 0},
                             {TexturedMaterial(Solid(4, 4, kWhite)), TexturedMaterial(Solid(4, 4, kWhite)), untextured,
                              TexturedMaterial(shown)});
        auto surface = quad->AddComponent<TintoraPaintable>();
        surface->materialIndexWhitelist = c.whitelist;
        Step();
        ASSERT_EQ(surface->slotCount(), 4u);
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(surface->getProcessor(i) != nullptr, c.processed[i]) << "slot " << i;
        EXPECT_EQ(quad->GetComponent<Engine::Renderer>()->SharedMaterials()[0]->Name(), "Mat (Instance)")
            << "the renderer's own copies";
        // Destroy takes effect in the Step that follows, so the quad is gone before the next row
        // builds its own.
        Engine::Destroy(quad);
        Step();
    }
}

TEST_F(PaintableTest, OnlySurfacesInTheFrustumEnterTextureSpaceMode) {
    auto inView = MakeSurface({0, 0, 0});
    auto outside = MakeSurface({5, 0, 0});
    Step();
    auto inMaterial = inView->getProcessor(0)->getTargetMaterial();
    auto outMaterial = outside->getProcessor(0)->getTargetMaterial();
    // Two different queues, 2100 on the material and 2200 on the processor, show which of them is
    // put back when the mode ends.
    inMaterial->SetRenderQueue(2100);
    inView->getProcessor(0)->renderQueue = 2200;
    auto planes = PlanesAt(0, 0);
    EXPECT_TRUE(TintoraPaintable::setGlobalUVMode(true, &planes));
    EXPECT_TRUE(inView->isUVMode());
    // Entering the mode changes the layer, the shader and _SurfaceID together. Leaving has to undo
    // the layer and the shader, or the surface would stay out of the normal picture.
    EXPECT_EQ(inView->Owner().Layer(), kTintoraLayer);
    EXPECT_EQ(inMaterial->GetShader()->Name(), "Tintora/Detect");
    EXPECT_EQ(inMaterial->GetFloat("_SurfaceID"), static_cast<float>(inView->getProcessor(0)->getID()));
    EXPECT_FALSE(outside->isUVMode());
    EXPECT_EQ(outside->Owner().Layer(), 0);
    EXPECT_EQ(outMaterial->GetShader()->Name(), "Unlit/Texture");
    EXPECT_FALSE(inView->setUVMode(true, &planes)) << "already in the mode";

    // Leaving needs no planes, since it applies wherever a surface is in the mode. The result is
    // false because no surface has entered.
    EXPECT_FALSE(TintoraPaintable::setGlobalUVMode(false, nullptr));
    EXPECT_FALSE(inView->isUVMode());
    EXPECT_EQ(inView->Owner().Layer(), 0);
    EXPECT_EQ(inMaterial->GetShader()->Name(), "Unlit/Texture");
    EXPECT_EQ(inMaterial->RenderQueue(), 2200) << "the processor's queue";

    // A command reaches only the surface that was in view of its render.
    auto at = Position(0.5f, 0.5f, inView->getProcessor(0)->getID());
    TintoraPaintable::setGlobalUVMode(true, &planes);
    TintoraPaintable::globalPaintAt(0, at, Color(1, 0, 0, 1), false, 1, 2, 1, false);
    EXPECT_EQ(inView->getProcessor(0)->commandCount(), 1);
    EXPECT_EQ(outside->getProcessor(0)->commandCount(), 0);
    // The in-view mark is clear after the command, so each further command needs a mode round of
    // its own first.
    EXPECT_FALSE(inView->wasInView());

    // A disabled surface takes no part.
    inView->SetEnabled(false);
    // The other surface is still outside the frustum, so with this one disabled nothing is left to
    // enter.
    EXPECT_FALSE(TintoraPaintable::setGlobalUVMode(true, &planes));
}

// The factor is the share lost in 86400 s, and it compounds: for 0.5 over 1800 s the fade is 1 -
// 0.5^(1800 / 86400) = 0.014337. A straight share would be 0.5 / 48, about 0.0104. Nothing fades
// before 1800 s have passed.
TEST_F(PaintableTest, FadeFollowsTheWallClock) {
    struct Case {
        const char* name;
        float factor;
        double elapsed;
        float expected;
    };
    const Case cases[] = {
        {"no fading", 0.0f, 1e6, 0.0f},
        {"half a day's fade over 1800 s", 0.5f, 1800, 0.014337f},
        {"one second before the interval", 0.5f, 1799, 0.0f},
        {"a whole fade time", 0.5f, 86400, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetClock(kStartSeconds);
        auto surface = MakeSurface();
        surface->fadeFactor = c.factor;
        Step();
        ASSERT_EQ(surface->getLastFadeTime(), kStartSeconds) << "set-up time";
        SetClock(kStartSeconds + c.elapsed + 0.75);  // fractions of a second do not count
        // This is no plain getter: a due fade is handed out once, and the call moves the last fade
        // time forward. That is why the same call gives 0 two lines below.
        EXPECT_NEAR(surface->getFade(), c.expected, 1e-6f);
        // A call that comes too early must leave the time alone. If it moved the time, a surface
        // asked every frame would never reach 1800 s and never fade.
        EXPECT_EQ(surface->getLastFadeTime(), c.expected > 0 ? kStartSeconds + c.elapsed : kStartSeconds);
        EXPECT_EQ(surface->getFade(), 0.0f) << "not again before the next interval";
        Engine::Destroy(surface->GetGameObject());
        Step();
    }
}

TEST_F(PaintableTest, ADueFadeRidesWithThePaintOfItsFrame) {
    auto surface = MakeSurface();
    surface->fadeFactor = 0.5f;
    Step();
    // All processors work through this one material, so its values are those of the latest command
    // and have to be read before another one runs.
    auto& shared = *TintoraPaintable::texProcMat().get();
    auto* tp = surface->getProcessor(0);

    SetClock(kStartSeconds + 1800);
    // Painting takes the due fade along and moves the last fade time, so the late step of the same
    // frame finds nothing left to do.
    Paint(surface, 1.0f);
    EXPECT_NEAR(shared.GetFloat("_Fade"), 0.014337f, 1e-6f);
    Step();
    EXPECT_EQ(tp->commandCount(), 1) << "no separate fade in the late step";

    SetClock(kStartSeconds + 3600);
    Step();
    EXPECT_EQ(tp->commandCount(), 2) << "a fade of its own when nothing painted";
    // No position map is bound, because no pen had a part in this command.
    EXPECT_EQ(shared.GetTexture("_CoordTexB"), nullptr);
    EXPECT_NEAR(shared.GetFloat("_Fade"), 0.014337f, 1e-6f);
    EXPECT_EQ(surface->getLastFadeTime(), kStartSeconds + 3600);
}

// The late step of a painted frame sets the count to 2. Each frame without paint takes one off,
// and it stops at 0.
TEST_F(PaintableTest, PaintedFramesCountAsRecentForTwoMoreFrames) {
    auto surface = MakeSurface();
    Step();
    auto* tp = surface->getProcessor(0);
    Paint(surface);
    Step();
    EXPECT_EQ(surface->getPreviouslyPainted(), 2);
    const std::vector<int> expected = {1, 0, 0};
    for (int left : expected) {
        Step();
        EXPECT_EQ(surface->getPreviouslyPainted(), left);
    }
    // A command within the two frames continues the stroke; later ones do not.
    Paint(surface);
    Step();
    Paint(surface);
    // The count is still 2 when the second command comes, so the pen's old position is bound as
    // the start and the two marks join into one stroke.
    EXPECT_EQ(TintoraPaintable::texProcMat()->GetTexture("_CoordTexA"), tp->getPen(0)->rtOldPos);
    // Three frames bring the count to 2, 1 and then 0, so the next command starts a new stroke and
    // must not draw a line from the old place.
    Step(3);
    Paint(surface);
    EXPECT_NE(TintoraPaintable::texProcMat()->GetTexture("_CoordTexA"), tp->getPen(0)->rtOldPos);
}

TEST_F(PaintableTest, ACutRemainderKeepsShowingThePaintOfADestroyedSurface) {
    auto surface = MakeSurface();
    Step();
    Paint(surface);
    // The same three frames run the count down to 0, so the pen's textures do not disturb the pool
    // counts taken below.
    Step(3);  // the pen's record is gone
    auto painted = surface->getProcessor(0)->getRTCurrent();
    const Color paint = PixelOf(painted, 8, 8);
    ASSERT_EQ(paint, Color(1, 0, 0, 1));

    auto hull = Engine::MeshSlicer::Slice(surface->Owner(), {0.25f, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(hull);
    auto remainder = hull->CreateLowerHull(surface->Owner());
    auto shared = remainder->GetComponent<Engine::Renderer>()->SharedMaterials()[0];
    ASSERT_EQ(shared->MainTexture(), painted) << "the remainder shares the painted material";
    const size_t inUse = RenderTexture::PoolInUseCount();
    Engine::Destroy(surface->GetGameObject());
    Step();
    // The count would also drop by one if the image were handed back for reuse. What tells the two
    // apart is the painting below, which would then be given this texture.
    EXPECT_EQ(RenderTexture::PoolInUseCount(), inUse - 1) << "the shown image left the pool's books";

    // Other painting takes textures from the pool; none of them is the remainder's image.
    auto other = MakeSurface({0, 3, 0});
    Step();
    // Repeated so that an image wrongly put back into the pool would have several chances to be
    // picked and painted over.
    for (int i = 0; i < 4; ++i) other->getProcessor(0)->fade(0.5f);
    EXPECT_NE(other->getProcessor(0)->getRTCurrent(), painted);
    EXPECT_EQ(shared->MainTexture(), painted);
    // The pixel is compared as well as the pointer, since the remainder could keep its texture and
    // still have lost what was in it.
    EXPECT_EQ(PixelOf(painted, 8, 8), paint);
}

}  // namespace
}  // namespace PaintingTest
