#pragma once
// IAnalyticContainer: the adapter of one analytics system. AnalyticsManager forwards to an
// adapter only the events whose request names the adapter's system (GetContainerType).
//
// Parameters are a map from name to any JSON value; the manager hands the same map object to
// every adapter of one fan-out, so an adapter reads it and never keeps a reference past the call.
// An adapter that throws ends the fan-out it is called from (see AnalyticsManager.h).
#include "analytics/AnalyticsType.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <string>

namespace Analytics {

using Core::Analytics::AnalyticsType;
using EventParameters = std::map<std::string, nlohmann::json>;

class IAnalyticContainer {
public:
    virtual ~IAnalyticContainer() = default;

    virtual void Initialize() = 0;
    virtual AnalyticsType GetContainerType() const = 0;
    virtual bool IsInitialized() const = 0;
    virtual void SendCustomEvent(const std::string& eventName, const EventParameters& events) = 0;
    virtual void SendPurchaseEvent(const std::string& transactionId, float price, const std::string& name,
                                   const std::string& currency) = 0;
    virtual void SendLevelStartEvent(const std::string& levelName, std::int32_t levelCount) = 0;
    virtual void SendLevelFinishEvent(const std::string& levelName, std::int32_t levelCount,
                                      std::int32_t duration) = 0;
    virtual void EndSessionEvent() = 0;
};

}  // namespace Analytics
