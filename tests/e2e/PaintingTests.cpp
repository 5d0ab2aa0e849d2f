// The game paints: the bot's play leaves paint on the object in every level, a cut remainder
// keeps its paint and takes more, and --no-paint switches it all off.
#include "GameFixture.h"

#include "gameplay/CutFlash.h"
#include "painting/TextureProcessor.h"
#include "painting/TintoraPaintable.h"
#include "painting/TintoraPen.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"

#include <algorithm>
#include <map>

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

// What the player sees of a level: the screen and the object's box on it, a few frames after the
// level starts (nothing is painted yet) and after its win.
struct View {
    std::shared_ptr<Engine::Texture2D> screen;
    Engine::RectInt box;
};
struct LevelView {
    View start, won;
};

std::shared_ptr<Engine::Texture2D> ReadScreen() {
    auto active = Engine::RenderTexture::GetActive();
    Engine::RenderTexture::SetActive(nullptr);
    auto shot = std::make_shared<Engine::Texture2D>(Engine::Screen::Width(), Engine::Screen::Height(), Engine::PixelFormat::RGBA8, false);
    shot->ReadPixels({0, 0, shot->Width(), shot->Height()}, 0, 0, false);
    Engine::RenderTexture::SetActive(active);
    return shot;
}

// The screen box of an object's drawn bounds, a few pixels larger.
Engine::RectInt ScreenBox(const Engine::Renderer& renderer) {
    auto camera = Engine::Camera::Main();
    Engine::Matrix4x4 toClip = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
    Engine::Bounds b = renderer.WorldBounds();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int corner = 0; corner < 8; ++corner) {
        Engine::Vector3 p(corner & 1 ? b.Max().x : b.Min().x, corner & 2 ? b.Max().y : b.Min().y, corner & 4 ? b.Max().z : b.Min().z);
        Engine::Vector4 c = toClip * Engine::Vector4(p, 1.0f);
        float x = (c.x / c.w + 1) / 2 * Engine::Screen::Width(), y = (c.y / c.w + 1) / 2 * Engine::Screen::Height();
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    int m = 3;
    return {static_cast<int>(x0) - m, static_cast<int>(y0) - m, static_cast<int>(x1 - x0) + 2 * m, static_cast<int>(y1 - y0) + 2 * m};
}

int LevelCount() {
    int n = 0;
    while (std::filesystem::exists(std::string(GRINDER_CONTENT_DIR) + "/Resources/Levels/LevelWrap_" + std::to_string(n) + ".json")) ++n;
    return n;
}

View Look(const ObjectMovement& object) { return {ReadScreen(), ScreenBox(*object.GetComponent<Engine::Renderer>())}; }

// The bot plays the levels first .. last - 1 once, from the first; each level is seen 5 frames after
// it starts and in the frame of its win, before the outcome window slides in over the object.
std::map<int, LevelView> PlayLevels(bool paint, const std::filesystem::path& dataDir, int first, int last) {
    std::filesystem::remove_all(dataDir);
    App::Options options;
    options.headless = true;
    options.fixedDt = 1.0 / 60.0;
    options.autoplay = true;
    options.width = 270;
    options.height = 480;
    options.dataDir = dataDir.string();
    options.paint = paint;
    options.seed = 7;  // the same effects in both runs
    options.level = first;
    Engine::ParticleSystem::ResetAutoSeeds();
    Engine::Preferences::Reload();
    Engine::GameAnalyticsSdk::Reset();
    Engine::Log::SetStderrEnabled(false);
    App::Game game(options);
    EXPECT_TRUE(game.Start());
    std::map<int, LevelView> views;
    std::map<int, int> sinceStart, sinceWin;
    auto done = [&] {
        for (int level = first; level < last; ++level)
            if (!views.contains(level) || !views[level].won.screen) return false;
        return true;
    };
    for (int frame = 0; frame < 4000 && !done(); ++frame) {
        // The cut's flash whitens the whole screen in the frame of the win, alike in both runs,
        // which would hide the very differences looked for here.
        for (const auto& flash : game.GetRuntime().FindComponents<CutFlash>()) flash->peakAlpha = 0.0f;
        game.Frame();
        auto controllers = game.GetRuntime().FindComponents<GameController>();
        if (controllers.empty()) continue;
        int level = controllers.front()->CurrentLevelIndex();
        if (level < first || level >= last) continue;
        auto panel = controllers.front()->touchPanel;
        if (++sinceStart[level] == 5) views[level].start = Look(*panel->CurrentObject());
        if (panel->IsWin() && ++sinceWin[level] == 1) views[level].won = Look(*panel->CurrentObject());
    }
    game.GetRuntime().Shutdown();
    std::filesystem::remove_all(dataDir);
    return views;
}

// Pixels that differ clearly, inside and outside a box.
std::pair<int, int> Changed(const View& a, const View& b) {
    int inside = 0, outside = 0;
    const auto& box = a.box;
    for (int y = 0; y < a.screen->Height(); ++y)
        for (int x = 0; x < a.screen->Width(); ++x) {
            Engine::Color p = a.screen->GetPixel(x, y), q = b.screen->GetPixel(x, y);
            if (std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) <= 0.2f) continue;
            bool in = x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
            (in ? inside : outside) += 1;
        }
    return {inside, outside};
}

}  // namespace

// The bot's run shows paint on the object in every level: against the same run with painting
// off, the screen after each win differs clearly on the object and nowhere else, far more than at
// the level's start (where only the painted surface's own copy of its texture, sampled without
// mip maps, can differ). The levels are played in two halves, each a test of its own, so that
// neither runs into the test time limit on a slow or instrumented build.
class BotPaints : public ::testing::TestWithParam<int> {};

TEST_P(BotPaints, EveryLevelShowsPaintOnTheObjectAndNowhereElse) {
    const int levels = LevelCount(), half = (levels + 1) / 2;
    const int first = GetParam() * half, last = std::min(levels, first + half);
    ASSERT_LT(first, last);
    auto temp = std::filesystem::temp_directory_path() / ("grinder-botpaints-" + std::to_string(::getpid()));
    auto painted = PlayLevels(true, temp, first, last);
    auto plain = PlayLevels(false, temp, first, last);
    Engine::Log::SetStderrEnabled(true);
    ASSERT_EQ(painted.size(), static_cast<size_t>(last - first));
    ASSERT_EQ(plain.size(), painted.size());
    for (const auto& [level, view] : painted) {
        ASSERT_TRUE(view.won.screen && plain[level].won.screen) << "level " << level << " was not won";
        auto [before, elsewhereBefore] = Changed(view.start, plain[level].start);
        auto [inside, outside] = Changed(view.won, plain[level].won);
        EXPECT_GT(inside, 3 * before + 40) << "level " << level << " (" << before << " at its start)";
        EXPECT_LE(outside, inside / 10) << "level " << level;
        EXPECT_EQ(elsewhereBefore, 0) << "level " << level;
    }
}

INSTANTIATE_TEST_SUITE_P(Halves, BotPaints, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) { return info.param == 0 ? "FirstHalf" : "SecondHalf"; });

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
