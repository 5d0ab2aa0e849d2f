#pragma once
// The game's analytics: the dispatcher with our two adapters, built and registered at start-up
// so that every ManagerReference<AnalyticsManager> (the facade, windows) finds it.
//
//   adapters   LogAnalyticContainer(Facebook) then GameAnalyticsSdkContainer, in that order
//              (building the manager initialises both: the GameAnalytics SDK is initialised here)
//   register   ManagersHolder::AddManager; a manager registered earlier (an earlier game in the
//              same process) is replaced
//   levels     the level controller's own events still go straight to the SDK, unchanged
//
// RegisterAnalyticsTypes names the scene components for content: "Analytics.AnalyticsInitializer",
// "Analytics.AnalyticsWrapManager" and "Core.Ads.AppodealAdsManager".
#include "analytics/AnalyticsManager.h"

#include <memory>

namespace Analytics {

std::shared_ptr<AnalyticsManager> RegisterGameAnalyticsManager();
void RegisterAnalyticsTypes();

}  // namespace Analytics
