/*
 * Builds scene objects, attaches components to them and tracks whether they are active and live.
 * Each object starts as a template holding just its transform, and Create then hands it to the
 * current runtime. From then on, attaching a component or changing activation is passed to that
 * runtime, which runs the hooks; on a template the same calls only change stored state.
 */
#include "platform/scene/GameObject.h"

#include "platform/base/Reflection.h"
#include "platform/scene/Runtime.h"

#include <algorithm>

namespace Engine {

GameObject::GameObject() {
    SetName("GameObject");
}

GameObject::~GameObject() = default;

namespace {
std::shared_ptr<GameObject> MakeObject(const std::string& name) {
    auto go = std::make_shared<GameObject>();
    go->SetName(name);
    return go;
}
}  // namespace

// The object must already be held by a shared_ptr here, because AttachComponent calls
// shared_from_this. It is not live yet, so attaching the transform registers and wakes nothing.
std::shared_ptr<GameObject> GameObject::CreateTemplate(const std::string& name) {
    auto go = MakeObject(name);
    auto t = MakeComponent<Transform>();
    static_cast<Component&>(*t)._isTransform = true;
    go->_transform = t;
    go->AttachComponent(t);
    return go;
}

std::shared_ptr<GameObject> GameObject::Create(const std::string& name) {
    auto go = CreateTemplate(name);
    Runtime::Current().AddLive(go);
    return go;
}

std::shared_ptr<Component> GameObject::AddComponent(const TypeInfo& type) {
    if (!type.factory) throw Error("cannot create a component of type " + type.fullName);
    auto c = std::dynamic_pointer_cast<Component>(type.factory());
    if (!c) throw Error(type.fullName + " is not a component");
    if (std::dynamic_pointer_cast<Transform>(c)) throw Error("every object has exactly one transform");
    AttachComponent(c);
    return c;
}

// The owner is set first so that hooks run by WakeAndEnable can already reach their object.
void GameObject::AttachComponent(const std::shared_ptr<Component>& component) {
    component->_owner = std::static_pointer_cast<GameObject>(shared_from_this());
    _components.push_back(component);
    if (_live && Runtime::HasCurrent()) {
        Runtime& rt = Runtime::Current();
        rt.Register(component);
        if (ActiveInHierarchy()) rt.WakeAndEnable(*component);
    }
}

void GameObject::DetachComponent(const Component& component) {
    std::erase_if(_components, [&](const auto& c) { return c.get() == &component; });
}

bool GameObject::ActiveInHierarchy() const {
    for (const Transform* t = _transform.get(); t; t = t->Parent())
        if (!t->Owner()._activeSelf) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    // Comparing the state before and after means hooks follow the effective change: under an
    // inactive parent both values are false, so only the flag is stored and no runtime call is
    // made.
    bool wasActive = ActiveInHierarchy();
    _activeSelf = active;
    bool nowActive = ActiveInHierarchy();
    if (!_live || !Runtime::HasCurrent() || !IsAlive()) return;
    if (nowActive && !wasActive) Runtime::Current().OnBecameActive(*this);
    if (!nowActive && wasActive) Runtime::Current().OnBecameInactive(*this);
}

void GameObject::SetTag(const std::string& tag) {
    if (Runtime::HasCurrent() && !Runtime::Current().Settings().HasTag(tag))
        throw Error("Tag: " + tag + " is not defined.");
    _tag = tag;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) throw Error("A game object can only be in one layer. The layer needs to be in the range [0...31]");
    _layer = layer;
}

void GameObject::SetLiveRecursive(bool live) {
    // An object already in the requested state ends the walk, so its children are not visited.
    if (_live == live) return;
    if (!live) throw Error("a live object cannot become a template");
    _live = true;
    _runtime = Runtime::HasCurrent() ? &Runtime::Current() : nullptr;
    if (_runtime)
        for (const auto& c : _components) _runtime->Register(c);
    for (const auto& child : _transform->_children) child->SetLiveRecursive(true);
}

}  // namespace Engine
