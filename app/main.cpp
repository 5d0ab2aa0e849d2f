// grinder: the game's executable.
#include "app/Game.h"
#include "app/Options.h"
#include "platform/base/Log.h"

#include <exception>

int main(int argc, char** argv) {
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
