#pragma once
// The analytics and social SDK layers. Nothing leaves the machine: every event is written as a
// log line and appended to "analytics/events.jsonl" in the persistent data folder, so that nothing
// is lost while offline and a later uploader can send the file. The service keys are settings
// (environment GRINDER_GAMEANALYTICS_GAME_KEY and GRINDER_GAMEANALYTICS_SECRET_KEY); they are
// never logged or written to the event file.
//
// The event file:
//   Record       one JSON object per line: {"type":TYPE,"event":NAME,"time":UNIX_SECONDS,
//                "session":ID}, with "value" for a design event that has one and "fields" (an
//                object) for an event with parameters. The time is when the event was sent.
//                  type          sent by                       "fields"
//                  design        NewDesignEvent                the event's parameters, if any
//                  progression   NewProgressionEvent           "status" ("start", "complete"),
//                                                              "levelCount", "duration" (complete)
//                  business      NewBusinessEvent              "transactionId", "price", "currency"
//                  session_end   EndSession                    none
//   Session      a random 16-hex-digit id made for the first event of a process (or after Reset,
//                or after EndSession), carried by every record until the session ends.
//   Text         names and parameters that are not valid UTF-8 are stored with U+FFFD in place of
//                the bad bytes, never dropped.
//   Writing      the calling (main) thread only queues the record; a writer job on the worker pool
//                appends it and syncs the file (an EventLog, see EventLog.h). The file is never
//                rewritten whole, and its folder is the data folder at the time of the event.
//   Bound        4 MiB per file; past that it rotates to "events.jsonl.1", so at most 8 MiB on disk.
//                A larger file left by an older build is cut to its newest 4 MiB when first written.
//   Shutdown     events still queued are written before a normal exit (return from main, exit())
//                ends the process; Flush waits for them at any other time.
//   Torn lines   a record cut short by a kill is skipped, with a warning, when the file is read
//                (EventLog::Read); the records before and after it are kept.
#include <nlohmann/json.hpp>

#include <cstdint>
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
    // A design event with parameters: `fields` is a JSON object (anything else is stored under
    // "value" of an object, so that no parameter is lost).
    static void NewDesignEventWithFields(const std::string& eventName, const nlohmann::json& fields);
    enum class Progression { Start, Complete };
    // A level's progress; `duration` (seconds) only for Complete.
    static void NewProgressionEvent(Progression status, const std::string& levelName, std::int32_t levelCount,
                                    std::optional<std::int32_t> duration = std::nullopt);
    static void NewBusinessEvent(const std::string& itemName, const std::string& transactionId, float price,
                                 const std::string& currency);
    // Records the end of the session; the next event starts a new one.
    static void EndSession();
    // The current session's id (a new session starts when there is none).
    static std::string SessionId();

    struct RecordedEvent {
        std::string name;
        std::optional<float> value;
        std::string type = "design";
        nlohmann::json fields = nullptr;  // null when the event has no parameters
    };
    // The events of this process, in order (tests, the bot).
    static std::vector<RecordedEvent> Events();
    static std::string EventFilePath();
    // Blocks until every event sent so far is in the event file (shutdown, tests).
    static void Flush();
    // Writes what is queued, then forgets the process state (tests).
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
