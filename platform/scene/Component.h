#pragma once
// Component: behaviour attached to a GameObject. The frame calls a component's hooks while the
// component is enabled and its object is active in the hierarchy (collision hooks also reach
// disabled components). Only hooks a class overrides are called at all.
//
// Life cycle of a component on a live object:
//   OnWake       once, when its object first becomes active in the hierarchy (even if disabled)
//   OnEnable     right after wake and whenever it becomes enabled and active again
//   OnFirstFrame once, before its first OnUpdate / OnFixedStep / OnLateUpdate
//   OnFixedStep  every fixed step (0.02 s of game time), before physics
//   OnUpdate     every frame
//   OnLateUpdate every frame, after all updates, coroutines and tweens
//   OnCollisionStart / Stay / End   after each fixed step's physics (see platform/physics)
//   OnDisable    when it stops being enabled and active
//   OnDestroy    when it is destroyed (only if it had woken); then its kept subscriptions end
//   OnApplicationQuit   when the application quits, before everything is torn down
// An exception thrown by a hook is logged as an error and the frame goes on.
// A component whose OnWake threw has not woken: it is left out of the life cycle for good. None
// of its later hooks runs (enable, first frame, steps, updates, collisions, disable, destroy,
// quit), it reads as not active and enabled (so modules skip it too), and activating or
// enabling it again does not retry the wake. It stays attached until its object is destroyed.
//
// Hooks are public virtual members; override them as public members.
// Register every component class with RegisterComponent<T> (see SceneTypes.h) so that scenes and
// templates can create, load and copy it.
#include "platform/base/Event.h"
#include "platform/base/Object.h"
#include "platform/base/Task.h"
#include "platform/math/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class GameObject;
class Transform;
class Runtime;
struct Collision;

// One bit per hook; a class's mask says which hooks it overrides.
enum HookBits : std::uint32_t {
    HookWake = 1u << 0,
    HookEnable = 1u << 1,
    HookFirstFrame = 1u << 2,
    HookUpdate = 1u << 3,
    HookLateUpdate = 1u << 4,
    HookFixedStep = 1u << 5,
    HookCollisionStart = 1u << 6,
    HookCollisionStay = 1u << 7,
    HookCollisionEnd = 1u << 8,
    HookDisable = 1u << 9,
    HookDestroy = 1u << 10,
    HookApplicationQuit = 1u << 11,
    HookAll = (1u << 12) - 1,
};

class Component : public Object {
public:
    Component();
    ~Component() override;

    // The owning object; throws MissingReferenceError once the object has been freed.
    std::shared_ptr<GameObject> GetGameObject() const;
    GameObject& Owner() const { return *GetGameObject(); }
    Transform& GetTransform() const;

    // Transforms are always enabled; other components can be switched off.
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    template <typename T>
    std::shared_ptr<T> GetComponent() const;

    const std::string& Name() const;
    void SetName(std::string name) override;
    bool CompareTag(const std::string& tag) const;
    // The runtime of its object (where its subsystems are found); null on a template and once the
    // component is destroyed.
    Runtime* GetRuntime() const;

    // Starts a routine owned by this component: it stops when the component is destroyed or its
    // object is deactivated (not when the component is only disabled). The task has already run
    // up to its first wait when it is handed over.
    void StartRoutine(Task<void> routine);
    void StopAllRoutines();
    size_t RunningRoutines() const;

    // Keeps an event subscription (Event::Connect) until this component is destroyed, or left
    // out after a failed wake: its handler, which usually captures the component, never runs on
    // a component that is gone.
    void Keep(Subscription subscription) { _kept.push_back(std::move(subscription)); }
    size_t KeptSubscriptions() const { return _kept.size(); }

    // The hooks the frame calls on it (none once its wake failed).
    std::uint32_t HookMask() const { return _hookMask; }
    bool HasWoken() const { return _woken && !_wakeFailed; }
    bool WakeFailed() const { return _wakeFailed; }
    bool HasStarted() const { return _started; }

    // The hooks. Override them as public members (the frame finds overrides at compile time).
    virtual void OnWake() {}
    virtual void OnEnable() {}
    virtual void OnFirstFrame() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnFixedStep() {}
    virtual void OnCollisionStart(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionEnd(const Collision&) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class Runtime;
    friend class Copier;
    template <typename T>
    friend std::shared_ptr<T> MakeComponent();

    std::weak_ptr<GameObject> _owner;
    std::uint32_t _hookMask = HookAll;
    bool _enabled = true;
    bool _woken = false;          // the wake was run (whether or not it threw)
    bool _wakeFailed = false;     // OnWake threw: no further hooks
    bool _started = false;
    bool _enabledState = false;   // OnEnable was called and OnDisable not since
    bool _startQueued = false;
    bool _destroyQueued = false;
    bool _isTransform = false;
    bool _registered = false;     // in the runtime's list of live components
    std::vector<Task<void>> _routines;
    std::vector<Subscription> _kept;
};

// Which hooks T overrides, found at compile time: &T::OnUpdate names Component's own member
// exactly when no class between Component and T overrides it.
template <typename T>
std::uint32_t HookMaskOf() {
    std::uint32_t mask = 0;
    auto bit = [&mask](bool overridden, std::uint32_t b) {
        if (overridden) mask |= b;
    };
    bit(!std::is_same_v<decltype(&T::OnWake), void (Component::*)()>, HookWake);
    bit(!std::is_same_v<decltype(&T::OnEnable), void (Component::*)()>, HookEnable);
    bit(!std::is_same_v<decltype(&T::OnFirstFrame), void (Component::*)()>, HookFirstFrame);
    bit(!std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>, HookUpdate);
    bit(!std::is_same_v<decltype(&T::OnLateUpdate), void (Component::*)()>, HookLateUpdate);
    bit(!std::is_same_v<decltype(&T::OnFixedStep), void (Component::*)()>, HookFixedStep);
    bit(!std::is_same_v<decltype(&T::OnCollisionStart), void (Component::*)(const Collision&)>, HookCollisionStart);
    bit(!std::is_same_v<decltype(&T::OnCollisionStay), void (Component::*)(const Collision&)>, HookCollisionStay);
    bit(!std::is_same_v<decltype(&T::OnCollisionEnd), void (Component::*)(const Collision&)>, HookCollisionEnd);
    bit(!std::is_same_v<decltype(&T::OnDisable), void (Component::*)()>, HookDisable);
    bit(!std::is_same_v<decltype(&T::OnDestroy), void (Component::*)()>, HookDestroy);
    bit(!std::is_same_v<decltype(&T::OnApplicationQuit), void (Component::*)()>, HookApplicationQuit);
    return mask;
}

// Creates a component of class T with its hook mask set; GameObject::AddComponent uses it.
template <typename T>
std::shared_ptr<T> MakeComponent() {
    auto c = std::make_shared<T>();
    static_cast<Component&>(*c)._hookMask = HookMaskOf<T>();
    return c;
}

}  // namespace Engine
