#pragma once
// SIGINT and SIGTERM ask the game to stop: the frame in progress ends, then the run ends as it does
// at its frame limit (the final screenshot and the preferences are written, exit code 0).
//
// The handler only stores the signal's number (async-signal-safe); the frame loop polls it. It is
// installed once for each signal and resets itself to the default as it runs, so a second Ctrl+C
// ends a game stuck inside a frame at once.
namespace App {

void InstallStopSignals();
// The signal that asked to stop, or 0 while none has.
int StopSignal();
// "SIGINT", "SIGTERM" or "a signal", for the log.
const char* SignalName(int signal);

}  // namespace App
