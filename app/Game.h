#pragma once
// The program around the engine: data folders and the log file, project settings, the runtime
// with every module plugged in, the first scene, and the frame loop.
#include "app/Options.h"
#include "platform/scene/Runtime.h"

#include <memory>

namespace App {

class Game {
public:
    explicit Game(const Options& options);
    ~Game();
    // Runs until the frame limit or a quit; returns the process exit code.
    int Run();

private:
    void RegisterTypes();
    std::vector<std::shared_ptr<Engine::GameObject>> BuildScene(const std::string& name);

    Options _options;
    std::unique_ptr<Engine::Runtime> _runtime;
};

}  // namespace App
