#pragma once
// An adapter that writes each event as one plain log line and sends nothing: it stands for a
// system whose SDK this platform does not have (the game uses it for Facebook). Lines start with
// the system's name in square brackets:
//
// | call                 | line                                                              |
// |----------------------|-------------------------------------------------------------------|
// | Initialize           | "[Facebook] initialised"                                          |
// | SendCustomEvent      | "[Facebook] event level_start {"levelId":3}" (the parameters as   |
// |                      | JSON, "{}" when there are none)                                   |
// | SendPurchaseEvent    | "[Facebook] purchase NAME PRICE CURRENCY (transaction ID)"        |
// | SendLevelStartEvent  | "[Facebook] level start NAME COUNT"                               |
// | SendLevelFinishEvent | "[Facebook] level finish NAME COUNT in DURATION s"                |
// | EndSessionEvent      | "[Facebook] session end"                                          |
// Text from the caller is written as JSON strings would hold it, so a name cannot break the line.
#include "analytics/IAnalyticContainer.h"

namespace Analytics {

class LogAnalyticContainer : public IAnalyticContainer {
public:
    explicit LogAnalyticContainer(AnalyticsType type) : _type(type) {}

    void Initialize() override;
    AnalyticsType GetContainerType() const override { return _type; }
    bool IsInitialized() const override { return _initialized; }
    void SendCustomEvent(const std::string& eventName, const EventParameters& events) override;
    void SendPurchaseEvent(const std::string& transactionId, float price, const std::string& name,
                           const std::string& currency) override;
    void SendLevelStartEvent(const std::string& levelName, std::int32_t levelCount) override;
    void SendLevelFinishEvent(const std::string& levelName, std::int32_t levelCount, std::int32_t duration) override;
    void EndSessionEvent() override;

private:
    void Write(const std::string& text) const;

    AnalyticsType _type;
    bool _initialized = false;
};

}  // namespace Analytics
