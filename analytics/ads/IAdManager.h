#pragma once
// IAdManager: what an ads manager offers a game built on the framework. Nothing here implements
// it; an ads service's adapter would.
#include "analytics/ads/AdType.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <string>
#include <vector>

namespace Core::Ads {

class IAdManager {
public:
    virtual ~IAdManager() = default;

    // Service-specific start-up arguments (keys, consent flags), passed on unchanged.
    virtual void InitializeAd(const std::vector<nlohmann::json>& args) = 0;
    // `analyticsName` names the placement in analytics events; `data` is passed on unchanged.
    virtual void ShowAd(AdType type, const std::string& analyticsName, const std::map<std::string, nlohmann::json>& data) = 0;
    virtual void HideAd(AdType type) = 0;
};

}  // namespace Core::Ads
