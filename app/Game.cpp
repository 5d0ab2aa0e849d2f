/*
 * Builds a run from the command-line options, drives it frame by frame and winds it down. The
 * constructor installs the modules on one Runtime; Start loads the first scene, checks the output
 * targets and settles how the run ends; Finish takes the last picture and turns failures into an
 * exit code. Touches from the window, a replay file, the bot or Touch go through Inject, so a
 * recording holds them whatever their source. _host may stay null for the whole run, so code that
 * needs a device tests it first.
 */
#include "app/Game.h"

#include "analytics/AnalyticsStartup.h"
#include "app/Signals.h"
#include "app/demos/HookLogger.h"
#include "audio/AudioFrameworkTypes.h"
#include "core/config/ConfigManager.h"
#include "core/utils/UtilsTypes.h"
#include "gameplay/GameplayTypes.h"
#include "gameplay/screen/ScreenTypes.h"
#include "painting/TintoraPaintable.h"
#include "painting/TintoraPen.h"
#include "painting/TintoraStamp.h"
#include "painting/demo/PaintingDemoTypes.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSystem.h"
#if defined(__EMSCRIPTEN__)
#include "platform/audio/web/WebAudioDevice.h"
#else
#include "platform/audio/sdl/SdlAudioDevice.h"
#endif
#include "platform/base/Log.h"
#include "platform/host/Host.h"
#include "platform/input/Input.h"
#include "platform/io/DataFolders.h"
#include "platform/io/Files.h"
#include "platform/io/Preferences.h"
#include "platform/io/Resources.h"
#include "platform/particles/ParticleSystems.h"
#include "platform/physics/PhysicsWorld.h"
#include "app/demos/PhysicsDemo.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderResources.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/SceneTypes.h"
#include "platform/services/Random.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UISystem.h"
#include "app/demos/UIDemo.h"
#include "app/demos/WindowsDemo.h"
#include "platform/services/Links.h"

#include <chrono>
#include <filesystem>

namespace App {

namespace {
// --no-paint: every pen, stamp and paintable surface of the scene just loaded is switched off
// before its first frame, so none of them sets up, renders or paints. (A cut remainder takes
// paint only from a surface that is on, PaintCarry.h.)
void SwitchPaintingOff(Engine::Runtime& runtime) {
    for (const auto& c : runtime.FindComponents<TintoraPen>()) c->SetEnabled(false);
    for (const auto& c : runtime.FindComponents<TintoraStamp>()) c->SetEnabled(false);
    for (const auto& c : runtime.FindComponents<TintoraPaintable>()) c->SetEnabled(false);
}
}  // namespace

Game::Game(const Options& options) : _options(options) {
    // Both folders are set before a path is asked for: the log file below and the project file
    // further down are found through them.
    if (!_options.dataDir.empty()) Engine::DataFolders::SetDataDir(_options.dataDir);
    if (!_options.contentDir.empty()) Engine::DataFolders::SetContentPath(_options.contentDir);
#if !defined(__EMSCRIPTEN__)  // in a page the lines go to the browser's console; a stored file would only grow
    std::string logFile = Engine::Files::Join(Engine::DataFolders::PersistentDataPath(), "grinder.log");
    if (!Engine::Log::OpenFile(logFile)) Engine::Log::Warning("cannot open the log file {}", logFile);
#endif
    if (_options.seed) Engine::Random::InitState(*_options.seed);
    // Before anything slow: a bad touch file is reported at once.
    if (!_options.replay.empty()) _replay = ReadTouchScript(_options.replay);

    RegisterTypes();
    std::string projectFile = Engine::Files::Join(Engine::DataFolders::ContentPath(), "project.json");
    _runtime = std::make_unique<Engine::Runtime>(Engine::ProjectSettings::Load(projectFile));
    Engine::Resources::Install(*_runtime);
    Engine::RenderAssets::SetContentRoot(Engine::DataFolders::ContentPath());
    Engine::Resources::RegisterTypedLoader(
        [](const std::string& path, const Engine::TypeInfo* expected) { return Engine::RenderResources::Load(path, expected); });
    Engine::Physics::Install(*_runtime);
    Engine::TweenManager::Install(*_runtime);
    CreateHost();  // and the rendering, when there is a device (Runtime.h has where each module runs)
    // Links open in the desktop's browser or mail program only where a player sees a window.
    Engine::Links::SetHeadless(!_host || _host->Kind() == Engine::HostKind::Headless);
    CreateAudio();
    Engine::ParticleSystems::Install(*_runtime);
    Engine::UISystem::Install(*_runtime);
    Engine::Input::Install(*_runtime);
    _runtime->ApplicationQuitting().Subscribe([] { Engine::Preferences::Save(); });
    if (!_options.paint) {
        Engine::Log::Info("painting is off (--no-paint)");
        _runtime->SceneLoaded().Subscribe([this](const std::string&) { SwitchPaintingOff(*_runtime); });
    }
    Analytics::RegisterGameAnalyticsManager();  // initialises the analytics SDK through its adapter

    // Written into the preferences, which are saved when the game quits, so unless the game
    // changes it the chosen level carries over to a later run with the same data folder.
    if (_options.level) Engine::Preferences::SetInt("CurrentLevel", *_options.level);
    if (!_options.record.empty()) _recorder = std::make_unique<TouchRecorder>(_options.record);
    // The bot sends its touches through this callback, so they take the same way as real ones and
    // carry the number of the frame about to run.
    if (_options.autoplay) _autoplay = std::make_unique<Autoplay>([this](const Engine::PointerInput& input) {
        Inject(_runtime->Time().frameCount + 1, input);
    });
}

Game::~Game() {
    // Both resets happen in the body, while the other members still live: callbacks given to the
    // runtime hold this, and the bot and the recorder are destroyed only afterwards.
    _runtime.reset();  // scene objects release their GPU resources while the device still exists
    _host.reset();
}

// Runs before the constructor loads the project settings and before BuildScene makes objects, so
// the types are registered by the time a scene file is read.
void Game::RegisterTypes() {
    Engine::RegisterSceneTypes();
    Engine::RegisterIoTypes();
    Engine::RegisterRenderTypes();
    Core::RegisterUtilsTypes();
    Core::Config::RegisterConfigTypes();
    Gameplay::RegisterScreenTypes();
    RegisterPaintingTypes();
    Core::Audio::RegisterAudioFrameworkTypes();
    RegisterPaintingDemoTypes();
    RegisterGameplayTypes();
    Demo::RegisterDemoTypes();
    UIDemo::RegisterUIDemoTypes();
    Demo::RegisterPhysicsDemoTypes();
    Analytics::RegisterAnalyticsTypes();
    WindowsDemo::RegisterWindowsDemoTypes();
}

void Game::CreateHost() {
    Engine::HostOptions hostOptions;
    hostOptions.width = _options.width;
    hostOptions.height = _options.height;
    if (!_options.headless && !Engine::Host::DisplayAvailable())
        Engine::Log::Info("no display (DISPLAY and WAYLAND_DISPLAY are unset): running headless, without a window");
    // When Create throws, _host stays null and the render system is not installed. Later code
    // reads a null host as no window, no pictures and a fixed frame delta.
    try {
        _host = Engine::Host::Create(hostOptions, _options.headless);
    } catch (const std::exception& e) {
        // Logic still runs without a graphics device; only pictures are lost.
        Engine::Log::Warning("no graphics device ({}); running without rendering", e.what());
        return;
    }
    Engine::RenderSystem::Install(*_runtime);
}

void Game::CreateAudio() {
    [[maybe_unused]] auto& audio = Engine::AudioSystem::Install(*_runtime);
    if (!_host || _host->Kind() != Engine::HostKind::Window) {
        Engine::Log::Info("audio: offline, mixed as game time goes (no window)");
        return;
    }
#if defined(__EMSCRIPTEN__)
    // The page has sound only after the player's first gesture; until then the mix is offline.
    Engine::InstallWebAudio(*_runtime);
#else
    try {
        auto device = Engine::OpenSdlAudioDevice(Engine::AudioSystem::kDefaultRate);
        std::string what = device->Describe();
        audio.SetDevice(std::move(device));
        Engine::Log::Info("audio: {}", what);
    } catch (const std::exception& e) {
        // Mixing goes on offline (so --audio-out still has the run); nothing is played out.
        Engine::Log::Warning("no audio device ({}); the game plays on silent", e.what());
    }
#endif
}

// Maps a scene name to a file: Menu becomes Scenes/Menu.json in the content folder. A missing file
// throws ContentError, which LoadFirstScene turns into a log line and a failed start when it is
// the first scene.
std::vector<std::shared_ptr<Engine::GameObject>> Game::BuildScene(const std::string& name) {
    std::string file = Engine::Files::Join(Engine::Files::Join(Engine::DataFolders::ContentPath(), "Scenes"), name + ".json");
    if (!Engine::Files::Exists(file)) throw Engine::ContentError(file, "no scene named " + name);
    return Engine::SceneBuilder::BuildScene(Engine::SceneBuilder::ReadFile(file), file, _runtime->Settings());
}

bool Game::LoadFirstScene() {
    std::string scene = _options.scene.empty() ? _runtime->Settings().defaultScene : _options.scene;
    if (scene.empty()) {
        Engine::Log::Error("no scene to load: give --scene NAME or set defaultScene in project.json");
        return false;
    }
    if (!_runtime->Settings().scenes.empty() && !_runtime->Settings().HasScene(scene)) {
        Engine::Log::Error("no scene named {} in the project", scene);
        return false;
    }
    try {
        auto roots = BuildScene(scene);  // a broken first scene is an error, not an empty game
        // The objects built above are handed out once. exchange leaves the captured list empty, so
        // a second request for the same scene, such as a restart, reads the file again and builds
        // new objects instead of sharing the used ones.
        _runtime->SetSceneSource([this, roots, scene](const std::string& name) mutable {
            if (name == scene && !roots.empty()) return std::exchange(roots, {});
            return BuildScene(name);
        });
        _runtime->LoadSceneNow(scene);
    } catch (const std::exception& e) {
        Engine::Log::Error(e.what());
        return false;
    }
    return true;
}

// Called after each frame with last false, and once more from Finish with last true. With
// --screenshot-every 10, a run of 25 frames leaves frame_000010.png, frame_000020.png and
// frame_000025.png; without it, just the call from Finish writes. A failure also makes Finish
// return 1.
void Game::Screenshot(int frame, bool last) {
    if (_options.screenshot.empty() || !_host || _screenshotFailed) return;
    if (_options.screenshotEvery > 0) {
        if (frame % _options.screenshotEvery != 0 && !last) return;
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06d.png", frame);
        // One error is enough: a full disk would otherwise log every N frames.
        if (!_host->SaveScreenshot(Engine::Files::Join(_options.screenshot, name))) _screenshotFailed = true;
    } else if (last) {
        if (_host->SaveScreenshot(_options.screenshot)) Engine::Log::Info("screenshot: {}", _options.screenshot);
        else _screenshotFailed = true;
    }
}

void Game::Inject(std::uint64_t frame, const Engine::PointerInput& input) {
    if (_recorder) _recorder->Record(frame, input);
    _runtime->Get<Engine::EventSystem>().Inject(input);
    _runtime->Get<Engine::Input>().OnPointer(input);  // a replay or the bot moves the mouse too
}

// The order is fixed: the window's touches, then the replay's, then the bot's. Replay entries are
// taken in file order up to the first one for a later frame, so they need ascending frame numbers:
// with entries at 5, 5 and 9, frame 5 feeds two and the third waits for frame 9. An entry whose
// frame has passed is fed at once, not dropped.
void Game::FeedInput(std::uint64_t frame) {
    if (_host) {
        _runtime->Get<Engine::Input>().SetDevices(_host->Devices());
        for (const auto& input : _host->TakePointerEvents()) Inject(frame, input);
    }
    while (_replayNext < _replay.size() && _replay[_replayNext].frame <= frame) Inject(frame, _replay[_replayNext++].input);
    if (_autoplay) _autoplay->Step();
}

bool Game::Start() {
    if (!LoadFirstScene()) return false;
    if (!_options.screenshot.empty() && !_host) {
        Engine::Log::Error("--screenshot needs a graphics device");
        return false;
    }
    if (!_options.screenshot.empty() && _options.screenshotEvery == 0) {
        // Before the first frame, not after the last: a long run must not end in this error.
        auto folder = std::filesystem::path(_options.screenshot).parent_path();
        std::error_code ec;
        // A bare file name such as shot.png has an empty parent, meaning the current folder, and
        // needs no check.
        if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
            Engine::Log::Error("--screenshot: the folder \"{}\" does not exist", folder.string());
            return false;
        }
    }
    if (_options.screenshotEvery > 0) {
        std::error_code ec;
        std::filesystem::create_directories(_options.screenshot, ec);
        if (ec) {
            Engine::Log::Error("cannot make the screenshot folder \"{}\": {}", _options.screenshot, ec.message());
            return false;
        }
    }
    if (!_options.audioOut.empty() && !_runtime->Get<Engine::AudioSystem>().StartCapture(_options.audioOut)) {
        Engine::Log::Error("--audio-out: cannot write \"{}\"", _options.audioOut);
        return false;
    }
    // The clock times the frames only when there is a host that is not headless and no --fixed-dt
    // was given. Otherwise equal steps keep game time independent of the machine's speed.
    _fixedDelta = _options.fixedDt.has_value() || !_host || _host->Kind() == Engine::HostKind::Headless;
    PlanTheEnd();
    // Set last, so that loading the scene does not count into the first frame's delta.
    _lastFrame = std::chrono::steady_clock::now();
    return true;
}

// The first rule that fits wins: --frames, then --replay, then an open window, then the two cases
// without one. With --frames 100 and --replay together, the run ends at frame 100 and _replayEnds
// stays false. An open window leaves _frameLimit empty, as does --headless.
void Game::PlanTheEnd() {
    _frameLimit = _options.frames;
    if (_frameLimit) return;
    if (!_options.replay.empty()) {
        _replayEnds = true;
        std::uint64_t last = _replay.empty() ? 0 : _replay.back().frame;
        Engine::Log::Info("replay: {} touches, the last at frame {}; the run ends {} s of game time after it (--frames N sets the end)",
                          _replay.size(), last, kReplayTail);
        return;
    }
    bool window = _host && _host->Kind() == Engine::HostKind::Window;
    if (window) return;
    if (!_options.headless) {
        _frameLimit = kUnattendedFrames;
        Engine::Log::Info("no window to play in: the run ends after {} frames (--frames N sets the end, --headless runs until "
                          "interrupted)",
                          kUnattendedFrames);
    } else {
        Engine::Log::Info("headless: runs until interrupted (Ctrl+C or SIGTERM) or the game quits; --frames N ends it after N frames");
    }
}

// Asks in order for a signal, the frame limit and the end of the replay. _framesRun counts
// finished frames, so a limit of 1 lets one frame run.
bool Game::ShouldStop() {
    if (int signal = StopSignal()) {
        Engine::Log::Info("{}: stopping after frame {}", SignalName(signal), _framesRun);
        return true;
    }
    if (_frameLimit && _framesRun >= *_frameLimit) {
        Engine::Log::Info("frame limit: stopping after frame {}", _framesRun);
        return true;
    }
    // If the frame that fed the last touch ended at 10.0 s, the run stops once the time reaches
    // 13.0 s.
    if (_replayDoneAt && _runtime->Time().unscaledTime - *_replayDoneAt >= kReplayTail) {
        Engine::Log::Info("replay: {} s after the last touch; stopping after frame {}", kReplayTail, _framesRun);
        return true;
    }
    return false;
}

bool Game::Frame() {
    // A closed window ends the run here, before input is fed or the frame is counted.
    if (_host && !_host->BeginFrame()) return false;
    FeedInput(_runtime->Time().frameCount + 1);
    double delta = _options.fixedDt.value_or(1.0 / 60.0);
    if (!_fixedDelta) {
        auto now = std::chrono::steady_clock::now();
        delta = std::chrono::duration<double>(now - _lastFrame).count();
        _lastFrame = now;
    }
    _runtime->RunFrame(delta);
    ++_framesRun;
    // Taken after RunFrame, so the tail starts at the end of the frame that fed the last touch. An
    // empty replay is done after the first frame, and the run then lasts just the tail.
    if (_replayEnds && !_replayDoneAt && _replayNext == _replay.size()) _replayDoneAt = _runtime->Time().unscaledTime;
    Screenshot(_framesRun, false);
    if (_host) _host->EndFrame();
    return !_runtime->QuitRequested();
}

void Game::Touch(const Engine::PointerInput& input) { Inject(_runtime->Time().frameCount + 1, input); }

int Game::Run() {
    if (!Start()) return 1;
    while (Step()) {
    }
    return Finish();
}

int Game::Finish() {
    Screenshot(_framesRun, true);
    if (_autoplay) Engine::Log::Info("autoplay: {} levels won, {} lost", _autoplay->LevelsWon(), _autoplay->LevelsLost());
    // The result is kept in a variable so that the capture is closed even when a screenshot
    // failed; inside the return expression, || would skip the call. Shutdown follows, since the
    // capture belongs to a module of the runtime.
    bool audioFailed = !_runtime->Get<Engine::AudioSystem>().StopCapture();
    _runtime->Shutdown();
    return _screenshotFailed || audioFailed ? 1 : 0;
}

}  // namespace App
