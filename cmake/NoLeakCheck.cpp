// Linked into sanitizer builds of executables that make a graphics context (the game, GL tests):
// Mesa's drivers leave a few hundred bytes behind when they are unloaded at exit, in frames
// LeakSanitizer cannot name. Address and undefined-behaviour checks stay on; only the leak check at exit is off.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
