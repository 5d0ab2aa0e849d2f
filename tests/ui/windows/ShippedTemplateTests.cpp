// The window templates the game ships: each opens by its name, appears, and closes again as its
// window does; together they use all six animators.
#include "tests/ui/windows/WindowsHarness.h"

#include "core/save/DataSaver.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderResources.h"
#include "ui/widgets/WidgetsTypes.h"
#include "ui/windows/animations/WindowAnimations.h"

#include <set>
#include <typeinfo>

namespace WindowsTest {
namespace {

TEST_F(WindowsFixture, EveryShippedTemplateOpensAppearsAndCloses) {
    Engine::DataFolders::SetContentPath(GRINDER_CONTENT_DIR);
    Engine::RenderAssets::SetContentRoot(GRINDER_CONTENT_DIR);
    // A static's initializer runs once per process, so the loader is registered a single time even
    // when the test is repeated.
    static const bool textures = [] {
        Engine::Resources::RegisterTypedLoader(
            [](const std::string& path, const Engine::TypeInfo* expected) { return Engine::RenderResources::Load(path, expected); });
        return true;
    }();
    (void)textures;
    UI::RegisterWidgetsTypes();  // the templates' buttons scale when pressed
    AddMutedAudio();
    // DollarsEndWindow cannot open without a store, even an empty one.
    ManagersHolder::AddManager(std::make_shared<Core::DataSaver>());

    const struct {
        const char* name;
        bool closesItself;  // FailedConnectionWindow quits instead, RedeemWindow asks no manager
    } windows[] = {
        {"CommonWindow", true}, {"DollarsEndWindow", true}, {"FailedConnectionWindow", false},
        {"FailedShowRewardWindow", true}, {"RedeemWindow", false}, {"Win", true}, {"Lose", true},
    };
    std::set<std::string> animators;
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        // Emptied for each window, so that the last entry checked below comes from this window.
        events.clear();
        ASSERT_TRUE(OpenAndWait(w.name)) << ::testing::PrintToString(logs.Texts(Engine::LogLevel::Error));
        auto window = std::dynamic_pointer_cast<Core::UI::Windows::UIWindow>(manager->FindWindow(w.name));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowName, w.name);
        ASSERT_NE(window->windowAnimator, nullptr);
        // typeid of the dereferenced pointer gives the animator's actual class, not the declared
        // base, and the set keeps each class once.
        animators.insert(typeid(*window->windowAnimator).name());
        // 60 frames are one second, which lets the appearance finish before the closing starts.
        runtime->Step(60);
        window->Close();
        if (w.closesItself) {
            EXPECT_TRUE(RunUntil([&] { return !manager->IsWindowOpened(w.name); }, 90));
        } else {
            // A window that does not close itself gets a full second to prove it, then the manager
            // closes it so that the next one starts with none open.
            runtime->Step(60);
            EXPECT_TRUE(manager->IsWindowOpened(w.name));
            manager->Close(w.name);
        }
        EXPECT_EQ(events.back(), std::string("closed ") + w.name);
    }
    // Seven windows and six classes: exactly two of the windows share an animator class.
    EXPECT_EQ(animators.size(), 6u);
    EXPECT_TRUE(logs.Texts(Engine::LogLevel::Error).empty()) << ::testing::PrintToString(logs.Texts(Engine::LogLevel::Error));
    Unregister<Core::DataSaver>();
}

}  // namespace
}  // namespace WindowsTest
