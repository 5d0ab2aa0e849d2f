#pragma once
// The program around the engine: data folders and the log file, project settings, the host (a
// window, or headless), the runtime with every module plugged in, the first scene, and the frame
// loop with screenshots.
#include "app/Autoplay.h"
#include "app/Options.h"
#include "app/TouchScript.h"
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
    // Queues the frame's touches: the host's, the replay's and the bot's (each recorded).
    void FeedInput(std::uint64_t frame);
    void Inject(std::uint64_t frame, const Engine::PointerInput& input);

    Options _options;
    std::unique_ptr<Engine::Host> _host;
    std::unique_ptr<Engine::Runtime> _runtime;
    std::unique_ptr<Autoplay> _autoplay;
    std::unique_ptr<TouchRecorder> _recorder;
    std::vector<ScriptedTouch> _replay;
    size_t _replayNext = 0;
};

}  // namespace App
