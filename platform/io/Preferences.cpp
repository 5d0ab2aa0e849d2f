#include "platform/io/Preferences.h"

#include "platform/base/Log.h"
#include "platform/io/DataFolders.h"
#include "platform/io/Files.h"

#include <nlohmann/json.hpp>

#include <mutex>

namespace Engine {
namespace {

struct Store {
    std::mutex mutex;
    nlohmann::json values = nlohmann::json::object();  // key -> {"int": n} | {"float": x} | {"string": s}
    bool loaded = false;
    bool dirty = false;
};

Store& TheStore() {
    static Store s;
    return s;
}

// Loads the file on first use; a broken file is reported and treated as empty (it is replaced
// at the next save, never merged).
Store& Loaded() {
    Store& s = TheStore();
    if (s.loaded) return s;
    s.loaded = true;
    s.values = nlohmann::json::object();
    auto text = Files::ReadText(Preferences::FilePath());
    if (!text) return s;
    try {
        auto doc = nlohmann::json::parse(*text);
        if (doc.is_object()) s.values = doc;
    } catch (const nlohmann::json::exception& e) {
        Log::Error("{}: the preferences file is broken and is ignored ({})", Preferences::FilePath(), e.what());
    }
    return s;
}

template <typename T>
T Get(const std::string& key, const char* kind, T fallback) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    Loaded();
    auto it = s.values.find(key);
    if (it == s.values.end() || !it->is_object() || !it->contains(kind)) return fallback;
    try {
        return it->at(kind).get<T>();
    } catch (const nlohmann::json::exception&) {
        return fallback;
    }
}

template <typename T>
void Set(const std::string& key, const char* kind, const T& value) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    Loaded();
    s.values[key] = nlohmann::json{{kind, value}};
    s.dirty = true;
}

}  // namespace

std::string Preferences::FilePath() { return Files::Join(DataFolders::ConfigPath(), "preferences.json"); }

int Preferences::GetInt(const std::string& key, int defaultValue) { return Get<int>(key, "int", defaultValue); }
void Preferences::SetInt(const std::string& key, int value) { Set(key, "int", value); }
float Preferences::GetFloat(const std::string& key, float defaultValue) { return Get<float>(key, "float", defaultValue); }
void Preferences::SetFloat(const std::string& key, float value) { Set(key, "float", value); }
std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
    return Get<std::string>(key, "string", defaultValue);
}
void Preferences::SetString(const std::string& key, const std::string& value) { Set(key, "string", value); }

bool Preferences::HasKey(const std::string& key) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return Loaded().values.contains(key);
}

void Preferences::DeleteKey(const std::string& key) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    if (Loaded().values.erase(key)) s.dirty = true;
}

void Preferences::DeleteAll() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    Loaded().values = nlohmann::json::object();
    s.dirty = true;
}

void Preferences::Save() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    if (!s.loaded || !s.dirty) return;
    try {
        Files::WriteAtomic(FilePath(), s.values.dump(2) + "\n");
        s.dirty = false;
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
}

void Preferences::Reload() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.loaded = false;
    s.dirty = false;
    s.values = nlohmann::json::object();
}

}  // namespace Engine
