#pragma once
// Runtime: the running engine on the main thread — the live scene, the clock, the frame and the
// subsystems (physics world, event system, tweens, ...) that modules install into it.
//
// One frame (RunFrame). This table is the one place that says where everything runs; the
// second column is the name each step reports to a frame trace (SetFrameTrace):
//
//   step                                            trace                  added by
//   1. pending first-frame hooks                    "first-frame hooks"
//   2. fixed steps, as many as the clock needs (0.02 s each; the frame delta is capped at 1/3 s),
//      each:
//        pending first-frame hooks                  "first-frame hooks"
//        fixed-step hooks                           "fixed-step hooks"
//        FixedStep  100 FrameSlots::Physics         "physics"              Physics::Install
//                       (the step, then the contact hooks)
//   3. Input      100 FrameSlots::ResourcePolling   "resource polling"     Resources::Install
//                 200 FrameSlots::PointerEvents     "pointer events"       EventSystem::Install
//                       (UI layout, then the queued pointer input)
//   4. pending first-frame hooks                    "first-frame hooks"
//      every-frame hooks                            "every-frame hooks"
//   5. coroutines and main-thread work              "coroutines"
//   6. Animate    100 FrameSlots::Tweens            "tweens"               TweenManager::Install
//                 200 FrameSlots::Particles         "particles"            ParticleSystems::Install
//   7. pending first-frame hooks                    "first-frame hooks"
//      late-frame hooks                             "late-frame hooks"
//   8. deferred destructions                        "destructions"
//      a requested scene load                       "scene load"
//   9. Render     100 FrameSlots::Cameras           "cameras"              RenderSystem::Install
//                 200 FrameSlots::ParticleDrawing   "particle drawing"     ParticleSystems::Install
//                 300 FrameSlots::UIDrawing         "ui drawing"           UISystem::Install
//                       (layout, control tints, the root canvases over everything)
//  10. EndOfFrame 100 FrameSlots::RenderTexturePool "render texture pool"  RenderSystem::Install
//                 200 FrameSlots::Audio             "audio"                AudioSystem::Install
//                       (group volumes, offline mixing up to this frame's time, ended voices,
//                       the capture file)
//
// Within a phase, systems run by their slot's order; systems of equal order run in the order
// they were added. Modules above the scene plug into the frame with AddSystem and a FrameSlot,
// so the scene layer depends on none of them and the order does not depend on who installs
// first. A phase without systems reports nothing to the trace.
//
// Subsystems: Add<T> makes the runtime's one T (Find<T> / Get<T> reach it; a component reaches
// its runtime through its object, GetRuntime). The runtime owns them and destroys them when it
// ends, after its objects were torn down (so their hooks still find them), in the reverse order
// of adding. The engine's: PhysicsWorld (Physics::Install), EventSystem (EventSystem::Install,
// which UISystem::Install calls), TweenManager (TweenManager::Install, or the first tween
// built) and Input (Input::Install; no frame system: the application feeds it before each
// frame). Two runtimes never share one, so each test's runtime starts clean.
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
#include <string_view>
#include <typeindex>
#include <vector>

namespace Engine {

enum class FramePhase { FixedStep, Input, Animate, Render, EndOfFrame };

// Where a frame system runs: its phase, its order in the phase (lower first) and the name the
// frame trace reports.
struct FrameSlot {
    FramePhase phase;
    int order;
    std::string_view name;
    friend bool operator==(const FrameSlot&, const FrameSlot&) = default;
};

// The engine's frame systems (the table above). Tests and tools may define slots of their own.
namespace FrameSlots {
inline constexpr FrameSlot Physics{FramePhase::FixedStep, 100, "physics"};
inline constexpr FrameSlot ResourcePolling{FramePhase::Input, 100, "resource polling"};
inline constexpr FrameSlot PointerEvents{FramePhase::Input, 200, "pointer events"};
inline constexpr FrameSlot Tweens{FramePhase::Animate, 100, "tweens"};
inline constexpr FrameSlot Particles{FramePhase::Animate, 200, "particles"};
inline constexpr FrameSlot Cameras{FramePhase::Render, 100, "cameras"};
inline constexpr FrameSlot ParticleDrawing{FramePhase::Render, 200, "particle drawing"};
inline constexpr FrameSlot UIDrawing{FramePhase::Render, 300, "ui drawing"};
inline constexpr FrameSlot RenderTexturePool{FramePhase::EndOfFrame, 100, "render texture pool"};
inline constexpr FrameSlot Audio{FramePhase::EndOfFrame, 200, "audio"};
}  // namespace FrameSlots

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
    // Adds a system to the frame at `slot`; returns its id (never 0).
    int AddSystem(const FrameSlot& slot, std::function<void()> system);
    void RemoveSystem(int id);
    // The id of the first system added at `slot`, or 0 (installers use it to install once).
    int FindSystem(const FrameSlot& slot) const;
    // Called with the trace name of each step of the frame as it begins (the table above);
    // an empty function turns tracing off.
    void SetFrameTrace(std::function<void(std::string_view step)> trace) { _trace = std::move(trace); }

    // Subsystems (see above). Add throws Error when the runtime has a T already; Get throws
    // Error when it has none.
    template <typename T, typename... Args>
    T& Add(Args&&... args);
    template <typename T>
    T* Find() const;
    template <typename T>
    T& Get() const;
    template <typename T>
    T& GetOrAdd() {
        if (T* found = Find<T>()) return *found;
        return Add<T>();
    }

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
    void Trace(std::string_view step) const {
        if (_trace) _trace(step);
    }
    void* FindSubsystem(std::type_index type) const;
    void AddSubsystem(std::type_index type, std::shared_ptr<void> object, const char* typeName);
    [[noreturn]] static void ThrowMissing(const char* typeName);
    [[noreturn]] static void ThrowDuplicate(const char* typeName);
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
        FrameSlot slot;
        std::function<void()> run;
    };
    std::vector<System> _systems;  // by phase and order, then by adding
    int _nextSystemId = 1;
    std::function<void(std::string_view)> _trace;

    struct Subsystem {
        std::type_index type;
        std::shared_ptr<void> object;
    };
    std::vector<Subsystem> _subsystems;  // in the order added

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

template <typename T, typename... Args>
T& Runtime::Add(Args&&... args) {
    if (Find<T>()) ThrowDuplicate(typeid(T).name());
    // Shared, so that a subsystem can hand out weak references to itself.
    auto object = std::make_shared<T>(std::forward<Args>(args)...);
    T& ref = *object;
    AddSubsystem(typeid(T), std::move(object), typeid(T).name());
    return ref;
}

template <typename T>
T* Runtime::Find() const {
    return static_cast<T*>(FindSubsystem(typeid(T)));
}

template <typename T>
T& Runtime::Get() const {
    if (T* found = Find<T>()) return *found;
    ThrowMissing(typeid(T).name());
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
