/*
 * Formats each call as text and passes it to Write, which adds the system's name. Sends do not
 * consult the initialised flag, so events are logged even before Initialize.
 */
#include "analytics/LogAnalyticContainer.h"

#include "platform/base/Log.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Analytics {
namespace {

// Indent -1 keeps the JSON on one line. The replace handler substitutes invalid UTF-8, where the
// default would throw and so end the manager's fan-out.
std::string Json(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Caller text as the inside of a JSON string: no newline or control character reaches the log.
std::string Text(const std::string& text) {
    // Dumping adds a quote at each end, cut off below: a"b becomes the six characters "a\"b" and
    // then a\"b. Empty text dumps as two quotes and gives an empty result.
    std::string quoted = Json(text);
    return quoted.substr(1, quoted.size() - 2);
}

}  // namespace

void LogAnalyticContainer::Write(const std::string& text) const {
    // The text is an argument and not the format, so braces in the JSON are not taken for
    // placeholders.
    Engine::Log::Info("[{}] {}", Core::Analytics::ToString(_type), text);
}

void LogAnalyticContainer::Initialize() {
    _initialized = true;
    Write("initialised");
}

void LogAnalyticContainer::SendCustomEvent(const std::string& eventName, const EventParameters& events) {
    nlohmann::json fields = nlohmann::json::object();
    for (const auto& [key, value] : events) fields[key] = value;
    Write("event " + Text(eventName) + " " + Json(fields));
}

void LogAnalyticContainer::SendPurchaseEvent(const std::string& transactionId, float price, const std::string& name,
                                             const std::string& currency) {
    Write(fmt::format("purchase {} {} {} (transaction {})", Text(name), price, Text(currency), Text(transactionId)));
}

void LogAnalyticContainer::SendLevelStartEvent(const std::string& levelName, std::int32_t levelCount) {
    Write(fmt::format("level start {} {}", Text(levelName), levelCount));
}

void LogAnalyticContainer::SendLevelFinishEvent(const std::string& levelName, std::int32_t levelCount,
                                                std::int32_t duration) {
    Write(fmt::format("level finish {} {} in {} s", Text(levelName), levelCount, duration));
}

void LogAnalyticContainer::EndSessionEvent() { Write("session end"); }

}  // namespace Analytics
