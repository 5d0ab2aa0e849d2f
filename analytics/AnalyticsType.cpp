/*
 * Converts systems to names and back through one table, so the two directions cannot disagree.
 */
#include "analytics/AnalyticsType.h"

#include <array>
#include <string>
#include <utility>

namespace Core::Analytics {
namespace {

// A new system needs a row here and a larger size; without the row it prints as its number.
constexpr std::array<std::pair<AnalyticsType, std::string_view>, 6> kNames{{
    {AnalyticsType::AppsFlyer, "AppsFlyer"},
    {AnalyticsType::DevToDev, "DevToDev"},
    {AnalyticsType::Facebook, "Facebook"},
    {AnalyticsType::Firebase, "Firebase"},
    {AnalyticsType::AppMetrica, "AppMetrica"},
    {AnalyticsType::GameAnalytics, "GameAnalytics"},
}};

}  // namespace

std::string ToString(AnalyticsType type) {
    for (const auto& [value, name] : kNames)
        if (value == type) return std::string(name);
    return std::to_string(static_cast<std::int32_t>(type));
}

// Case matters, and numbers are not read back: 9 prints as "9", but "9" parses to nothing.
std::optional<AnalyticsType> ParseAnalyticsType(std::string_view name) {
    for (const auto& [value, text] : kNames)
        if (text == name) return value;
    return std::nullopt;
}

}  // namespace Core::Analytics
