#pragma once
// The analytics and social SDK layers. Nothing leaves the machine: every design event is written
// as a log line and appended to "analytics/events.jsonl" in the persistent data folder, so that
// nothing is lost while offline and a later uploader can send the file. The service keys are
// settings (environment GRINDER_GAMEANALYTICS_GAME_KEY and GRINDER_GAMEANALYTICS_SECRET_KEY); they
// are never logged or written to the event file.
//
// The event file:
//   Record       one JSON object per line: {"type":"design","event":NAME,"time":UNIX_SECONDS} and
//                "value" when the event has one; the time is when the event was sent.
//   Writing      the calling (main) thread only queues the record; a writer job on the worker pool
//                appends it and syncs the file (an EventLog, see EventLog.h). The file is never
//                rewritten whole, and its folder is the data folder at the time of the event.
//   Bound        4 MiB per file; past that it rotates to "events.jsonl.1", so at most 8 MiB on disk.
//                A larger file left by an older build is cut to its newest 4 MiB when first written.
//   Shutdown     events still queued are written before a normal exit (return from main, exit())
//                ends the process; Flush waits for them at any other time.
//   Torn lines   a record cut short by a kill is skipped, with a warning, when the file is read
//                (EventLog::Read).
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
