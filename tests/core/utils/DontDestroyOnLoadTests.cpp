/*
 * These tests check that a root object with the keep component lives through scene loads, while
 * the rest of the old scene is destroyed. The fixture registers the component types, then gives
 * the runtime a scene source that builds scenes from JSON text. A test loads a scene, requests
 * another load, steps the runtime, and then asks the handles it still holds whether their objects
 * are alive and how often they woke.
 */
#include "core/utils/DontDestroyOnLoad.h"

#include "core/utils/UtilsTypes.h"

#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/SceneTypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The count belongs to the instance, so it tells a surviving object that woke twice (2) from a
// fresh copy that woke once (1).
class WakeCounter : public Engine::Component {
public:
    int wakes = 0;
    void OnWake() override { ++wakes; }
};

// Scene "A": a kept root, a kept child (which cannot be kept) and a plain root. Scene "B": one root.
const char* kSceneA = R"({"kind": "scene", "objects": [
  {"name": "Keeper", "components": [{"type": "Core.Utils.DontDestroyOnLoad"}, {"type": "DontDestroyTest.WakeCounter"}],
   "children": [{"name": "KeeperChild"}]},
  {"name": "Parent", "children": [{"name": "KeptChild", "components": [{"type": "Core.Utils.DontDestroyOnLoad"}]}]},
  {"name": "Plain", "components": [{"type": "DontDestroyTest.WakeCounter"}]}
]})";
const char* kSceneB = R"({"kind": "scene", "objects": [{"name": "B1"}]})";

class DontDestroyOnLoadScene : public ::testing::Test {
protected:
    // Registration must come before any scene is built, because the scene text names its
    // components by these registered names.
    void SetUp() override {
        Core::RegisterUtilsTypes();
        Engine::TypeRegistry::Instance().RegisterModule("DontDestroyTest", [](Engine::TypeRegistry& r) {
            Engine::RegisterComponent<WakeCounter>(r, "DontDestroyTest.WakeCounter").Base<Engine::Component>();
        });
        runtime = std::make_unique<Engine::Runtime>();
        // Any name other than "A" yields scene B. The lambda holds this, which is sound because
        // the fixture owns the runtime that stores it.
        runtime->SetSceneSource([this](const std::string& name) {
            const char* text = name == "A" ? kSceneA : kSceneB;
            return Engine::SceneBuilder::BuildScene(nlohmann::json::parse(text), name + ".json", runtime->Settings());
        });
    }

    std::unique_ptr<Engine::Runtime> runtime;
};

TEST_F(DontDestroyOnLoadScene, RegisteredUnderItsFrameworkName) {
    const Engine::TypeInfo* type = Engine::TypeRegistry::Instance().FindByName("Core.Utils.DontDestroyOnLoad");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->module, "Core.Utils");
    EXPECT_EQ(type->base, &Engine::TypeOf<Engine::Component>());
    EXPECT_TRUE(type->factory);
}

TEST_F(DontDestroyOnLoadScene, KeptRootSurvivesTheLoadAndDoesNotWakeAgain) {
    // The capture must exist before the load, or a warning logged during it would be missed.
    Engine::LogCapture log;
    runtime->LoadSceneNow("A");
    runtime->Step();
    // These handles are kept across the load: a later lookup by name could not tell an old object
    // from a new one.
    auto keeper = runtime->FindObject("Keeper");
    auto plain = runtime->FindObject("Plain");
    auto keptChild = runtime->FindObject("KeptChild");
    ASSERT_TRUE(keeper && plain && keptChild);
    // Only root objects can be kept; the engine says so for the child.
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning,
                        "KeepAcrossLoads only works for root objects or components on root objects."),
              1u);

    runtime->LoadScene("B");
    runtime->Step(2);
    EXPECT_EQ(runtime->SceneName(), "B");
    EXPECT_TRUE(keeper->IsAlive());
    // Comparing with the old handle proves it is the same object, not a rebuilt one of the same
    // name.
    EXPECT_EQ(runtime->FindObject("Keeper"), keeper);
    ASSERT_NE(runtime->FindObject("KeeperChild"), nullptr);  // the kept hierarchy comes along
    EXPECT_NE(runtime->FindObject("B1"), nullptr);
    EXPECT_FALSE(plain->IsAlive());
    EXPECT_FALSE(keptChild->IsAlive());
    EXPECT_EQ(keeper->GetComponent<WakeCounter>()->wakes, 1);

    // And through a second load as well.
    runtime->LoadScene("B");
    runtime->Step();
    EXPECT_TRUE(keeper->IsAlive());
    EXPECT_EQ(keeper->GetComponent<WakeCounter>()->wakes, 1);
}

TEST_F(DontDestroyOnLoadScene, ObjectsWithoutItAreReplacedByTheNewScene) {
    runtime->LoadSceneNow("A");
    runtime->LoadScene("A");
    runtime->Step();
    // The old Plain was destroyed and a new one woke; the kept Keeper stays next to a new Keeper.
    auto roots = runtime->RootObjects();
    int keepers = 0;
    // Had the keep failed, only the Keeper of the newly loaded scene would be counted, giving 1.
    for (auto& root : roots) keepers += root->Name() == "Keeper" ? 1 : 0;
    EXPECT_EQ(keepers, 2);
    EXPECT_EQ(runtime->FindObject("Plain")->GetComponent<WakeCounter>()->wakes, 1);
}

}  // namespace
