// Drawing particles on a headless GL context: batching into few draw calls, quads that face the
// camera, culling masks, blending, and the demo scene as a picture.
#include "platform/host/Host.h"
#include "platform/render/Camera.h"
#include "platform/render/Device.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"
#include "tests/platform/particles/ParticleHarness.h"
#include "tests/support/HeadlessHostEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace Engine;

namespace {

const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(
    new ::Testing::HeadlessHostEnvironment(64, 64, [] { ParticleSystems::ReleaseResources(); }));

Host* HostSlot() { return ::Testing::HeadlessHostEnvironment::Host(); }

// A runtime that renders: the cameras first, then the particles over them.
class ParticleDraw : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(HostSlot()) << "no headless host";
        HostSlot()->Resize(64, 64);
        RegisterParticleTypes();
        RenderAssets::SetContentRoot(GRINDER_CONTENT_DIR);
        SceneBuilder::SetAssetResolver(
            [](const std::string& path, const TypeInfo* expected) { return RenderResources::Load(path, expected); });
        runtime = std::make_unique<Runtime>();
        RenderSystem::Install(*runtime);
        ParticleSystems::Install(*runtime);
        ParticleSystem::ResetAutoSeeds(0);
    }
    void TearDown() override { runtime.reset(); }

    // A camera at `position` looking along `euler`, orthographic with half-height 5 (6.4 px per
    // unit on the 64 px screen), over a black background.
    std::shared_ptr<Camera> MakeCamera(const Vector3& position, const Vector3& euler, int mask = -1) {
        auto go = GameObject::Create("Camera");
        go->GetTransform().SetPosition(position);
        go->GetTransform().SetEulerAngles(euler);
        auto camera = go->AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 5.0f;
        camera->backgroundColor = Color(0, 0, 0, 1);
        camera->cullingMask = mask;
        return camera;
    }

    // A system that holds still: `count` particles of `size` at its position, in `color`.
    std::shared_ptr<ParticleSystem> MakeStill(const Vector3& at, int count, float size, const Color& color,
                                              const std::string& material = "") {
        auto tmpl = GameObject::CreateTemplate("Still");
        tmpl->GetTransform().SetPosition(at);
        auto ps = tmpl->AddComponent<ParticleSystem>();
        ps->main.startLifetime = 100.0f;
        ps->main.startSpeed = 0.0f;
        ps->main.startSize = size;
        ps->main.startColor = color;
        ps->shape.enabled = false;
        ps->emission.rateOverTime = 0.0f;
        ps->emission.bursts = {{0.0f, count, 1, 0.01f}};
        if (!material.empty())
            ps->renderer.material = std::dynamic_pointer_cast<Material>(RenderResources::Load(material, &TypeOf<Material>()));
        runtime->AddLive(tmpl);
        return ps;
    }

    std::shared_ptr<Texture2D> Screen() {
        RenderTexture::SetActive(nullptr);
        auto image = std::make_shared<Texture2D>(HostSlot()->Width(), HostSlot()->Height(), PixelFormat::RGBA8, false);
        image->ReadPixels({0, 0, HostSlot()->Width(), HostSlot()->Height()}, 0, 0);
        return image;
    }

    // Lit pixels (any channel above 40) on row y.
    static int LitInRow(const Texture2D& image, int y) {
        int lit = 0;
        for (int x = 0; x < image.Width(); ++x) {
            Color c = image.GetPixel(x, y);
            if (c.r > 40 / 255.0f || c.g > 40 / 255.0f || c.b > 40 / 255.0f) ++lit;
        }
        return lit;
    }

    std::unique_ptr<Runtime> runtime;
};

TEST_F(ParticleDraw, SystemsSharingAMaterialDrawInOneCall) {
    MakeCamera(Vector3(0, 0, -10), Vector3(0, 0, 0));
    MakeStill(Vector3(-2, 0, 0), 100, 0.2f, Color(1, 0, 0, 1));
    MakeStill(Vector3(0, 0, 0), 100, 0.2f, Color(0, 1, 0, 1));
    MakeStill(Vector3(2, 0, 0), 100, 0.2f, Color(0, 0, 1, 1));
    MakeStill(Vector3(0, 2, 0), 50, 0.2f, Color(1, 1, 0, 1), "Particles/Spark");
    runtime->Step(1);
    std::uint64_t before = HostSlot()->GetDevice().DrawCount();
    runtime->Step(1);
    ParticleRenderStats stats = ParticleSystems::LastStats();
    EXPECT_EQ(stats.batches, 2u);  // the default material and the spark material
    EXPECT_EQ(stats.quads, 350u);
    EXPECT_EQ(stats.drawCalls, 2u);
    EXPECT_EQ(HostSlot()->GetDevice().DrawCount() - before, 2u);  // the camera itself drew nothing
}

TEST_F(ParticleDraw, QuadsFaceTheCameraFromAnySide) {
    // A 2-unit square particle is 12.8 px wide however the camera looks at it.
    struct View {
        Vector3 position, euler;
    };
    for (const View& view : {View{{0, 0, -10}, {0, 0, 0}}, View{{-10, 0, 0}, {0, 90, 0}}, View{{0, 10, 0}, {90, 0, 0}},
                             View{{7, 0, 7}, {0, 225, 0}}}) {
        runtime.reset();
        runtime = std::make_unique<Runtime>();
        RenderSystem::Install(*runtime);
        ParticleSystems::Install(*runtime);
        SCOPED_TRACE(testing::Message() << "camera at " << view.position.x << ", " << view.position.y << ", "
                                        << view.position.z);
        MakeCamera(view.position, view.euler);
        MakeStill(Vector3(0, 0, 0), 1, 2.0f, Color(1, 1, 1, 1), "Particles/Chip");
        runtime->Step(1);
        auto image = Screen();
        EXPECT_NEAR(LitInRow(*image, 32), 13, 1) << view.euler.y;
        int rows = 0;
        for (int y = 0; y < 64; ++y) rows += LitInRow(*image, y) > 0 ? 1 : 0;
        EXPECT_NEAR(rows, 13, 1) << view.euler.y;
    }
}

TEST_F(ParticleDraw, ColourAndBlendingReachThePixels) {
    auto camera = MakeCamera(Vector3(0, 0, -10), Vector3(0, 0, 0));
    camera->backgroundColor = Color(0, 0, 1, 1);
    MakeStill(Vector3(-2.5f, 0, 0), 1, 2.0f, Color(1, 0, 0, 1), "Particles/Chip");   // alpha blended: covers
    MakeStill(Vector3(2.5f, 0, 0), 1, 2.0f, Color(0, 1, 0, 0.5f), "Particles/Spark");  // additive: adds
    runtime->Step(1);
    auto image = Screen();
    // 6.4 px per unit: the centres are 16 px either side of the middle.
    Color covered = image->GetPixel(16, 32);
    EXPECT_NEAR(covered.r, 1.0f, 0.02f);
    EXPECT_NEAR(covered.b, 0.0f, 0.02f);
    Color added = image->GetPixel(48, 32);
    EXPECT_NEAR(added.b, 1.0f, 0.02f);  // the background stays
    EXPECT_GT(added.g, 0.3f);           // the glow's core adds half its green
    Color background = image->GetPixel(32, 60);
    EXPECT_EQ(background, Color(0, 0, 1, 1));
}

// Where two particles overlap, the batch with the higher sorting order covers whatever order the
// systems were made in; inside a distance-sorted batch the nearer particle covers.
TEST_F(ParticleDraw, OverlapsFollowSortingOrderThenDistance) {
    struct Case {
        int firstOrder, secondOrder;
        ParticleSortMode mode;
        size_t batches;
        Color seen;  // the first system is red and nearer the camera, the second green
    } cases[] = {
        {1, 0, ParticleSortMode::None, 2, Color(1, 0, 0, 1)},
        {0, 1, ParticleSortMode::None, 2, Color(0, 1, 0, 1)},
        {0, 0, ParticleSortMode::None, 1, Color(0, 1, 0, 1)},      // one batch, in the order made
        {0, 0, ParticleSortMode::Distance, 1, Color(1, 0, 0, 1)},  // farthest first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "orders " << c.firstOrder << ", " << c.secondOrder << ", "
                                        << (c.mode == ParticleSortMode::Distance ? "sorted by distance" : "unsorted"));
        runtime.reset();
        runtime = std::make_unique<Runtime>();
        RenderSystem::Install(*runtime);
        ParticleSystems::Install(*runtime);
        MakeCamera(Vector3(0, 0, -10), Vector3(0, 0, 0));
        auto first = MakeStill(Vector3(0, 0, -1), 1, 2.0f, Color(1, 0, 0, 1), "Particles/Chip");
        auto second = MakeStill(Vector3(0, 0, 1), 1, 2.0f, Color(0, 1, 0, 1), "Particles/Chip");
        first->renderer.sortingOrder = c.firstOrder;
        second->renderer.sortingOrder = c.secondOrder;
        first->renderer.sortMode = second->renderer.sortMode = c.mode;
        runtime->Step(1);
        EXPECT_EQ(ParticleSystems::LastStats().batches, c.batches);
        Color pixel = Screen()->GetPixel(32, 32);
        EXPECT_NEAR(pixel.r, c.seen.r, 0.02f);
        EXPECT_NEAR(pixel.g, c.seen.g, 0.02f);
    }
}

TEST_F(ParticleDraw, CamerasDrawOnlyTheLayersOfTheirMask) {
    MakeCamera(Vector3(0, 0, -10), Vector3(0, 0, 0), ~(1 << 8));
    auto ps = MakeStill(Vector3(0, 0, 0), 1, 2.0f, Color(1, 1, 1, 1), "Particles/Chip");
    ps->Owner().SetLayer(8);
    runtime->Step(1);
    EXPECT_EQ(LitInRow(*Screen(), 32), 0);
    EXPECT_EQ(ParticleSystems::LastStats().drawCalls, 0u);
    ps->Owner().SetLayer(0);
    runtime->Step(1);
    EXPECT_GT(LitInRow(*Screen(), 32), 0);
}

TEST_F(ParticleDraw, TheDemoSceneShowsEveryEffect) {
    HostSlot()->Resize(270, 480);
    std::string file = std::string(GRINDER_CONTENT_DIR) + "/Scenes/ParticleDemo.json";
    for (auto& root : SceneBuilder::BuildScene(SceneBuilder::ReadFile(file), file, runtime->Settings()))
        runtime->AddLive(root);
    runtime->Step(60);
    EXPECT_LE(ParticleSystems::LastStats().drawCalls, 4u);  // one per material
    // Around where each effect's emitter lands on screen, many more pixels differ from the
    // background than when the particles are not drawn.
    auto camera = Camera::Main();
    ASSERT_TRUE(camera);
    const Matrix4x4 viewProjection = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
    const Color background = camera->backgroundColor;
    const char* const effects[] = {"Sparks Fountain", "Chips and Dust", "Blood Splash", "Confetti"};
    auto differing = [&](const Texture2D& image, const char* name) {
        Vector4 clip = viewProjection * Vector4(runtime->FindObject(name)->GetTransform().Position(), 1.0f);
        int cx = static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * image.Width());
        int cy = static_cast<int>((clip.y / clip.w * 0.5f + 0.5f) * image.Height());
        int differ = 0;
        for (int y = cy - 40; y <= cy + 40; ++y)
            for (int x = cx - 40; x <= cx + 40; ++x) {
                Color c = image.GetPixel(x, y);
                if (std::abs(c.r - background.r) + std::abs(c.g - background.g) + std::abs(c.b - background.b) > 0.2f)
                    ++differ;
            }
        return differ;
    };
    auto drawn = Screen();
    for (auto& ps : runtime->FindComponents<ParticleSystem>()) ps->renderer.enabled = false;
    runtime->Step(1);
    auto hidden = Screen();
    for (const char* name : effects) EXPECT_GT(differing(*drawn, name), differing(*hidden, name) + 80) << name;
    for (auto& ps : runtime->FindComponents<ParticleSystem>()) ps->renderer.enabled = true;
    // GRINDER_PARTICLE_SHOT=path.png writes a full-size picture for people to look at.
    if (const char* shot = std::getenv("GRINDER_PARTICLE_SHOT")) {
        HostSlot()->Resize(540, 960);
        runtime->Step(1);
        EXPECT_TRUE(HostSlot()->SaveScreenshot(shot));
    }
}

}  // namespace
