#include "app/Game.h"

#include "app/demo/HookLogger.h"
#include "core/config/ConfigManager.h"
#include "core/utils/UtilsTypes.h"
#include "platform/base/Log.h"
#include "platform/io/DataFolders.h"
#include "platform/io/Files.h"
#include "platform/io/Preferences.h"
#include "platform/io/Resources.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/SceneTypes.h"
#include "platform/services/Random.h"

#include <chrono>
#include <cstdlib>

namespace App {

Game::Game(const Options& options) : _options(options) {
    if (!_options.dataDir.empty()) Engine::DataFolders::SetDataDir(_options.dataDir);
    if (!_options.contentDir.empty()) Engine::DataFolders::SetContentPath(_options.contentDir);
    std::string logFile = Engine::Files::Join(Engine::DataFolders::PersistentDataPath(), "grinder.log");
    if (!Engine::Log::OpenFile(logFile)) Engine::Log::Warning("cannot open the log file {}", logFile);

    if (_options.seed) Engine::Random::InitState(*_options.seed);
    RegisterTypes();
    std::string projectFile = Engine::Files::Join(Engine::DataFolders::ContentPath(), "project.json");
    _runtime = std::make_unique<Engine::Runtime>(Engine::ProjectSettings::Load(projectFile));
    Engine::Resources::Install(*_runtime);
    _runtime->SetSceneSource([this](const std::string& name) { return BuildScene(name); });
    _runtime->ApplicationQuitting().Subscribe([] { Engine::Preferences::Save(); });
}

Game::~Game() = default;

void Game::RegisterTypes() {
    Engine::RegisterSceneTypes();
    Engine::RegisterIoTypes();
    Core::RegisterUtilsTypes();
    Core::Config::RegisterConfigTypes();
    Demo::RegisterDemoTypes();
}

std::vector<std::shared_ptr<Engine::GameObject>> Game::BuildScene(const std::string& name) {
    std::string file = Engine::Files::Join(Engine::Files::Join(Engine::DataFolders::ContentPath(), "Scenes"), name + ".json");
    if (!Engine::Files::Exists(file)) throw Engine::ContentError(file, "no scene named " + name);
    return Engine::SceneBuilder::BuildScene(Engine::SceneBuilder::ReadFile(file), file, _runtime->Settings());
}

int Game::Run() {
    std::string scene = _options.scene.empty() ? _runtime->Settings().defaultScene : _options.scene;
    if (scene.empty()) {
        Engine::Log::Error("no scene to load: give --scene NAME or set defaultScene in project.json");
        return 1;
    }
    if (!_runtime->Settings().scenes.empty() && !_runtime->Settings().HasScene(scene)) {
        Engine::Log::Error("no scene named {} in the project", scene);
        return 1;
    }
    try {
        auto roots = BuildScene(scene);
        _runtime->SetSceneSource([this, roots, scene](const std::string& name) mutable {
            if (name == scene && !roots.empty()) return std::exchange(roots, {});  // the first load uses what was built
            return BuildScene(name);
        });
        _runtime->LoadSceneNow(scene);
    } catch (const std::exception& e) {
        Engine::Log::Error(e.what());
        return 1;
    }

    bool fixed = _options.fixedDt.has_value() || _options.headless;
    double dt = _options.fixedDt.value_or(1.0 / 60.0);
    auto last = std::chrono::steady_clock::now();
    for (int frame = 0; _options.frames < 0 || frame < _options.frames; ++frame) {
        double delta = dt;
        if (!fixed) {
            auto now = std::chrono::steady_clock::now();
            delta = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        _runtime->RunFrame(delta);
        if (_runtime->QuitRequested()) break;
    }
    _runtime->Shutdown();
    return 0;
}

}  // namespace App
