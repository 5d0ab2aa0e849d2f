// grinder: the game's executable.
#include "app/EventsDump.h"
#include "app/Game.h"
#include "app/Options.h"
#include "app/SaveDump.h"
#include "app/Signals.h"
#include "platform/base/Log.h"

#include <cstring>
#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    // The dump commands are matched before option parsing and get only their own arguments:
    // "grinder save-dump a b" passes 2, starting at "a".
    if (argc >= 2 && std::strcmp(argv[1], "save-dump") == 0) return App::SaveDumpCommand(argc - 2, argv + 2, std::cout, std::cerr);
    if (argc >= 2 && std::strcmp(argv[1], "events-dump") == 0) return App::EventsDumpCommand(argc - 2, argv + 2, std::cout, std::cerr);
    App::Options options;
    // A returned code means the run ends here; no value means the options are ready.
    if (auto exitCode = App::ParseOptions(argc, argv, options, std::cout, std::cerr)) return *exitCode;
    // Before the host: SDL leaves handlers that are already set alone.
    App::InstallStopSignals();
    try {
        // Built inside the try block, so a failing construction is logged too.
        App::Game game(options);
        return game.Run();
    } catch (const std::exception& e) {
        Engine::Log::Error(e.what());
        return 1;
    }
}
