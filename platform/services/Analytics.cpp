#include "platform/services/Analytics.h"

#include "platform/base/Log.h"
#include "platform/base/WorkerPool.h"
#include "platform/io/DataFolders.h"
#include "platform/io/Files.h"
#include "platform/services/EventLog.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>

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

void Record(const std::string& name, std::optional<float> value) {
    AnalyticsState& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.initialized) Log::Warning("GameAnalytics: design event {} sent before initialisation", name);
    s.events.push_back({name, value});
    nlohmann::json line{{"type", "design"}, {"event", name},
                        {"time", std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count()}};
    if (value) {
        line["value"] = *value;
        Log::Info("GameAnalytics: design event {} {}", name, *value);
    } else {
        Log::Info("GameAnalytics: design event {}", name);
    }
    try {
        EventFile(s, GameAnalyticsSdk::EventFilePath()).Append(line.dump());
    } catch (const std::exception& e) {  // the data folder could not be made
        Log::Error("analytics: the event {} could not be stored: {}", name, e.what());
    }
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

void GameAnalyticsSdk::NewDesignEvent(const std::string& eventName) { Record(eventName, std::nullopt); }
void GameAnalyticsSdk::NewDesignEvent(const std::string& eventName, float value) { Record(eventName, value); }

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
