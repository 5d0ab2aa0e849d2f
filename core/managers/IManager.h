#pragma once
// The marker of a manager: a service that components and plain objects reach through
// ManagersHolder by its class instead of through references wired in the scene.
namespace Core::ManagersSystem {

class IManager {
public:
    virtual ~IManager() = default;

protected:
    IManager() = default;
    IManager(const IManager&) = default;
    IManager& operator=(const IManager&) = default;
};

}  // namespace Core::ManagersSystem
