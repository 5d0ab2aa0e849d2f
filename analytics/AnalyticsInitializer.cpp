/*
 * Starts both services on the first wake; Facebook's activation may come later through the
 * callback, and neither GameAnalytics nor the game_start event waits for it.
 */
#include "analytics/AnalyticsInitializer.h"

#include "platform/services/Analytics.h"

namespace Analytics {

void AnalyticsInitializer::OnWake() {
    if (_initialized) return;
    if (Engine::FacebookSdk::IsInitialized()) Engine::FacebookSdk::ActivateApp();
    else Engine::FacebookSdk::Init([] { Engine::FacebookSdk::ActivateApp(); });
    Engine::GameAnalyticsSdk::Initialize();
    Engine::GameAnalyticsSdk::NewDesignEvent("game_start");
    _initialized = true;
}

}  // namespace Analytics
