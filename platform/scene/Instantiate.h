#pragma once
// Copying templates (and live objects). A copy has the whole hierarchy with every component and
// every registered field of the original; references to objects inside the copied hierarchy are
// rewritten to the copies, references to anything outside are kept. Run-time state (unregistered
// fields, routines) is not copied. The copy's root is named after the original with "(Clone)"
// appended. An active copy wakes and enables inside the call, before it returns.
//
// Placement:
//   Instantiate(original)                          original's world position/rotation, at the root
//   Instantiate(original, position, rotation[, p]) the given world position/rotation
//   Instantiate(original, parent)                  original's local position/rotation under parent
//   Instantiate(original, parent, true)            original's world placement kept under parent
#include "platform/scene/GameObject.h"

namespace Engine {

std::shared_ptr<GameObject> Instantiate(const GameObject& original);
std::shared_ptr<GameObject> Instantiate(const GameObject& original, const Vector3& position,
                                        const Quaternion& rotation, Transform* parent = nullptr);
std::shared_ptr<GameObject> Instantiate(const GameObject& original, Transform* parent,
                                        bool instantiateInWorldSpace = false);

// Copying a component copies its object's whole hierarchy and returns the copy's counterpart.
template <typename T, typename... Args>
    requires std::is_base_of_v<Component, T>
std::shared_ptr<T> Instantiate(const T& component, Args&&... args) {
    const GameObject& owner = component.Owner();
    // The copy's components stand in the same order as the original's.
    auto copy = Instantiate(owner, std::forward<Args>(args)...);
    const auto& originals = owner.Components();
    for (size_t i = 0; i < originals.size(); ++i)
        if (originals[i].get() == &component) return std::dynamic_pointer_cast<T>(copy->Components()[i]);
    return nullptr;
}

// Copies a non-scene object (a data asset, a material) through its registered fields.
std::shared_ptr<Object> InstantiateObject(const Object& original);

}  // namespace Engine
