#include "platform/services/Analytics.h"

#include "platform/base/Log.h"
#include "platform/base/WorkerPool.h"
#include "platform/io/DataFolders.h"
#include "platform/io/Files.h"
#include "platform/services/EventLog.h"

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>

namespace Engine {
namespace {

struct AnalyticsState {
    // Statics are destroyed in the reverse order of their construction: making the pool first
    // keeps it alive while the event file's destructor waits for the last writes at exit.
    AnalyticsState() { WorkerPool::Shared(); }

    std::mutex mutex;
    bool initialized = false;
    std::vector<GameAnalyticsSdk::RecordedEvent> events;
    std::unique_ptr<EventLog> eventFile;
    std::string session;  // empty: the next event starts a session
    bool facebookInitialized = false;
    int activations = 0;
};

AnalyticsState& S() {
    static AnalyticsState s;
    return s;
}

bool HasSetting(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// The event file of the current data folder. A new folder (tests, --data-dir) gets its own; the
// old one is flushed first so that its events land where they were sent.
EventLog& EventFile(AnalyticsState& s, const std::string& path) {
    if (!s.eventFile || s.eventFile->Path() != path) {
        s.eventFile.reset();
        s.eventFile = std::make_unique<EventLog>(path);
    }
    return *s.eventFile;
}

// 64 random bits as hex. Not the game's shared generator: a session must not change the play.
std::string NewSessionId() {
    std::uint64_t bits = 0;
    try {
        std::random_device device;
        bits = (std::uint64_t(device()) << 32) ^ device();
    } catch (const std::exception&) {  // no entropy source: the clock and the process still differ per run
        bits = std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) * 0x9E3779B97F4A7C15ull ^
               std::uint64_t(::getpid());
    }
    return fmt::format("{:016x}", bits);
}

const std::string& Session(AnalyticsState& s) {
    if (s.session.empty()) s.session = NewSessionId();
    return s.session;
}

// Bad UTF-8 in a name or a parameter becomes U+FFFD instead of an exception that loses the event.
std::string Dump(const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

void Record(GameAnalyticsSdk::RecordedEvent event) {
    AnalyticsState& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.initialized) Log::Warning("GameAnalytics: {} event {} sent before initialisation", event.type, event.name);
    nlohmann::json line{{"type", event.type}, {"event", event.name},
                        {"time", std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count()},
                        {"session", Session(s)}};
    std::string said = "GameAnalytics: " + event.type + " event " + event.name;
    if (event.value) {
        line["value"] = *event.value;
        said += fmt::format(" {}", *event.value);
    }
    if (!event.fields.is_null()) {
        line["fields"] = event.fields;
        said += " " + Dump(event.fields);
    }
    Log::Info(said);
    const std::string name = event.name;
    const bool ended = event.type == "session_end";
    s.events.push_back(std::move(event));
    try {
        EventFile(s, GameAnalyticsSdk::EventFilePath()).Append(Dump(line));
    } catch (const std::exception& e) {  // the data folder could not be made
        Log::Error("analytics: the event {} could not be stored: {}", name, e.what());
    }
    if (ended) s.session.clear();
}

}  // namespace

void GameAnalyticsSdk::Initialize() {
    AnalyticsState& s = S();
    std::lock_guard lock(s.mutex);
    if (s.initialized) return;
    s.initialized = true;
    bool keyed = HasSetting("GRINDER_GAMEANALYTICS_GAME_KEY") && HasSetting("GRINDER_GAMEANALYTICS_SECRET_KEY");
    Log::Info("GameAnalytics: initialised ({})", keyed ? "keys set" : "no keys set: events are kept locally");
}

bool GameAnalyticsSdk::IsInitialized() {
    std::lock_guard lock(S().mutex);
    return S().initialized;
}

void GameAnalyticsSdk::NewDesignEvent(const std::string& eventName) { Record({eventName, std::nullopt}); }
void GameAnalyticsSdk::NewDesignEvent(const std::string& eventName, float value) { Record({eventName, value}); }

void GameAnalyticsSdk::NewDesignEventWithFields(const std::string& eventName, const nlohmann::json& fields) {
    Record({eventName, std::nullopt, "design", fields.is_object() ? fields : nlohmann::json{{"value", fields}}});
}

void GameAnalyticsSdk::NewProgressionEvent(Progression status, const std::string& levelName, std::int32_t levelCount,
                                           std::optional<std::int32_t> duration) {
    nlohmann::json fields{{"status", status == Progression::Start ? "start" : "complete"}, {"levelCount", levelCount}};
    if (duration) fields["duration"] = *duration;
    Record({levelName, std::nullopt, "progression", std::move(fields)});
}

void GameAnalyticsSdk::NewBusinessEvent(const std::string& itemName, const std::string& transactionId, float price,
                                        const std::string& currency) {
    Record({itemName, std::nullopt, "business",
            nlohmann::json{{"transactionId", transactionId}, {"price", price}, {"currency", currency}}});
}

void GameAnalyticsSdk::EndSession() { Record({"session_end", std::nullopt, "session_end"}); }

std::string GameAnalyticsSdk::SessionId() {
    std::lock_guard lock(S().mutex);
    return Session(S());
}

std::vector<GameAnalyticsSdk::RecordedEvent> GameAnalyticsSdk::Events() {
    std::lock_guard lock(S().mutex);
    return S().events;
}

std::string GameAnalyticsSdk::EventFilePath() {
    return Files::Join(Files::Join(DataFolders::PersistentDataPath(), "analytics"), "events.jsonl");
}

void GameAnalyticsSdk::Flush() {
    std::lock_guard lock(S().mutex);
    if (S().eventFile) S().eventFile->Flush();
}

void GameAnalyticsSdk::Reset() {
    std::lock_guard lock(S().mutex);
    S().eventFile.reset();
    S().initialized = false;
    S().events.clear();
    S().session.clear();
}

bool FacebookSdk::IsInitialized() { return S().facebookInitialized; }

void FacebookSdk::Init(const std::function<void()>& onInitComplete) {
    S().facebookInitialized = true;
    Log::Info("Facebook: initialised");
    if (onInitComplete) onInitComplete();
}

void FacebookSdk::ActivateApp() {
    ++S().activations;
    Log::Info("Facebook: app activated");
}

int FacebookSdk::Activations() { return S().activations; }

void FacebookSdk::Reset() {
    S().facebookInitialized = false;
    S().activations = 0;
}

}  // namespace Engine
