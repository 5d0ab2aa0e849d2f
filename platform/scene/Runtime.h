#pragma once
// Runtime: the running engine on the main thread — the live scene, the clock and the frame.
//
// One frame (RunFrame):
//   1. pending first-frame hooks
//   2. fixed steps, as many as the clock needs (0.02 s each; the frame delta is capped at 1/3 s):
//        fixed-step hooks -> FramePhase::FixedStep systems (physics, then contact hooks)
//   3. FramePhase::Input systems (pointer events)
//   4. every-frame hooks
//   5. coroutines and main-thread work (Scheduler::Tick)
//   6. FramePhase::Animate systems (tweens)
//   7. late-frame hooks
//   8. deferred destructions, then a requested scene load
//   9. FramePhase::Render systems, then FramePhase::EndOfFrame systems
// Modules above the scene (physics, UI, tweens, rendering) plug into the frame with AddSystem,
// so the scene layer depends on none of them.
//
// Hook order among components is deterministic: creation order. A component created during a
// frame gets its first-frame hook at the next flush and its first update in the next frame.
#include "platform/base/Event.h"
#include "platform/base/Scheduler.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/ProjectSettings.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

enum class FramePhase { FixedStep, Input, Animate, Render, EndOfFrame };

struct TimeState {
    double time = 0.0;            // scaled game time at the start of this frame
    double unscaledTime = 0.0;
    double fixedTime = 0.0;       // game time of the last fixed step
    double realtimeSinceStartup = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    float timeScale = 1.0f;
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;
};

class Runtime {
public:
    explicit Runtime(ProjectSettings settings = {});
    ~Runtime();  // tears down every live object (disable, destroy) without the quit hook
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime that Time, GameObject::Create, Instantiate and Destroy act on. The most
    // recently constructed runtime is current until it is destroyed.
    static Runtime& Current();
    static bool HasCurrent();

    // Frame.
    void RunFrame(double realDeltaSeconds);
    // Runs n frames of fixedFrameDelta each (tests, the headless host).
    void Step(int frames = 1, double fixedFrameDelta = 1.0 / 60.0);
    int AddSystem(FramePhase phase, std::function<void()> system);
    void RemoveSystem(int id);

    TimeState& Time() { return _time; }
    const TimeState& Time() const { return _time; }
    Scheduler& GetScheduler() { return _scheduler; }
    const ProjectSettings& Settings() const { return _settings; }
    ProjectSettings& MutableSettings() { return _settings; }

    // Scene.
    const std::string& SceneName() const { return _sceneName; }
    // Loads the named scene at the end of this frame: the old objects (except kept ones) are
    // destroyed, then all new objects wake and enable before any runs its first frame.
    void LoadScene(const std::string& name);
    // Builds a scene's root objects from content; set by the application (or a test).
    using SceneSource = std::function<std::vector<std::shared_ptr<GameObject>>(const std::string& name)>;
    void SetSceneSource(SceneSource source) { _sceneSource = std::move(source); }
    // Loads a scene at once, outside the frame (start-up).
    void LoadSceneNow(const std::string& name);
    Event<const std::string&>& SceneLoaded() { return _sceneLoaded; }

    std::vector<std::shared_ptr<GameObject>> RootObjects() const;
    std::shared_ptr<GameObject> FindObject(const std::string& name) const;  // a root by name, then depth-first
    std::vector<std::shared_ptr<GameObject>> FindObjectsWithTag(const std::string& tag) const;
    template <typename T>
    std::vector<std::shared_ptr<T>> FindComponents() const;
    // Keeps a root object (and its hierarchy) through scene loads; warns for a child.
    void KeepAcrossLoads(GameObject& object);

    // Makes a template hierarchy live at the scene's root (or under parent) and wakes it.
    void AddLive(const std::shared_ptr<GameObject>& root, Transform* parent = nullptr);

    // Destruction (deferred to the end of the frame, or after `delaySeconds` of game time).
    void Destroy(const std::shared_ptr<Object>& object, float delaySeconds = 0.0f);
    void DestroyImmediate(const std::shared_ptr<Object>& object);

    // Quitting: the host ends its loop after the frame; Shutdown sends the quit hook and tears down.
    void Quit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }
    void Shutdown();
    Event<>& ApplicationQuitting() { return _quitting; }

    // Calls a hook of a component, catching and logging what it throws; false when it threw.
    // Used by modules that deliver hooks (physics contacts, UI events).
    template <typename F>
    static bool Guard(F&& f);

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class Copier;

    // Life-cycle plumbing called by GameObject and Component.
    void OnBecameActive(GameObject& object);    // wake + enable a hierarchy that became active
    void OnBecameInactive(GameObject& object);  // disable a hierarchy that became inactive
    void WakeAndEnable(Component& c);
    void LeaveOut(Component& c, const std::string& why);  // after a failed wake
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void Register(const std::shared_ptr<Component>& c);
    void QueueStart(Component& c);
    void FlushStarts();
    template <typename F>
    void ForEachComponent(std::uint32_t hook, F&& f);
    void RunFixedSteps();
    void RunPhase(FramePhase phase);
    void ProcessDestroyQueue();
    void ProcessSceneLoad();
    void DestroyComponentNow(Component& c);
    void DestroyObjectNow(GameObject& object);
    void RemoveRoot(GameObject& object);
    void Compact();

    ProjectSettings _settings;
    TimeState _time;
    Scheduler _scheduler;
    Runtime* _previous = nullptr;

    std::vector<std::shared_ptr<GameObject>> _roots;
    std::vector<std::shared_ptr<Component>> _components;  // live components, creation order
    std::vector<std::weak_ptr<Component>> _pendingStarts;
    struct PendingDestroy {
        std::shared_ptr<Object> object;
        double atTime;
    };
    std::vector<PendingDestroy> _destroyQueue;
    bool _needsCompact = false;

    struct System {
        int id;
        FramePhase phase;
        std::function<void()> run;
    };
    std::vector<System> _systems;
    int _nextSystemId = 1;

    std::string _sceneName;
    std::string _pendingScene;
    SceneSource _sceneSource;
    Event<const std::string&> _sceneLoaded;
    Event<> _quitting;
    bool _quitRequested = false;
    bool _shutDown = false;
};

template <typename F>
bool Runtime::Guard(F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        Log::Error(e.what());
    } catch (...) {
        Log::Error("unknown exception in a hook");
    }
    return false;
}

template <typename T>
std::vector<std::shared_ptr<T>> Runtime::FindComponents() const {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& c : _components)
        if (c->IsAlive())
            if (auto t = std::dynamic_pointer_cast<T>(c)) out.push_back(t);
    return out;
}

// Free functions over the current runtime, as components use them.
void Destroy(const std::shared_ptr<Object>& object, float delaySeconds = 0.0f);
template <typename T>
void Destroy(const std::shared_ptr<T>& object, float delaySeconds = 0.0f) {
    Destroy(std::static_pointer_cast<Object>(object), delaySeconds);
}
void DestroyImmediate(const std::shared_ptr<Object>& object);

}  // namespace Engine
