#pragma once
// The program around the engine: data folders and the log file, project settings, the host (a
// window, or headless), the runtime with every module plugged in, the first scene, and the frame
// loop with screenshots.
#include "app/Options.h"
#include "platform/scene/Runtime.h"

#include <memory>

namespace Engine {
class Host;
}

namespace App {

class Game {
public:
    explicit Game(const Options& options);
    ~Game();
    // Runs until the frame limit or a quit; returns the process exit code.
    int Run();

private:
    void RegisterTypes();
    void CreateHost();
    std::vector<std::shared_ptr<Engine::GameObject>> BuildScene(const std::string& name);
    bool LoadFirstScene();
    void Screenshot(int frame, bool last);

    Options _options;
    std::unique_ptr<Engine::Host> _host;
    std::unique_ptr<Engine::Runtime> _runtime;
};

}  // namespace App
