#include "core/managers/ManagersHolder.h"

#include "platform/base/Object.h"
#include "platform/base/Reflection.h"

#include <cxxabi.h>

#include <cstdlib>
#include <unordered_map>

namespace Core::ManagersSystem {
namespace {

using ManagerMap = std::unordered_map<std::type_index, std::shared_ptr<IManager>>;

ManagerMap& Managers() {
    // Never destroyed: managers may still be registered while the process exits, and their
    // destructors must not run after the statics they use are gone.
    static auto* managers = new ManagerMap();
    return *managers;
}

// The registered name of the class when it has one, else its demangled C++ name.
std::string ClassName(std::type_index key) {
    if (const Engine::TypeInfo* type = Engine::TypeRegistry::Instance().Find(key)) return type->fullName;
    int status = 0;
    char* demangled = abi::__cxa_demangle(key.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : key.name();
    std::free(demangled);
    return name;
}

}  // namespace

void ManagersHolder::AddManager(const std::shared_ptr<IManager>& manager) {
    if (!manager) throw Engine::MissingObjectError("Value cannot be null.\nParameter name: manager");
    Managers()[std::type_index(typeid(*manager))] = manager;
}

void ManagersHolder::AddManager(IManager& manager) {
    auto* object = dynamic_cast<Engine::Object*>(&manager);
    std::shared_ptr<Engine::Object> owner = object ? object->weak_from_this().lock() : nullptr;
    if (!owner)
        throw Engine::Error("AddManager: " + ClassName(typeid(manager)) +
                            " is not held by a shared_ptr; register it through its shared_ptr");
    // Shares ownership with the object while pointing at its manager part.
    AddManager(std::shared_ptr<IManager>(owner, &manager));
}

void ManagersHolder::RemoveManager(const IManager& manager) {
    Managers().erase(std::type_index(typeid(manager)));
}

void ManagersHolder::RemoveManager(const std::shared_ptr<IManager>& manager) {
    if (!manager) throw Engine::MissingObjectError("Value cannot be null.\nParameter name: manager");
    RemoveManager(*manager);
}

std::shared_ptr<IManager> ManagersHolder::Find(std::type_index key) {
    auto& managers = Managers();
    auto it = managers.find(key);
    return it == managers.end() ? nullptr : it->second;
}

void ManagersHolder::ThrowNotFound(std::type_index key) {
    throw Engine::KeyNotFoundError("The given key '" + ClassName(key) + "' was not present in the dictionary.");
}

}  // namespace Core::ManagersSystem
