#pragma once
// Small managers for the registry tests: plain objects, a class hierarchy, an interface, and
// scene components that register when they wake.
#include "core/managers/ManagerReference.h"
#include "core/managers/ManagersHolder.h"

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ManagerTests {

using Core::ManagersSystem::IManager;
using Core::ManagersSystem::ManagerReference;
using Core::ManagersSystem::ManagersHolder;

class IAudioLike : public IManager {
public:
    virtual int Volume() const = 0;
};

class PlainManager : public IManager {
public:
    explicit PlainManager(int id_ = 0) : id(id_) {}
    int id;
};

class AudioLike : public IAudioLike {
public:
    int Volume() const override { return 7; }
};

class BaseManager : public IManager {
public:
    int id = 0;
};
class DerivedManager : public BaseManager {};

// A manager that is a scene component and registers on wake, unregisters on destroy.
class ParticleLike : public Engine::Component, public IManager {
public:
    int spawned = 0;
    void OnWake() override { ManagersHolder::AddManager(*this); }
    void OnDestroy() override { ManagersHolder::RemoveManager(*this); }
    void Spawn() { ++spawned; }
};

// A manager component that registers on wake and never unregisters.
class WindowsLike : public Engine::Component, public IManager {
public:
    void OnWake() override { ManagersHolder::AddManager(*this); }
};

// Registers every manager it is given and removes their classes again when the test ends, so
// that tests do not see each other's entries.
class RegistryTest : public ::testing::Test {
protected:
    template <typename M>
    std::shared_ptr<M> Track(std::shared_ptr<M> manager) {
        _tracked.push_back(manager);
        return manager;
    }
    template <typename M, typename... Args>
    std::shared_ptr<M> Registered(Args&&... args) {
        auto m = Track(std::make_shared<M>(std::forward<Args>(args)...));
        ManagersHolder::AddManager(m);
        return m;
    }
    void TearDown() override {
        for (auto& m : _tracked) ManagersHolder::RemoveManager(*m);
    }

private:
    std::vector<std::shared_ptr<IManager>> _tracked;
};

}  // namespace ManagerTests
