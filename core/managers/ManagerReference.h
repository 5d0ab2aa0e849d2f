#pragma once
// A lazy handle to the manager of class T: the first read of Value looks the manager up in
// ManagersHolder and keeps it; later reads return what was kept, even after the manager has been
// removed, replaced or destroyed (a destroyed scene component is still safe to touch and reads
// as not alive). A read that fails throws Engine::KeyNotFoundError and leaves the handle
// unresolved, so the next read tries again.
//
// Construction performs no look-up: handles can be built before any manager exists. Read them
// lazily (on a touch, a click, when enabled), never in a constructor.
#include "core/managers/ManagersHolder.h"

#include <memory>
#include <type_traits>

namespace Core::ManagersSystem {

template <typename T>
class ManagerReference {
    static_assert(std::is_class_v<T> && std::is_base_of_v<IManager, T>, "T must be a manager class");

public:
    ManagerReference() = default;

    const std::shared_ptr<T>& Value() const {
        if (!_manager) ManagersHolder::GetManager<T>(_manager);
        return _manager;
    }
    T* operator->() const { return Value().get(); }

private:
    // Null until the first successful read; never reset afterwards.
    mutable std::shared_ptr<T> _manager;
};

}  // namespace Core::ManagersSystem
