/*
 * Runs the scene: it keeps the clock, calls systems and component hooks in a set order each frame,
 * and carries out wakes, scene loads and destructions. Components move from wake to enable to a
 * queued first frame, and after that they receive the per-frame hooks. Work requested in
 * mid-frame, such as LoadScene or Destroy, is queued and handled after the late hooks and before
 * rendering. Since hooks may change the lists being walked, loops here use copies, or indexes with
 * bounds checks, and dead components are swept out later by Compact.
 */
#include "platform/scene/Runtime.h"

#include "platform/base/Log.h"
#include "platform/base/Reflection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cxxabi.h>

namespace Engine {
namespace {
Runtime* g_current = nullptr;
// Guards against fixed steps lost to rounding when the frame delta and the step do not divide.
constexpr double kClockSlack = 1e-9;
}  // namespace

Runtime::Runtime(ProjectSettings settings) : _settings(std::move(settings)) {
    _time.fixedDeltaTime = _settings.fixedTimestep;
    _time.maximumDeltaTime = _settings.maximumDeltaTime;
    // Runtimes nest like a stack: the newest is current and its destructor brings back the
    // previous one. They must therefore be destroyed in reverse order of creation.
    _previous = g_current;
    g_current = this;
    Scheduler::SetCurrent(&_scheduler);
    MainThread::SetCurrentThreadAsMain();
}

Runtime::~Runtime() {
    // Tear down quietly: destroy hooks run, the quit hook does not.
    for (auto& root : RootObjects()) Runtime::Guard([&] { DestroyObjectNow(*root); });
    _roots.clear();
    _components.clear();
    // Subsystems last, newest first: one added later may rely on an earlier one.
    while (!_subsystems.empty()) {
        // The entry is emptied before it is popped, so a subsystem's destructor can still look up
        // the earlier ones.
        Runtime::Guard([&] { _subsystems.back().object.reset(); });
        _subsystems.pop_back();
    }
    _systems.clear();
    g_current = _previous;
    Scheduler::SetCurrent(_previous ? &_previous->_scheduler : nullptr);
}

Runtime& Runtime::Current() {
    if (!g_current) throw Error("no engine runtime is running");
    return *g_current;
}

bool Runtime::HasCurrent() { return g_current != nullptr; }

int Runtime::AddSystem(const FrameSlot& slot, std::function<void()> system) {
    int id = _nextSystemId++;
    // After every system of the same phase and an order not above this one.
    auto at = std::find_if(_systems.begin(), _systems.end(), [&](const System& s) {
        // With orders 0, 10, 10, 20 in a phase, a new 10 lands just before the 20, so equal orders
        // run in the order they were added.
        return s.slot.phase == slot.phase ? s.slot.order > slot.order
                                          : static_cast<int>(s.slot.phase) > static_cast<int>(slot.phase);
    });
    _systems.insert(at, {id, slot, std::move(system)});
    return id;
}

void Runtime::RemoveSystem(int id) {
    std::erase_if(_systems, [id](const System& s) { return s.id == id; });
}

int Runtime::FindSystem(const FrameSlot& slot) const {
    for (const auto& s : _systems)
        if (s.slot == slot) return s.id;
    // Zero stands for "no such system".
    return 0;
}

void Runtime::RunPhase(FramePhase phase) {
    // Copy: a system may add or remove systems.
    std::vector<System> runs;
    for (const auto& s : _systems)
        if (s.slot.phase == phase) runs.push_back(s);
    // A system removed by an earlier one in this phase still runs this once; one added now waits
    // for the phase's next run.
    for (auto& s : runs) {
        Trace(s.slot.name);
        Guard(s.run);
    }
}

// ---------------------------------------------------------------- subsystems

void* Runtime::FindSubsystem(std::type_index type) const {
    // The match is on the exact type it was registered under; asking for a base class finds
    // nothing.
    for (const auto& s : _subsystems)
        if (s.type == type) return s.object.get();
    return nullptr;
}

namespace {
std::string Readable(const char* mangled) {
    int status = 0;
    // The demangler allocates the result with malloc, hence the free below. If it fails, the
    // mangled name is used.
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    return name;
}
}  // namespace

void Runtime::AddSubsystem(std::type_index type, std::shared_ptr<void> object, const char* typeName) {
    if (FindSubsystem(type)) ThrowDuplicate(typeName);
    _subsystems.push_back({type, std::move(object)});
}

void Runtime::ThrowDuplicate(const char* typeName) {
    throw Error("the runtime has a " + Readable(typeName) + " already");
}

void Runtime::ThrowMissing(const char* typeName) {
    throw Error("the runtime has no " + Readable(typeName) + " (it was not installed)");
}

// ---------------------------------------------------------------- frame

void Runtime::Step(int frames, double fixedFrameDelta) {
    for (int i = 0; i < frames; ++i) RunFrame(fixedFrameDelta);
}

void Runtime::RunFrame(double realDeltaSeconds) {
    // Negative deltas count as zero and long ones are cut. With a maximum of 0.25, a 2-second
    // hitch advances unscaled time by 0.25 and, at time scale 0.5, game time by 0.125. Only
    // realtimeSinceStartup takes the raw value.
    double capped = std::min(std::max(realDeltaSeconds, 0.0), static_cast<double>(_time.maximumDeltaTime));
    ++_time.frameCount;
    _time.unscaledDeltaTime = static_cast<float>(capped);
    _time.deltaTime = static_cast<float>(capped * _time.timeScale);
    _time.time += capped * _time.timeScale;
    _time.unscaledTime += capped;
    _time.realtimeSinceStartup += realDeltaSeconds;
    _scheduler.BeginFrame(_time.frameCount, _time.time);

    // First-frame hooks come before any fixed step, so a component never gets OnFixedStep without
    // having started.
    FlushStarts();
    RunFixedSteps();
    RunPhase(FramePhase::Input);

    // Fixed steps and input systems may have enabled more components; they start here, in time for
    // this frame's update.
    FlushStarts();
    Trace("every-frame hooks");
    ForEachComponent(HookUpdate, [](Component& c) { c.OnUpdate(); });
    Trace("coroutines");
    _scheduler.Tick();
    RunPhase(FramePhase::Animate);
    // Components enabled during the update, coroutines or animation start now. They can take part
    // in the late hooks even though they missed OnUpdate.
    FlushStarts();
    Trace("late-frame hooks");
    ForEachComponent(HookLateUpdate, [](Component& c) { c.OnLateUpdate(); });

    Trace("destructions");
    // This comes after the hooks and before the Render phase, so objects destroyed this frame are
    // gone when drawing begins.
    ProcessDestroyQueue();
    Trace("scene load");
    ProcessSceneLoad();
    // Compacting waits until no component loop is running, since removing entries would shift the
    // indexes ForEachComponent uses.
    if (_needsCompact) Compact();

    RunPhase(FramePhase::Render);
    RunPhase(FramePhase::EndOfFrame);
}

void Runtime::RunFixedSteps() {
    double fixed = _time.fixedDeltaTime;
    // With a step of zero or less, the loop below would never catch up with the clock.
    if (fixed <= 0.0) return;
    // Fixed time chases game time and carries the rest over. With a step of 0.02 and game time at
    // 0.05, steps run for 0.02 and 0.04, and the remaining 0.01 waits for later frames.
    while (_time.fixedTime + fixed <= _time.time + kClockSlack) {
        _time.fixedTime += fixed;
        _time.inFixedStep = true;
        // A fixed-step hook may have created components, so each step starts the new ones first.
        FlushStarts();
        Trace("fixed-step hooks");
        ForEachComponent(HookFixedStep, [](Component& c) { c.OnFixedStep(); });
        RunPhase(FramePhase::FixedStep);
        _time.inFixedStep = false;
    }
}

template <typename F>
void Runtime::ForEachComponent(std::uint32_t hook, F&& f) {
    // Components added during the loop wait for the next frame.
    size_t count = _components.size();
    // The second bound covers a list that shrinks while hooks run.
    for (size_t i = 0; i < count && i < _components.size(); ++i) {
        // Holding a shared pointer keeps the component valid even if its own hook destroys it or
        // the list reallocates.
        std::shared_ptr<Component> c = _components[i];
        // The state is checked at each turn, so a component disabled by an earlier hook in the
        // same pass is skipped.
        if (!(c->_hookMask & hook) || !c->_started || !c->IsActiveAndEnabled()) continue;
        Guard([&] { f(*c); });
    }
}

void Runtime::QueueStart(Component& c) {
    // The two flags keep a component that is switched off and on repeatedly from being queued
    // twice or started again.
    if (c._started || c._startQueued) return;
    c._startQueued = true;
    // The queue holds weak pointers, so waiting for a start does not keep a component alive.
    _pendingStarts.push_back(std::static_pointer_cast<Component>(c.shared_from_this()));
}

void Runtime::FlushStarts() {
    Trace("first-frame hooks");
    // Starts queued by starts run in the same flush.
    while (!_pendingStarts.empty()) {
        std::vector<std::weak_ptr<Component>> batch;
        // Swapping leaves an empty queue for the hooks to add to while this batch is walked.
        batch.swap(_pendingStarts);
        for (auto& weak : batch) {
            auto c = weak.lock();
            if (!c) continue;
            c->_startQueued = false;
            if (c->_started || !c->IsActiveAndEnabled()) continue;  // queued again when enabled
            // Set before the hook, so a first frame that throws is not tried again.
            c->_started = true;
            if (c->_hookMask & HookFirstFrame) Guard([&] { c->OnFirstFrame(); });
        }
    }
}

// ---------------------------------------------------------------- life cycle

void Runtime::Register(const std::shared_ptr<Component>& c) {
    // A flag, not a search: effects copied every physics step make the list long.
    if (c->_registered) return;
    c->_registered = true;
    _components.push_back(c);
}

void Runtime::WakeAndEnable(Component& c) {
    if (!c.IsAlive()) return;
    if (!c._woken) {
        // Set before the hook runs, so a wake hook that toggles its own object cannot wake it a
        // second time.
        c._woken = true;
        if (c._hookMask & HookWake) {
            // A failed wake has to mark this component as unusable, so it is caught here and
            // passed to LeaveOut rather than going through Guard.
            try {
                c.OnWake();
            } catch (const std::exception& e) {
                LeaveOut(c, e.what());
            } catch (...) {
                LeaveOut(c, "unknown exception");
            }
        }
    }
    // Checked again because the wake hook may have disabled or destroyed the component. After a
    // failed wake, EnableComponent refuses it.
    if (c._enabled && c.IsAlive()) EnableComponent(c);
}

void Runtime::LeaveOut(Component& c, const std::string& why) {
    // Its later hooks would run on a half-built state (and did crash): the component stays
    // attached but dormant, and no module delivers hooks to it either (the mask is empty).
    c._wakeFailed = true;
    c._hookMask = 0;
    c.StopAllRoutines();
    c._kept.clear();
    // typeid on a reference gives the actual derived type, so the log names the component that
    // failed.
    const TypeInfo* type = FindTypeInfo(typeid(c));
    auto owner = c._owner.lock();
    Log::Error("{} on \"{}\": {} (its wake failed, so it gets no further hooks)", type ? type->fullName : "a component",
               owner ? owner->Name() : std::string("?"), why);
}

void Runtime::EnableComponent(Component& c) {
    if (c._enabledState || !c.IsAlive() || c._wakeFailed) return;
    // A component that was never awake is woken first. WakeAndEnable calls back here with _woken
    // set, so the recursion ends after one round.
    if (!c._woken) {
        WakeAndEnable(c);
        return;
    }
    // Changed before the hook, so an OnEnable that disables its own component still gets a
    // matching OnDisable. The start queued below is then dropped by FlushStarts.
    c._enabledState = true;
    if (c._hookMask & HookEnable) Guard([&] { c.OnEnable(); });
    QueueStart(c);
}

void Runtime::DisableComponent(Component& c) {
    // OnDisable is delivered only to a component that was enabled, which keeps the two hooks in
    // pairs.
    if (!c._enabledState) return;
    c._enabledState = false;
    if (c._hookMask & HookDisable) Guard([&] { c.OnDisable(); });
}

void Runtime::OnBecameActive(GameObject& object) {
    // Components of this object in order (each woken then enabled), then active children.
    auto components = object._components;
    for (auto& c : components)
        if (c->IsAlive() && object.ActiveInHierarchy()) WakeAndEnable(*c);
    auto children = object._transform->_children;
    for (auto& child : children)
        if (child->_activeSelf && child->IsAlive() && object.ActiveInHierarchy()) OnBecameActive(*child);
}

void Runtime::OnBecameInactive(GameObject& object) {
    auto components = object._components;
    for (auto& c : components) {
        DisableComponent(*c);
        // Routines stop for every component here, including those that were already disabled.
        c->StopAllRoutines();
    }
    auto children = object._transform->_children;
    // A child switched off by itself was inactive before, so its subtree has nothing to be told.
    for (auto& child : children)
        if (child->_activeSelf) OnBecameInactive(*child);
}

void Runtime::AddLive(const std::shared_ptr<GameObject>& root, Transform* parent) {
    if (parent) {
        root->GetTransform().SetParent(parent, false);
        return;  // SetParent made it live and woke it
    }
    root->SetLiveRecursive(true);
    _roots.push_back(root);
    // Waking comes last, so the root's wake hooks can already find it through FindObject.
    if (root->ActiveInHierarchy()) OnBecameActive(*root);
}

// ---------------------------------------------------------------- scene

std::vector<std::shared_ptr<GameObject>> Runtime::RootObjects() const {
    // Callers get their own list because destroying a root edits _roots.
    std::vector<std::shared_ptr<GameObject>> roots;
    for (const auto& r : _roots)
        if (r->IsAlive()) roots.push_back(r);
    return roots;
}

namespace {
std::shared_ptr<GameObject> FindIn(const std::shared_ptr<GameObject>& go, const std::string& name) {
    // The search is depth-first with parents before children, and inactive objects count, unlike
    // in the tag search below.
    if (go->Name() == name) return go;
    for (size_t i = 0; i < go->GetTransform().ChildCount(); ++i)
        if (auto found = FindIn(go->GetTransform().GetChildObject(i), name)) return found;
    return nullptr;
}
void CollectTagged(const std::shared_ptr<GameObject>& go, const std::string& tag,
                   std::vector<std::shared_ptr<GameObject>>& out) {
    if (go->ActiveInHierarchy() && go->CompareTag(tag)) out.push_back(go);
    for (size_t i = 0; i < go->GetTransform().ChildCount(); ++i)
        CollectTagged(go->GetTransform().GetChildObject(i), tag, out);
}
}  // namespace

std::shared_ptr<GameObject> Runtime::FindObject(const std::string& name) const {
    for (const auto& r : _roots)
        if (r->IsAlive())
            if (auto found = FindIn(r, name)) return found;
    return nullptr;
}

std::vector<std::shared_ptr<GameObject>> Runtime::FindObjectsWithTag(const std::string& tag) const {
    std::vector<std::shared_ptr<GameObject>> out;
    for (const auto& r : _roots)
        if (r->IsAlive()) CollectTagged(r, tag, out);
    return out;
}

void Runtime::KeepAcrossLoads(GameObject& object) {
    // ProcessSceneLoad looks at the flag on roots only; a child shares the fate of its root.
    if (object.GetTransform().Parent()) {
        Log::Warning("KeepAcrossLoads only works for root objects or components on root objects.");
        return;
    }
    object._keptAcrossLoads = true;
}

void Runtime::LoadScene(const std::string& name) {
    // An empty scene list accepts any name.
    if (!_settings.scenes.empty() && !_settings.HasScene(name))
        throw Error("Scene '" + name + "' couldn't be loaded because it is not in the project's scene list");
    // This only notes the request. The switch happens near the end of the frame, and a later call
    // in the same frame replaces this one.
    _pendingScene = name;
}

void Runtime::LoadSceneNow(const std::string& name) {
    // Loads at once, without the scene list check, and takes the place of any waiting request.
    _pendingScene = name;
    ProcessSceneLoad();
}

void Runtime::ProcessSceneLoad() {
    if (_pendingScene.empty()) return;
    std::string name = std::move(_pendingScene);
    // Cleared before the load begins, so a wake hook or listener that calls LoadScene leaves a
    // fresh request for a later frame. A moved-from string is not guaranteed to be empty.
    _pendingScene.clear();
    if (!_sceneSource) throw Error("no scene source to load scene " + name);
    // Build first, so a broken scene leaves the running one in place.
    std::vector<std::shared_ptr<GameObject>> roots;
    try {
        roots = _sceneSource(name);
    } catch (const std::exception& e) {
        Log::Error(e.what());
        return;
    }
    for (auto& root : RootObjects())
        if (!root->_keptAcrossLoads) Guard([&] { DestroyObjectNow(*root); });
    std::erase_if(_roots, [](const auto& r) { return !r->IsAlive(); });
    _needsCompact = true;
    _sceneName = name;
    // Every new object wakes and enables before any of them runs its first frame.
    for (auto& root : roots) {
        root->SetLiveRecursive(true);
        _roots.push_back(root);
    }
    // All new roots are listed before the first wakes, so a wake hook can find objects under any
    // of them. It may also destroy a later root, hence the test for life.
    for (auto& root : roots)
        if (root->IsAlive() && root->ActiveInHierarchy()) OnBecameActive(*root);
    Guard([&] { _sceneLoaded.Raise(name); });
}

// ---------------------------------------------------------------- destruction

void Runtime::Destroy(const std::shared_ptr<Object>& object, float delaySeconds) {
    if (!object || !object->IsAlive()) return;
    // Immediate requests are flagged so repeats are dropped. Delayed ones are not, so an immediate
    // request can still overtake them; the late entry then finds the object dead and does nothing.
    if (delaySeconds <= 0.0f) {
        if (auto go = std::dynamic_pointer_cast<GameObject>(object)) {
            if (go->_destroyQueued) return;
            go->_destroyQueued = true;
        } else if (auto c = std::dynamic_pointer_cast<Component>(object)) {
            if (c->_isTransform) throw Error("a transform cannot be destroyed; destroy its object instead");
            if (c->_destroyQueued) return;
            c->_destroyQueued = true;
        }
    }
    // The delay runs on scaled game time: 2 seconds asked for at time 10 fall due at 12, which
    // takes 4 real seconds at time scale 0.5.
    _destroyQueue.push_back({object, _time.time + std::max(0.0f, delaySeconds)});
}

void Runtime::DestroyImmediate(const std::shared_ptr<Object>& object) {
    if (!object || !object->IsAlive()) return;
    if (auto go = std::dynamic_pointer_cast<GameObject>(object))
        DestroyObjectNow(*go);
    else if (auto c = std::dynamic_pointer_cast<Component>(object))
        DestroyComponentNow(*c);
    else
        object->MarkDestroyed();
    _needsCompact = true;
}

void Runtime::ProcessDestroyQueue() {
    // Destroy hooks may destroy more: keep going until nothing due is left.
    for (int round = 0; round < 64; ++round) {
        std::vector<PendingDestroy> due;
        // Due entries move to a list of their own in request order, so destroy hooks can add to
        // _destroyQueue during the walk.
        auto keep = std::stable_partition(_destroyQueue.begin(), _destroyQueue.end(),
                                          [&](const PendingDestroy& d) { return d.atTime > _time.time; });
        due.assign(std::make_move_iterator(keep), std::make_move_iterator(_destroyQueue.end()));
        _destroyQueue.erase(keep, _destroyQueue.end());
        if (due.empty()) return;
        for (auto& d : due) DestroyImmediate(d.object);
    }
}

void Runtime::DestroyComponentNow(Component& c) {
    if (!c.IsAlive()) return;
    DisableComponent(c);
    c.StopAllRoutines();
    // A component that never woke gets no destroy hook. The hook runs before MarkDestroyed, so the
    // component still reads as alive inside it.
    if (c._woken && (c._hookMask & HookDestroy)) Guard([&] { c.OnDestroy(); });
    c.MarkDestroyed();
    c._kept.clear();
    if (auto owner = c._owner.lock()) owner->DetachComponent(c);
    _needsCompact = true;
}

void Runtime::DestroyObjectNow(GameObject& object) {
    if (!object.IsAlive()) return;
    // Detaching below may drop the last other reference to the object; this one keeps it valid to
    // the end of the call.
    auto self = std::static_pointer_cast<GameObject>(object.shared_from_this());
    // Children first would leave a parent's destroy hook without its children; the engine tears
    // the parent's components down first, then the children.
    for (auto& c : std::vector<std::shared_ptr<Component>>(object._components)) {
        if (!c->IsAlive()) continue;
        DisableComponent(*c);
        c->StopAllRoutines();
        if (c->_woken && (c->_hookMask & HookDestroy)) Guard([&] { c->OnDestroy(); });
        c->MarkDestroyed();
        c->_kept.clear();
    }
    // Each child detaches itself from this list as it goes, so the loop walks a copy.
    for (auto& child : std::vector<std::shared_ptr<GameObject>>(object._transform->_children)) DestroyObjectNow(*child);
    object.MarkDestroyed();
    if (Transform* parent = object._transform->Parent())
        parent->DetachChild(object);
    else
        RemoveRoot(object);
    // A destroyed object lets go of its components and children, so that references between
    // them (a component that refers to its own object) cannot keep the hierarchy alive. Whoever
    // still holds a component or the object can touch it safely; it reads as destroyed.
    std::erase_if(object._components, [](const auto& c) { return !c->_isTransform; });
    object._transform->_children.clear();
    object._runtime = nullptr;  // whoever still holds it must not reach a runtime that may be gone
    _needsCompact = true;
}

void Runtime::RemoveRoot(GameObject& object) {
    std::erase_if(_roots, [&](const auto& r) { return r.get() == &object; });
}

void Runtime::Compact() {
    std::erase_if(_components, [](const auto& c) { return !c->IsAlive(); });
    _needsCompact = false;
}

void Runtime::Shutdown() {
    if (_shutDown) return;
    // Set first, so a quit hook that calls Shutdown again returns at once.
    _shutDown = true;
    ForEachComponent(HookApplicationQuit, [](Component& c) { c.OnApplicationQuit(); });
    // Components that never started still hear about the quit.
    for (auto c : std::vector<std::shared_ptr<Component>>(_components))
        if (!c->_started && c->IsActiveAndEnabled() && (c->_hookMask & HookApplicationQuit))
            Guard([&] { c->OnApplicationQuit(); });
    Guard([&] { _quitting.Raise(); });
    // Destruction follows the quit hooks and the quitting event, so both still see the whole
    // scene.
    for (auto& root : RootObjects()) Guard([&] { DestroyObjectNow(*root); });
    _roots.clear();
    Compact();
}

void Destroy(const std::shared_ptr<Object>& object, float delaySeconds) {
    // Throws when no runtime is running, as Runtime::Current does.
    Runtime::Current().Destroy(object, delaySeconds);
}

void DestroyImmediate(const std::shared_ptr<Object>& object) { Runtime::Current().DestroyImmediate(object); }

}  // namespace Engine
