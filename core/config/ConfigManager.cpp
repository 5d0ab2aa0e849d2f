/*
 * Loads one asset holding all configuration texts and answers lookups by name from it. Initialize
 * must finish before GetConfig can succeed; every lookup afterwards scans the held list in order.
 */
#include "core/config/ConfigManager.h"

namespace Core::Config {

Engine::Task<void> ConfigManager::Initialize() {
    // The loader can also complete with null when nothing was loaded. Initialize then ends without
    // an error, but IsReady stays false and GetConfig keeps throwing MissingObjectError.
    _defaultConfig = co_await ResourceLoader::Load<DefaultConfig>(_defaultConfigPath);
}

std::string ConfigManager::GetConfig(const std::string& configName) const {
    if (!_defaultConfig) throw Engine::MissingObjectError("the configurations are read before Initialize has completed");
    // Null entries in the list are skipped.
    for (const auto& asset : _defaultConfig->configs)
        if (asset && asset->Name() == configName) return asset->text;
    throw Engine::KeyNotFoundError("Sequence contains no matching element: no configuration named " + configName);
}

void RegisterConfigTypes() {
    Engine::RegisterIoTypes();
    Engine::TypeRegistry::Instance().RegisterModule("Core.Config", [](Engine::TypeRegistry& r) {
        r.Register<ConfigAttribute>("Core.Config.ConfigAttribute").Base<Engine::Object>().AttributeType();
        r.Register<ConfigData>("Core.Config.ConfigData").Field("name", &ConfigData::name).Field("version", &ConfigData::version);
        r.Register<Manifest>("Core.Config.Manifest").Field("configs", &Manifest::configs);
        r.Register<DefaultConfig>("Core.Config.DefaultConfig").Base<Engine::Object>().Field("configs", &DefaultConfig::configs);
    });
}

}  // namespace Core::Config
