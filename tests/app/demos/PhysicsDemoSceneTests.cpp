// The demo scene: a box pushed into a turning cylinder reports its contacts, and the ring is
// sliced at its first frame (logic only, no graphics device).
#include "tests/platform/physics/PhysicsHarness.h"

#include "platform/base/Log.h"
#include "app/demos/PhysicsDemo.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderResources.h"
#include "platform/scene/SceneBuilder.h"

namespace PhysicsTest {
namespace {

using namespace Engine;

class PhysicsDemoSceneTest : public PhysicsTestBase {
protected:
    PhysicsDemoSceneTest() {
        Demo::RegisterPhysicsDemoTypes();
        RenderAssets::SetContentRoot(GRINDER_CONTENT_DIR);
        SceneBuilder::SetAssetResolver(
            [](const std::string& path, const TypeInfo* expected) { return RenderResources::Load(path, expected); });
    }
    ~PhysicsDemoSceneTest() override { SceneBuilder::SetAssetResolver(nullptr); }
};

size_t CountStartingWith(const LogCapture& log, const std::string& prefix) {
    size_t n = 0;
    for (const std::string& line : log.Texts(LogLevel::Info))
        if (line.rfind(prefix, 0) == 0) ++n;
    return n;
}

TEST_F(PhysicsDemoSceneTest, TheBoxTouchesTheTurningCylinderOnceAndTheRingIsSliced) {
    LogCapture log;
    std::string file = std::string(GRINDER_CONTENT_DIR) + "/Scenes/PhysicsDemo.json";
    for (auto& root : SceneBuilder::BuildScene(SceneBuilder::ReadFile(file), file, runtime->Settings()))
        runtime->AddLive(root);
    // The box reaches the cylinder after about 1.6 s, holds, and has left it again by 2.7 s.
    runtime->Step(170, 1.0 / 60.0);

    EXPECT_EQ(CountStartingWith(log, "sliced Ring: "), 1u);
    EXPECT_EQ(CountStartingWith(log, "contact start: Box with Cylinder (tag Grinder)"), 1u);
    EXPECT_EQ(CountStartingWith(log, "contact start: Cylinder with Box (tag PlayerTag)"), 1u);
    EXPECT_GE(CountStartingWith(log, "contact stay: Box with Cylinder"), 1u);
    EXPECT_EQ(CountStartingWith(log, "contact end: Box with Cylinder after "), 1u);
    EXPECT_EQ(CountStartingWith(log, "contact end: Cylinder with Box after "), 1u);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());

    auto lower = runtime->FindObject("Lower_Hull");
    ASSERT_NE(lower, nullptr);
    EXPECT_FALSE(runtime->FindObject("Ring")->ActiveSelf());
}

}  // namespace
}  // namespace PhysicsTest
