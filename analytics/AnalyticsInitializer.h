#pragma once
// AnalyticsInitializer: the scene component that starts the analytics services, once per process.
//
// When it wakes, unless the services were started earlier in this process:
//   1. the social SDK (Facebook): already initialised -> its app activation at once; otherwise its
//      initialisation, whose completion makes the app activation (no other callback or option);
//   2. the analytics SDK (GameAnalytics) is initialised;
//   3. the design event "game_start" (no value) is sent;
//   4. the services count as started.
// The flag is static, so the new initializer of a reloaded scene (Next) does nothing: the
// services start and "game_start" is sent once per process. A step that throws leaves the flag
// unset, and the next scene load tries again.
#include "platform/scene/Component.h"

namespace Analytics {

class AnalyticsInitializer : public Engine::Component {
public:
    void OnWake() override;

    static bool Initialized() { return _initialized; }
    // Forgets that the services were started, as a new process would (tests that start the game
    // more than once in one process).
    static void ForgetStartForNewProcess() { _initialized = false; }

private:
    static inline bool _initialized = false;
};

}  // namespace Analytics
