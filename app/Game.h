#pragma once
// The program around the engine: data folders and the log file, project settings, the host (a
// window, or headless), the runtime with every module plugged in, the first scene, and the frame
// loop with screenshots.
#include "app/Autoplay.h"
#include "app/Options.h"
#include "app/TouchScript.h"
#include "platform/scene/Runtime.h"

#include <chrono>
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

    // The same in steps, for tests: Start loads the first scene; Frame runs one frame (false once
    // the window closed or the game quit); Touch queues a touch for the next frame.
    bool Start();
    bool Frame();
    void Touch(const Engine::PointerInput& input);
    Engine::Runtime& GetRuntime() { return *_runtime; }
    const Autoplay* GetAutoplay() const { return _autoplay.get(); }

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
    int _framesRun = 0;
    bool _fixedDelta = true;
    std::chrono::steady_clock::time_point _lastFrame;
};

}  // namespace App
