#pragma once
// The program around the engine: data folders and the log file, project settings, the host (a
// window, or headless), the runtime with every module plugged in, the first scene, and the frame
// loop with screenshots.
//
// When a run ends (each says so in the log as it starts or stops):
// | run                                         | ends                                          |
// |---------------------------------------------|-----------------------------------------------|
// | --frames N                                  | after N frames                                |
// | --replay FILE                               | kReplayTail s of game time after its last touch |
// | a window was wanted but none could be had   | after kUnattendedFrames frames                |
// | (no display, or it failed to open)          |                                               |
// | --headless                                  | when interrupted                              |
// | a window                                    | when it is closed                             |
// Any run also ends when the game quits, and after the frame in progress on SIGINT or SIGTERM
// (see Signals.h). The end is the same in every case: the final screenshot, the quit hook (which
// saves the preferences), exit code 0 — or 1 when a screenshot or the --audio-out file could not
// be written.
#include "app/Autoplay.h"
#include "app/Options.h"
#include "app/TouchScript.h"
#include "platform/scene/Runtime.h"

#include <chrono>
#include <memory>
#include <optional>

namespace Engine {
class Host;
}

namespace App {

inline constexpr double kReplayTail = 3.0;
inline constexpr int kUnattendedFrames = 1500;  // as long as scripts/play.sh lets the bot play

class Game {
public:
    explicit Game(const Options& options);
    ~Game();
    // Runs until the run ends (see the table above); returns the process exit code.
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
    // The runtime's audio: the SDL device in a window (silent, with a warning, when there is
    // none), offline mixing by game time otherwise.
    void CreateAudio();
    std::vector<std::shared_ptr<Engine::GameObject>> BuildScene(const std::string& name);
    bool LoadFirstScene();
    void Screenshot(int frame, bool last);
    // Decides when a run without --frames ends, and says so.
    void PlanTheEnd();
    // True when the run should end before the next frame (logs why).
    bool ShouldStop();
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
    std::optional<int> _frameLimit;
    bool _replayEnds = false;              // the run ends kReplayTail s after the replay's last touch
    std::optional<double> _replayDoneAt;   // unscaled game time of the frame that fed the last touch
    bool _screenshotFailed = false;
    bool _fixedDelta = true;
    std::chrono::steady_clock::time_point _lastFrame;
};

}  // namespace App
