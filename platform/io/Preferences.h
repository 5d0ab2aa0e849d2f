#pragma once
// The engine's key-value preferences: integers, floats and strings by key. Setting a value changes
// the store in memory; Save writes the whole store to "preferences.json" in the config folder
// (atomically). The store is read from disk on first use, and saved again when the application
// quits. A key stored as another kind reads as missing (the default comes back).
#include <string>

namespace Engine {

class Preferences {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the store if it changed since it was read or last saved. A failure is logged as an
    // error and the file on disk stays as it was.
    static void Save();
    // Forgets the in-memory store so that the next read loads the file again (a new data folder,
    // tests of persistence).
    static void Reload();
    static std::string FilePath();
};

}  // namespace Engine
