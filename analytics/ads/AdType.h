#pragma once
// The kinds of advert. The numbers are fixed: ads services and stored settings name a kind by them.
#include <cstdint>

namespace Core::Ads {

enum class AdType : std::int32_t {
    Banner = 0,
    Interstitial = 1,
    Rewarded = 2,
};

}  // namespace Core::Ads
