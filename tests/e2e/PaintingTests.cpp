// The game paints: the bot's play leaves paint on the object in every level, a cut remainder
// keeps its paint and takes more, and --no-paint switches it all off.
#include "GameFixture.h"

#include "painting/TextureProcessor.h"
#include "painting/TintoraPaintable.h"
#include "painting/TintoraPen.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"

using namespace E2E;

namespace {

// The pixels of two PNG images that differ by more than `tolerance` in some channel.
int DifferingPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int tolerance = 8) {
    Engine::Texture2D ia(1, 1), ib(1, 1);
    if (!ia.LoadImage(a) || !ib.LoadImage(b) || ia.Width() != ib.Width() || ia.Height() != ib.Height()) return -1;
    const auto &pa = ia.RawData(), &pb = ib.RawData();
    int n = 0;
    for (size_t i = 0; i < pa.size(); i += 4) {
        bool differs = false;
        for (size_t c = 0; c < 3; ++c) differs = differs || std::abs(int(pa[i + c]) - int(pb[i + c])) > tolerance;
        n += differs;
    }
    return n;
}

std::shared_ptr<TintoraPaintable> Surface(const ObjectMovement& object) { return object.GetComponent<TintoraPaintable>(); }

// The first slot of a surface that takes paint.
TintoraPaintable::TextureProcessor* Processor(const TintoraPaintable& surface) {
    for (size_t slot = 0; slot < surface.slotCount(); ++slot)
        if (auto* p = surface.getProcessor(slot)) return p;
    return nullptr;
}

}  // namespace

TEST_F(GameFixture, ACutRemainderKeepsItsPaintAndTakesMore) {
    StartGame(0);
    auto panel = Panel();
    auto first = panel->CurrentObject();
    auto* processor = Processor(*Surface(*first));
    ASSERT_NE(processor, nullptr);
    // Cut while well above the target: play goes on with the remainder.
    float target = panel->TargetSize(), zone = panel->Zone();
    Hold();
    ASSERT_TRUE(RunUntil([&] {
        auto size = panel->SizeIfCutNow();
        return size && *size < target + 3 * zone;
    }));
    auto painted = processor->toPNG(), unpainted = processor->origToPNG();  // before the cut destroys it
    Release();
    Frames(1);
    ASSERT_FALSE(panel->IsWin() || panel->IsLose());
    ASSERT_TRUE(painted && unpainted);
    EXPECT_GT(DifferingPixels(*painted, *unpainted), 200) << "the first object took paint";

    auto remainder = panel->CurrentObject();
    ASSERT_NE(remainder, first);
    Frames(1);
    auto surface = Surface(*remainder);
    ASSERT_NE(surface, nullptr);
    auto* carried = Processor(*surface);
    ASSERT_NE(carried, nullptr);
    auto start = carried->toPNG();
    ASSERT_TRUE(start);
    EXPECT_EQ(DifferingPixels(*start, *painted, 2), 0) << "the remainder starts from the painted image as it was";

    Hold();
    Frames(30);
    auto more = carried->toPNG();  // before a release cuts the remainder in turn
    ASSERT_TRUE(more);
    EXPECT_GT(DifferingPixels(*more, *start), 200) << "the remainder takes paint of its own";
}

TEST_F(GameFixture, WithPaintingOffThePenAndTheSurfacesStayOff) {
    paint = false;
    StartGame(0);
    auto object = Panel()->CurrentObject();
    auto surface = Surface(*object);
    ASSERT_NE(surface, nullptr);
    auto material = object->GetComponent<Engine::Renderer>()->SharedMaterials()[0];
    Hold();
    Frames(90);
    Release();
    Frames(2);
    EXPECT_FALSE(object->Pen()->Enabled());
    EXPECT_FALSE(surface->Enabled());
    EXPECT_EQ(surface->slotCount(), 0u) << "never set up";
    EXPECT_EQ(TintoraPaintable::registeredCount(), 0u);
    auto remainder = Panel()->CurrentObject();
    EXPECT_EQ(Surface(*remainder), nullptr) << "nothing to carry over";
    EXPECT_EQ(material->MainTexture()->Kind(), Engine::TextureKind::Texture2D);
}
