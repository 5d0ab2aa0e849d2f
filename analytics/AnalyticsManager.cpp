/*
 * Turns one send request into calls on the matching adapters. The adapter list drives the three
 * filtered sends and the request only filters it, so a system named twice in a request is still
 * served once per adapter. Adapters enter the list through AddContainer alone, which keeps it free
 * of nulls and lets the loops call through each pointer unchecked. Each fan-out walks its own copy
 * of the list on the caller's stack, finishing before the send returns.
 */
#include "analytics/AnalyticsManager.h"

#include "platform/base/Errors.h"
#include "platform/base/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Analytics {
namespace {

// An empty request matches no type, so nothing is delivered.
bool Requested(const std::vector<AnalyticsType>& containers, AnalyticsType type) {
    return std::find(containers.begin(), containers.end(), type) != containers.end();
}

// Called just before the adapter, so the line records an attempt: it is in the log even when the
// adapter then throws.
void LogDelivery(AnalyticsType type) {
    Engine::Log::Info("[AnalyticsManager] SendCustomEvent Send event into {}", Core::Analytics::ToString(type));
}

}  // namespace

AnalyticsManager::AnalyticsManager(std::vector<ContainerPtr> containers) {
    // Checked before any adapter is initialised, so that a bad list starts nothing.
    for (const ContainerPtr& container : containers)
        if (!container) throw Engine::MissingObjectError("AnalyticsManager: an analytics container is null");
    // If an adapter throws here the manager is never built, but the adapters before it stay
    // initialised.
    for (const ContainerPtr& container : containers) AddContainer(container);
}

// The null check covers callers that come here directly, past the constructor's own check.
void AnalyticsManager::AddContainer(const ContainerPtr& container) {
    if (!container) throw Engine::MissingObjectError("AnalyticsManager: an analytics container is null");
    Engine::Log::Info(Core::Analytics::ToString(container->GetContainerType()));
    // Initialised before it is appended, so an adapter that throws here is not left in the list to
    // receive events.
    container->Initialize();
    _analyticContainers.push_back(container);
}

// Compares pointers, not system types: another adapter of the same type stays. A null or unknown
// pointer matches nothing.
void AnalyticsManager::RemoveContainer(const ContainerPtr& container) {
    auto found = std::find(_analyticContainers.begin(), _analyticContainers.end(), container);
    if (found != _analyticContainers.end()) _analyticContainers.erase(found);
}

// The temporary map lives until the inner call returns, long enough for every adapter to read it.
void AnalyticsManager::SendCustomEvent(const std::string& eventName, const std::vector<AnalyticsType>& containers) {
    SendCustomEvent(eventName, EventParameters(), containers);
}

void AnalyticsManager::SendCustomEvent(const std::string& eventName, const EventParameters& eventParams,
                                       const std::vector<AnalyticsType>& containers) {
    std::string line = "[AnalyticsManager] BrodCastEvent " + eventName + " in systems ";
    // A request for Facebook and GameAnalytics ends the line with "Facebook ; GameAnalytics ; ",
    // trailing separator included, whether or not such adapters exist.
    for (AnalyticsType type : containers) line += Core::Analytics::ToString(type) + " ; ";
    Engine::Log::Info(line);
    // A copy of the list: the fan-out must not be upset by an adapter that changes it anyway.
    const std::vector<ContainerPtr> adapters = _analyticContainers;
    for (const ContainerPtr& container : adapters) {
        const AnalyticsType type = container->GetContainerType();
        if (!Requested(containers, type)) continue;
        LogDelivery(type);
        container->SendCustomEvent(eventName, eventParams);
    }
}

void AnalyticsManager::SendLevelStartEvent(const std::string& levelName, std::int32_t levelCount,
                                           const std::vector<AnalyticsType>& containers) {
    // The copied pointers also share ownership, so an adapter removed during the loop stays alive
    // until the loop ends.
    const std::vector<ContainerPtr> adapters = _analyticContainers;
    for (const ContainerPtr& container : adapters) {
        const AnalyticsType type = container->GetContainerType();
        if (!Requested(containers, type)) continue;
        LogDelivery(type);
        container->SendLevelStartEvent(levelName, levelCount);
    }
}

void AnalyticsManager::SendLevelFinishEvent(const std::string& levelName, std::int32_t levelCount,
                                            std::int32_t duration, const std::vector<AnalyticsType>& containers) {
    const std::vector<ContainerPtr> adapters = _analyticContainers;
    for (const ContainerPtr& container : adapters) {
        const AnalyticsType type = container->GetContainerType();
        if (!Requested(containers, type)) continue;
        LogDelivery(type);
        container->SendLevelFinishEvent(levelName, levelCount, duration);
    }
}

void AnalyticsManager::EndSessionEvent() {
    const std::vector<ContainerPtr> adapters = _analyticContainers;
    for (const ContainerPtr& container : adapters) container->EndSessionEvent();
}

}  // namespace Analytics
