#pragma once
// GameObject: a named node of the scene with a Transform and a list of components.
//
// An object is either live (part of the running scene, or kept across scene loads) or a template
// (loaded from content or built in code, never woken; copies of it become live). Live objects
// wake, enable and run their hooks; activating or deactivating one calls enable/disable on its
// components and active descendants synchronously.
#include "platform/base/Errors.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class GameObject final : public Object {
public:
    // Use Create or CreateTemplate; the constructor is public for make_shared only.
    GameObject();
    ~GameObject() override;

    // A new live object at the root of the current scene, active.
    static std::shared_ptr<GameObject> Create(const std::string& name = "GameObject");
    // A new template object: not part of any scene; it never wakes. Copies of it do.
    static std::shared_ptr<GameObject> CreateTemplate(const std::string& name = "GameObject");

    Transform& GetTransform() const { return *_transform; }
    std::shared_ptr<Transform> TransformPtr() const { return _transform; }

    // Components. AddComponent wakes and enables the component at once on an active live object.
    template <typename T>
    std::shared_ptr<T> AddComponent();
    std::shared_ptr<Component> AddComponent(const TypeInfo& type);
    template <typename T>
    std::shared_ptr<T> GetComponent() const;
    template <typename T>
    std::vector<std::shared_ptr<T>> GetComponents() const;
    template <typename T>
    std::shared_ptr<T> GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<std::shared_ptr<T>> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    std::shared_ptr<T> GetComponentInParent() const;
    const std::vector<std::shared_ptr<Component>>& Components() const { return _components; }

    // Activation.
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // Tags and render layers (names are defined in the project settings).
    const std::string& Tag() const { return _tag; }
    void SetTag(const std::string& tag);  // throws for a tag the project does not define
    bool CompareTag(const std::string& tag) const { return _tag == tag; }
    int Layer() const { return _layer; }
    void SetLayer(int layer);

    bool IsLive() const { return _live; }
    bool IsTemplate() const { return !_live; }
    // The runtime this object is live in; null for a template and once the object is destroyed.
    Runtime* GetRuntime() const { return _runtime; }

private:
    friend class Component;
    friend class Transform;
    friend class Runtime;
    friend class SceneBuilder;
    friend class Copier;
    friend class SceneBuilderDetail;

    void AttachComponent(const std::shared_ptr<Component>& component);
    void DetachComponent(const Component& component);
    // Marks this hierarchy live or template (without waking anything).
    void SetLiveRecursive(bool live);
    void DestroyNow();  // immediate destruction of this hierarchy (the runtime decides when)
    template <typename T, typename Out>
    void CollectInChildren(Out& out, bool includeInactive, bool firstOnly) const;

    std::shared_ptr<Transform> _transform;
    std::vector<std::shared_ptr<Component>> _components;  // the transform first
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _live = false;
    Runtime* _runtime = nullptr;  // set with _live; the runtime clears it when it destroys the object
    bool _keptAcrossLoads = false;
    bool _destroyQueued = false;
};

template <typename T>
std::shared_ptr<T> GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a component class");
    static_assert(!std::is_same_v<T, Transform>, "every object has exactly one transform");
    auto c = MakeComponent<T>();
    AttachComponent(c);
    return c;
}

template <typename T>
std::shared_ptr<T> GameObject::GetComponent() const {
    for (const auto& c : _components)
        if (c->IsAlive())
            if (auto t = std::dynamic_pointer_cast<T>(c)) return t;
    return nullptr;
}

template <typename T>
std::vector<std::shared_ptr<T>> GameObject::GetComponents() const {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& c : _components)
        if (c->IsAlive())
            if (auto t = std::dynamic_pointer_cast<T>(c)) out.push_back(t);
    return out;
}

template <typename T, typename Out>
void GameObject::CollectInChildren(Out& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    for (const auto& c : _components) {
        if (!c->IsAlive()) continue;
        if (auto t = std::dynamic_pointer_cast<T>(c)) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (const auto& child : _transform->_children) {
        child->CollectInChildren<T>(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <typename T>
std::shared_ptr<T> GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<std::shared_ptr<T>> out;
    CollectInChildren<T>(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <typename T>
std::vector<std::shared_ptr<T>> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<std::shared_ptr<T>> out;
    CollectInChildren<T>(out, includeInactive, false);
    return out;
}

template <typename T>
std::shared_ptr<T> GameObject::GetComponentInParent() const {
    for (const Transform* t = _transform.get(); t; t = t->Parent())
        if (auto c = t->Owner().GetComponent<T>()) return c;
    return nullptr;
}

template <typename T>
std::shared_ptr<T> Component::GetComponent() const {
    return GetGameObject()->GetComponent<T>();
}

}  // namespace Engine
