/*
 * Translates the adapter interface into static SDK calls. The object holds no state, so several
 * instances would share the SDK's one initialisation and session.
 */
#include "analytics/GameAnalyticsSdkContainer.h"

#include "platform/services/Analytics.h"

#include <nlohmann/json.hpp>

namespace Analytics {

using Engine::GameAnalyticsSdk;

// AnalyticsInitializer makes the same SDK call; since repeating it is harmless, either may come
// first.
void GameAnalyticsSdkContainer::Initialize() { GameAnalyticsSdk::Initialize(); }

bool GameAnalyticsSdkContainer::IsInitialized() const { return GameAnalyticsSdk::IsInitialized(); }

void GameAnalyticsSdkContainer::SendCustomEvent(const std::string& eventName, const EventParameters& events) {
    // Starts as an object because a default JSON value is null: an empty map must give {}.
    nlohmann::json fields = nlohmann::json::object();
    for (const auto& [key, value] : events) fields[key] = value;
    GameAnalyticsSdk::NewDesignEventWithFields(eventName, fields);
}

void GameAnalyticsSdkContainer::SendPurchaseEvent(const std::string& transactionId, float price, const std::string& name,
                                                  const std::string& currency) {
    // The SDK takes the name before the transaction id, the reverse of this method. Both are
    // strings, so the compiler would not notice a swap.
    GameAnalyticsSdk::NewBusinessEvent(name, transactionId, price, currency);
}

void GameAnalyticsSdkContainer::SendLevelStartEvent(const std::string& levelName, std::int32_t levelCount) {
    GameAnalyticsSdk::NewProgressionEvent(GameAnalyticsSdk::Progression::Start, levelName, levelCount);
}

void GameAnalyticsSdkContainer::SendLevelFinishEvent(const std::string& levelName, std::int32_t levelCount,
                                                     std::int32_t duration) {
    // Completion carries the duration as a fourth argument, which the start event leaves out.
    GameAnalyticsSdk::NewProgressionEvent(GameAnalyticsSdk::Progression::Complete, levelName, levelCount, duration);
}

void GameAnalyticsSdkContainer::EndSessionEvent() { GameAnalyticsSdk::EndSession(); }

}  // namespace Analytics
