/*
 * Builds the game's dispatcher and registers the scene components, as two independent entry
 * points. The first hands the manager both to the holder and to its caller, who can use it without
 * a lookup.
 */
#include "analytics/AnalyticsStartup.h"

#include "analytics/AnalyticsInitializer.h"
#include "analytics/AnalyticsWrapManager.h"
#include "analytics/GameAnalyticsSdkContainer.h"
#include "analytics/LogAnalyticContainer.h"
#include "analytics/ads/AppodealAdsManager.h"
#include "core/managers/ManagersHolder.h"
#include "platform/scene/SceneTypes.h"

namespace Analytics {

std::shared_ptr<AnalyticsManager> RegisterGameAnalyticsManager() {
    auto manager = std::make_shared<AnalyticsManager>(std::vector<AnalyticsManager::ContainerPtr>{
        std::make_shared<LogAnalyticContainer>(AnalyticsType::Facebook),
        std::make_shared<GameAnalyticsSdkContainer>(),
    });
    // Reached only once both adapters have initialised; if one throws, an earlier registration
    // stays in place.
    Core::ManagersSystem::ManagersHolder::AddManager(manager);
    return manager;
}

void RegisterAnalyticsTypes() {
    Engine::RegisterSceneTypes();
    Engine::TypeRegistry::Instance().RegisterModule("Analytics", [](Engine::TypeRegistry& r) {
        using Engine::Component;
        // Content refers to the component by this string, so renaming the class must leave the
        // string as it is.
        Engine::RegisterComponent<AnalyticsInitializer>(r, "Analytics.AnalyticsInitializer").Base<Component>();
        Engine::RegisterComponent<AnalyticsWrapManager>(r, "Analytics.AnalyticsWrapManager").Base<Component>();
        Engine::RegisterComponent<Core::Ads::AppodealAdsManager>(r, "Core.Ads.AppodealAdsManager").Base<Component>();
    });
}

}  // namespace Analytics
