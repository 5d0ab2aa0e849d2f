// grinder: the game's executable.
#include "app/Game.h"
#include "app/Options.h"
#include "app/SaveDump.h"
#include "platform/base/Log.h"

#include <cstring>
#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "save-dump") == 0) {
        if (argc != 3) {
            std::cerr << "usage: grinder save-dump FILE\n";
            return 2;
        }
        return App::SaveDump(argv[2], std::cout, std::cerr);
    }
    App::Options options;
    if (auto exitCode = App::ParseOptions(argc, argv, options)) return *exitCode;
    try {
        App::Game game(options);
        return game.Run();
    } catch (const std::exception& e) {
        Engine::Log::Error(e.what());
        return 1;
    }
}
