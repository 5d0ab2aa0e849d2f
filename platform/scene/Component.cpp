#include "platform/scene/Component.h"

#include "platform/base/Errors.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

#include <algorithm>

namespace Engine {

Component::Component() = default;
Component::~Component() = default;

std::shared_ptr<GameObject> Component::GetGameObject() const {
    auto owner = _owner.lock();
    if (!owner) throw MissingReferenceError("the component's object no longer exists");
    return owner;
}

Transform& Component::GetTransform() const { return GetGameObject()->GetTransform(); }

const std::string& Component::Name() const { return GetGameObject()->Name(); }
void Component::SetName(std::string name) { GetGameObject()->SetName(std::move(name)); }
bool Component::CompareTag(const std::string& tag) const { return GetGameObject()->CompareTag(tag); }

Runtime* Component::GetRuntime() const {
    auto owner = _owner.lock();
    return IsAlive() && owner ? owner->GetRuntime() : nullptr;
}

bool Component::IsActiveAndEnabled() const {
    auto owner = _owner.lock();
    return IsAlive() && _enabled && !_wakeFailed && owner && owner->IsLive() && owner->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (_isTransform || _enabled == enabled) return;
    _enabled = enabled;
    auto owner = _owner.lock();
    if (!owner || !owner->IsLive() || !IsAlive() || !Runtime::HasCurrent()) return;
    Runtime& rt = Runtime::Current();
    if (enabled && owner->ActiveInHierarchy())
        rt.EnableComponent(*this);
    else if (!enabled)
        rt.DisableComponent(*this);
}

void Component::StartRoutine(Task<void> routine) {
    if (!routine.Valid()) return;
    std::erase_if(_routines, [](const Task<void>& t) { return t.Done(); });
    if (_wakeFailed || (!IsActiveAndEnabled() && !(IsAlive() && GetGameObject()->ActiveInHierarchy()))) {
        // Routines cannot run on an inactive object or a component left out of the frame: stop it
        // at once.
        routine.Cancel();
        return;
    }
    if (routine.Done()) return;  // finished synchronously; an error it raised is logged on release
    _routines.push_back(std::move(routine));
}

void Component::StopAllRoutines() {
    for (auto& r : _routines) r.Cancel();
    // The frames are freed when the tasks go; a routine that stops its own object is still on
    // the stack, so the tasks are freed at the next safe point instead of here.
    if (Runtime::HasCurrent()) {
        auto& graveyard = _routines;
        std::vector<Task<void>> doomed;
        doomed.swap(graveyard);
        auto holder = std::make_shared<std::vector<Task<void>>>(std::move(doomed));
        MainThread::Post([holder] { holder->clear(); });
    } else {
        _routines.clear();
    }
}

size_t Component::RunningRoutines() const {
    return static_cast<size_t>(std::count_if(_routines.begin(), _routines.end(), [](const Task<void>& t) {
        return t.Valid() && !t.Done();
    }));
}

}  // namespace Engine
