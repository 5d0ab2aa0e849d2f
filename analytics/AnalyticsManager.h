#pragma once
// AnalyticsManager: fans analytics events out to adapters, one per analytics system. Each request
// names the systems that should get it; an adapter gets the event when its type is among them.
// A plain object and a manager: whoever builds it registers it (ManagersHolder::AddManager), and
// users reach it through a ManagerReference<AnalyticsManager>.
//
// Behaviour:
//   constructor      for each adapter in order: logs its type's name alone ("GameAnalytics"),
//                    initialises it, appends it. A null adapter is a MissingObjectError, raised
//                    before any adapter is initialised.
//   AddContainer     the same for one adapter. No duplicate check: an adapter added twice is
//                    initialised twice and gets every event twice.
//   RemoveContainer  removes the first occurrence of the adapter, if any.
//   SendCustomEvent  logs "[AnalyticsManager] BrodCastEvent {name} in systems " followed by each
//                    requested system's name and " ; " in request order (nothing after
//                    " in systems " for an empty request). Then, for each adapter in list order
//                    whose type is requested: logs "[AnalyticsManager] SendCustomEvent Send event
//                    into {type}" and calls its SendCustomEvent. Every adapter gets the same map;
//                    without parameters that is one empty map shared by all of them.
//   SendLevelStartEvent / SendLevelFinishEvent
//                    as SendCustomEvent without the broadcast line (the per-adapter line is the
//                    same text).
//   EndSessionEvent  to every adapter in list order, whatever its type; no log line.
//   Delivery         membership in the request is value equality; order and repetitions in the
//                    request change only the broadcast line. A system without an adapter gets
//                    nothing and no "Send event into" line.
//   Failures         an adapter that throws ends the fan-out: later adapters do not get that event,
//                    and the exception reaches the caller.
//   Re-entry         an adapter that adds or removes adapters while a fan-out calls it changes
//                    the list for the next event only; the running fan-out keeps its own.
//
// Main thread only; the list is not synchronised.
#include "analytics/IAnalyticContainer.h"
#include "core/managers/IManager.h"

#include <memory>
#include <vector>

namespace Analytics {

class AnalyticsManager : public Core::ManagersSystem::IManager {
public:
    using ContainerPtr = std::shared_ptr<IAnalyticContainer>;

    explicit AnalyticsManager(std::vector<ContainerPtr> containers = {});

    void AddContainer(const ContainerPtr& container);
    void RemoveContainer(const ContainerPtr& container);

    // Without parameters: the adapters get one empty map.
    void SendCustomEvent(const std::string& eventName, const std::vector<AnalyticsType>& containers);
    void SendCustomEvent(const std::string& eventName, const EventParameters& eventParams,
                         const std::vector<AnalyticsType>& containers);
    void SendLevelStartEvent(const std::string& levelName, std::int32_t levelCount,
                             const std::vector<AnalyticsType>& containers);
    void SendLevelFinishEvent(const std::string& levelName, std::int32_t levelCount, std::int32_t duration,
                              const std::vector<AnalyticsType>& containers);
    void EndSessionEvent();

    // The adapters, in list order.
    const std::vector<ContainerPtr>& Containers() const { return _analyticContainers; }

private:
    std::vector<ContainerPtr> _analyticContainers;
};

}  // namespace Analytics
