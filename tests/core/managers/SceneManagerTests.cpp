// Managers that are scene components: registration on wake, destruction, scene reloads.
#include "ManagerFixtures.h"

#include "platform/base/Errors.h"
#include "platform/scene/Runtime.h"

#include <gtest/gtest.h>

#include <string>

namespace ManagerTests {
namespace {

// A user of the particle manager: builds its handle with itself and reads it lazily, on its
// first frame.
class ParticleUser : public Engine::Component {
public:
    ManagerReference<ParticleLike> particleManager;
    std::shared_ptr<ParticleLike> seen;
    void OnFirstFrame() override {
        seen = particleManager.Value();
        seen->Spawn();
    }
};

class SceneManagers : public RegistryTest {
protected:
    void SetUp() override {
        runtime = std::make_unique<Engine::Runtime>();
        // Each scene lists the user before the manager, so the user is created and wakes first.
        runtime->SetSceneSource([](const std::string& name) {
            auto root = Engine::GameObject::CreateTemplate(name + "Root");
            root->AddComponent<ParticleUser>();
            root->AddComponent<ParticleLike>();
            return std::vector<std::shared_ptr<Engine::GameObject>>{root};
        });
    }
    void TearDown() override {
        runtime.reset();
        RegistryTest::TearDown();
    }
    void Step(int frames = 1) { runtime->Step(frames); }

    std::unique_ptr<Engine::Runtime> runtime;
};

TEST_F(SceneManagers, DestroyedManagerStaysSafeBehindAResolvedHandle) {
    auto go = Engine::GameObject::Create("Particles");
    auto manager = go->AddComponent<ParticleLike>();  // wakes and registers at once
    ManagerReference<ParticleLike> early;
    ASSERT_EQ(early.Value(), manager);

    std::weak_ptr<ParticleLike> watch = manager;
    manager.reset();
    Engine::Destroy(go);
    go.reset();
    Step();

    // The handle still returns the destroyed instance; it is safe to touch and reads as dead.
    ASSERT_FALSE(watch.expired());
    EXPECT_FALSE(early.Value()->IsAlive());
    EXPECT_FALSE(Engine::Exists(early.Value()));
    early->Spawn();
    EXPECT_EQ(early->spawned, 1);

    // Handles made afterwards fail until a new manager registers.
    ManagerReference<ParticleLike> later;
    EXPECT_THROW(later.Value(), Engine::KeyNotFoundError);
    auto replacement = Engine::GameObject::Create("Particles2")->AddComponent<ParticleLike>();
    EXPECT_EQ(later.Value(), replacement);
    EXPECT_NE(early.Value(), replacement);
}

TEST_F(SceneManagers, ReadBeforeTheManagerWakesFailsThenSucceeds) {
    ManagerReference<ParticleLike> handle;
    EXPECT_THROW(handle.Value(), Engine::KeyNotFoundError);
    auto manager = Engine::GameObject::Create("Particles")->AddComponent<ParticleLike>();
    EXPECT_EQ(handle.Value(), manager);
}

TEST_F(SceneManagers, WakeOrderDoesNotMatterForLazyUsers) {
    runtime->LoadSceneNow("A");
    Step();
    auto root = runtime->FindObject("ARoot");
    ASSERT_NE(root, nullptr);
    auto user = root->GetComponent<ParticleUser>();
    auto manager = root->GetComponent<ParticleLike>();
    EXPECT_EQ(user->seen, manager);
    EXPECT_EQ(manager->spawned, 1);
}

TEST_F(SceneManagers, SceneReloadGivesNewUsersTheNewManager) {
    runtime->LoadSceneNow("A");
    Step();
    auto oldUser = runtime->FindObject("ARoot")->GetComponent<ParticleUser>();
    auto oldManager = oldUser->seen;

    runtime->LoadScene("B");
    Step(2);
    auto newUser = runtime->FindObject("BRoot")->GetComponent<ParticleUser>();
    auto newManager = runtime->FindObject("BRoot")->GetComponent<ParticleLike>();
    EXPECT_EQ(newUser->seen, newManager);
    EXPECT_EQ(ManagersHolder::GetManager<ParticleLike>(), newManager);
    EXPECT_FALSE(oldManager->IsAlive());
    // The old user's handle was resolved before the reload and keeps the old manager.
    EXPECT_EQ(oldUser->particleManager.Value(), oldManager);
}

TEST_F(SceneManagers, ManagerThatNeverUnregistersIsStillFoundAfterItsDestruction) {
    auto go = Engine::GameObject::Create("Windows");
    std::weak_ptr<WindowsLike> watch = go->AddComponent<WindowsLike>();
    Track(watch.lock());
    Engine::Destroy(go);
    go.reset();
    Step();
    // The table still refers to the destroyed component (as the engine's would), and it is safe.
    auto found = ManagersHolder::GetManager<WindowsLike>();
    ASSERT_NE(found, nullptr);
    EXPECT_FALSE(found->IsAlive());
    EXPECT_EQ(found, watch.lock());
}

}  // namespace
}  // namespace ManagerTests
