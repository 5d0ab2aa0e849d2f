#pragma once
// The root of every engine object (game objects, components, assets).
//
// Objects are held by std::shared_ptr. An object knows whether it is alive: once the engine has
// destroyed it, IsAlive() is false and every ObjectRef to it reads as null ("does it still exist").
// A plain shared_ptr keeps the memory valid, so a destroyed object is still safe to touch.
#include "platform/base/Assert.h"

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

namespace Engine {

class TypeInfo;
class Runtime;

class Object : public std::enable_shared_from_this<Object> {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& Name() const { return _name; }
    virtual void SetName(std::string name) { _name = std::move(name); }

    // Unique for the life of the process; never reused.
    std::int64_t InstanceId() const { return _instanceId; }
    bool IsAlive() const { return _alive; }

    // The registered type of the most-derived class; throws when the class is not registered.
    const TypeInfo& Type() const;

protected:
    friend class Runtime;
    // Called by the engine when the object is destroyed; afterwards it reads as dead everywhere.
    void MarkDestroyed() { _alive = false; }

private:
    std::string _name;
    std::int64_t _instanceId;
    bool _alive = true;
};

// True when p points at an object that has not been destroyed.
template <typename T>
bool Exists(const std::shared_ptr<T>& p) {
    return p && p->IsAlive();
}
template <typename T>
bool Exists(const T* p) {
    return p && p->IsAlive();
}

// A weak reference to an engine object: it does not keep its target alive and reads as null once
// the target is destroyed or freed.
template <typename T>
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(const std::shared_ptr<T>& target) : _target(target) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ObjectRef(const std::shared_ptr<U>& target) : _target(std::shared_ptr<T>(target)) {}

    // The target while it exists, else null.
    std::shared_ptr<T> Get() const {
        auto p = _target.lock();
        return (p && p->IsAlive()) ? p : nullptr;
    }
    // The target even after its destruction (while memory is held elsewhere); for comparisons.
    std::shared_ptr<T> Raw() const { return _target.lock(); }

    explicit operator bool() const { return Get() != nullptr; }
    // Only on a live target: test with bool or Get() first where it may be gone.
    T* operator->() const {
        T* p = Get().get();
        GRINDER_ASSERT(p != nullptr, "ObjectRef: the target was destroyed or never set");
        return p;
    }
    bool operator==(const ObjectRef& o) const { return Raw() == o.Raw(); }
    void Reset() { _target.reset(); }

private:
    std::weak_ptr<T> _target;
};

}  // namespace Engine
