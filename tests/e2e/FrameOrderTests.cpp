// The game's modules run where the frame table of Runtime.h says, whatever order the game
// installs them in.
#include "GameFixture.h"

#include "platform/render/Device.h"

#include <string_view>

using namespace E2E;

namespace {

bool IsEngineSlot(std::string_view step) {
    using namespace Engine::FrameSlots;
    for (const Engine::FrameSlot& slot : {Physics, ResourcePolling, PointerEvents, Tweens, Particles, Cameras,
                                          ParticleDrawing, UIDrawing, RenderTexturePool, Audio})
        if (slot.name == step) return true;
    return false;
}

}  // namespace

TEST_F(GameFixture, EveryModuleRunsInItsPlaceInTheFrame) {
    StartGame();
    if (!Engine::Device::Current()) GTEST_SKIP() << "no graphics device: the game installs no rendering";
    std::vector<std::string> systems;
    bool fixedStep = false;
    game->GetRuntime().SetFrameTrace([&](std::string_view step) {
        if (step == "fixed-step hooks") fixedStep = true;
        if (IsEngineSlot(step)) systems.emplace_back(step);
    });
    // A frame of 1/60 s holds a fixed step or none; the first one with a step shows all.
    for (int i = 0; i < 4 && !fixedStep; ++i) {
        systems.clear();
        Frames(1);
    }
    game->GetRuntime().SetFrameTrace({});
    ASSERT_TRUE(fixedStep);
    EXPECT_EQ(systems, (std::vector<std::string>{"physics", "resource polling", "pointer events", "tweens", "particles",
                                                 "cameras", "particle drawing", "ui drawing", "render texture pool",
                                                 "audio"}));
}
