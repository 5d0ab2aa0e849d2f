/*
 * Turns parameterless or single-number calls from scene elements into named events, all through
 * Send, which fixes the target systems.
 */
#include "analytics/AnalyticsWrapManager.h"

#include <nlohmann/json.hpp>

namespace Analytics {

// Null means no parameters. The pointer is used only during the call, so callers can pass a local
// map.
void AnalyticsWrapManager::Send(const std::string& eventName, const EventParameters* parameters) {
    // Resolved before anything is sent, so a failed lookup leaves no partial delivery.
    AnalyticsManager& dispatcher = *_analyticsManager.Value();
    const std::vector<AnalyticsType> systems{AnalyticsType::Facebook, AnalyticsType::GameAnalytics};
    if (parameters) dispatcher.SendCustomEvent(eventName, *parameters, systems);
    else dispatcher.SendCustomEvent(eventName, systems);
}

void AnalyticsWrapManager::StartLevel(std::int32_t levelId) {
    const EventParameters parameters{{"levelId", levelId}};
    Send("level_start", &parameters);
}

void AnalyticsWrapManager::FinishLevel(std::int32_t levelId) {
    const EventParameters parameters{{"levelId", levelId}};
    Send("level_finished", &parameters);
}

void AnalyticsWrapManager::Hint(std::int32_t levelId) {
    const EventParameters parameters{{"levelId", levelId}};
    Send("hint", &parameters);
}

void AnalyticsWrapManager::GameStart() { Send("game_started", nullptr); }

}  // namespace Analytics
