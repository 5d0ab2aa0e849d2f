#pragma once
// The adapter of the GameAnalytics system over the SDK layer (platform/services/Analytics.h):
// every event lands in the SDK's durable event file, with the session id the SDK gives it.
//
// | call                 | SDK call                                                      |
// |----------------------|---------------------------------------------------------------|
// | Initialize           | GameAnalyticsSdk::Initialize (idempotent)                     |
// | IsInitialized        | GameAnalyticsSdk::IsInitialized                               |
// | SendCustomEvent      | a design event with the parameters as its fields ({} if none) |
// | SendPurchaseEvent    | a business event (name, transaction id, price, currency)      |
// | SendLevelStartEvent  | a progression event "start" named levelName, with levelCount  |
// | SendLevelFinishEvent | a progression event "complete", with levelCount and duration  |
// | EndSessionEvent      | GameAnalyticsSdk::EndSession (the next event starts a session)|
#include "analytics/IAnalyticContainer.h"

namespace Analytics {

class GameAnalyticsSdkContainer : public IAnalyticContainer {
public:
    void Initialize() override;
    AnalyticsType GetContainerType() const override { return AnalyticsType::GameAnalytics; }
    bool IsInitialized() const override;
    void SendCustomEvent(const std::string& eventName, const EventParameters& events) override;
    void SendPurchaseEvent(const std::string& transactionId, float price, const std::string& name,
                           const std::string& currency) override;
    void SendLevelStartEvent(const std::string& levelName, std::int32_t levelCount) override;
    void SendLevelFinishEvent(const std::string& levelName, std::int32_t levelCount, std::int32_t duration) override;
    void EndSessionEvent() override;
};

}  // namespace Analytics
