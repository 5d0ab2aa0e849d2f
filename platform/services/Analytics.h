#pragma once
// The analytics and social SDK layers. Nothing leaves the machine: every design event is written
// as a log line and appended durably to "analytics/events.jsonl" in the persistent data folder
// (one JSON object per line), so that nothing is lost while offline and a later uploader can send
// the file. The service keys are settings (environment GRINDER_GAMEANALYTICS_GAME_KEY and
// GRINDER_GAMEANALYTICS_SECRET_KEY); they are never logged or written to the event file.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class GameAnalyticsSdk {
public:
    // Idempotent; design events sent before it are still recorded (and say so in the log).
    static void Initialize();
    static bool IsInitialized();
    static void NewDesignEvent(const std::string& eventName);
    static void NewDesignEvent(const std::string& eventName, float value);

    struct RecordedEvent {
        std::string name;
        std::optional<float> value;
    };
    // The events of this process, in order (tests, the bot).
    static std::vector<RecordedEvent> Events();
    static std::string EventFilePath();
    // Forgets the process state (tests).
    static void Reset();
};

// The social service's SDK: initialisation with a completion callback and app activation.
class FacebookSdk {
public:
    static bool IsInitialized();
    // Completes at once on this platform; the callback is called exactly once.
    static void Init(const std::function<void()>& onInitComplete);
    static void ActivateApp();
    static int Activations();
    static void Reset();
};

}  // namespace Engine
