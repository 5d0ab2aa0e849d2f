#pragma once
// The process-wide table of managers: one registered instance per exact run-time class.
//
// Managers register themselves (usually when their component wakes) and look-ups are by exact
// class only: a manager registered as AudioManager is not found under a base class or under an
// interface it implements. The table is created on first use and lives until the process ends
// (it is never cleared, so it survives scene loads).
//
// Ownership: the scene owns scene-component managers. The table holds a shared_ptr to each
// registered manager only so that a manager destroyed by the engine (but still registered, or
// resolved earlier by a handle) stays safe to touch; it reads as not alive (Engine::Exists).
//
// Main thread only; not synchronised.
#include "core/managers/IManager.h"

#include "platform/base/Errors.h"

#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace Core::ManagersSystem {

class ManagersHolder {
public:
    ManagersHolder() = delete;

    // Registers `manager` under its most-derived class, replacing any manager of that class.
    // Throws Engine::MissingObjectError for null.
    static void AddManager(const std::shared_ptr<IManager>& manager);
    // The form a manager calls with itself: the manager must be an engine object held by a
    // shared_ptr (every scene component and asset is); a plain object registers through the
    // shared_ptr form instead. Throws Engine::Error otherwise.
    static void AddManager(IManager& manager);

    // Removes the entry under the most-derived class of `manager`, whatever instance it holds;
    // nothing happens when there is none.
    static void RemoveManager(const IManager& manager);
    static void RemoveManager(const std::shared_ptr<IManager>& manager);

    // The manager registered under exactly T; throws Engine::KeyNotFoundError when there is none.
    template <typename T>
    static std::shared_ptr<T> GetManager();
    // Same look-up; writes the result into `manager` only when it succeeds.
    template <typename T>
    static void GetManager(std::shared_ptr<T>& manager);

private:
    static std::shared_ptr<IManager> Find(std::type_index key);
    [[noreturn]] static void ThrowNotFound(std::type_index key);
};

template <typename T>
std::shared_ptr<T> ManagersHolder::GetManager() {
    static_assert(std::is_class_v<T> && std::is_base_of_v<IManager, T>, "T must be a manager class or interface");
    std::shared_ptr<IManager> found = Find(typeid(T));
    if (!found) ThrowNotFound(typeid(T));
    // The key is the manager's exact class, so the cast always succeeds.
    return std::dynamic_pointer_cast<T>(found);
}

template <typename T>
void ManagersHolder::GetManager(std::shared_ptr<T>& manager) {
    manager = GetManager<T>();
}

}  // namespace Core::ManagersSystem
