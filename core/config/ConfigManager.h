#pragma once
// ConfigManager: named JSON configurations. The texts are text assets collected in one data asset,
// DefaultConfig, loaded once from the resource path given at construction; a configuration is
// found by its asset's name (the first in the list wins) and read into the type the caller asks for.
#include "core/config/ResourceLoader.h"
#include "core/managers/IManager.h"
#include "platform/io/JsonReader.h"
#include "platform/io/Resources.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Core::Config {

// The configuration asset: one text asset per configuration, named after it.
class DefaultConfig : public Engine::Object {
public:
    std::vector<std::shared_ptr<Engine::TextAsset>> configs;
};

struct ConfigData {
    std::string name;
    std::string version;
};

struct Manifest {
    std::vector<ConfigData> configs;
};

// Marks configuration types (for discovery with the type utilities).
class ConfigAttribute : public Engine::Object {};

class ConfigManager : public ManagersSystem::IManager {
public:
    explicit ConfigManager(std::string defaultConfigPath) : _defaultConfigPath(std::move(defaultConfigPath)) {}

    // Completes when the configuration asset is loaded; fails with the loader's error.
    Engine::Task<void> Initialize();
    bool IsReady() const { return _defaultConfig != nullptr; }

    // Absent when the configuration's text is empty; throws Engine::KeyNotFoundError when no text
    // asset bears the name, Engine::MissingObjectError before Initialize has completed, and the
    // JSON reader's ContentError when the text does not fit T.
    template <typename T>
    std::optional<T> TryGetConfig(const std::string& configName, const Engine::JsonReaderSettings& serializerSettings = {}) {
        std::string text = GetConfig(configName);
        if (text.empty()) return std::nullopt;
        return Engine::JsonReader::Read<T>(text, serializerSettings, configName);
    }

    // The JSON text of the first configuration named exactly configName.
    std::string GetConfig(const std::string& configName) const;

private:
    std::string _defaultConfigPath;
    std::shared_ptr<DefaultConfig> _defaultConfig;
};

// Registers DefaultConfig, Manifest, ConfigData and ConfigAttribute.
void RegisterConfigTypes();

}  // namespace Core::Config
