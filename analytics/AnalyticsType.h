#pragma once
// The analytics systems an event can be sent to. The numbers are fixed: stored events, peers and
// content name a system by them. A value's name is its text in log lines.
#include <cstdint>
#include <optional>
#include <string_view>

namespace Core::Analytics {

enum class AnalyticsType : std::int32_t {
    AppsFlyer = 0,
    DevToDev = 1,
    Facebook = 2,
    Firebase = 3,
    AppMetrica = 4,
    GameAnalytics = 5,
};

// The value's name ("GameAnalytics"); a number outside the enumeration prints as its number.
std::string ToString(AnalyticsType type);
// The value named `name` exactly, or nothing.
std::optional<AnalyticsType> ParseAnalyticsType(std::string_view name);

}  // namespace Core::Analytics
