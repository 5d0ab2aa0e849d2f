#pragma once
// The engine's key-value preferences: integers, floats and strings by key. Setting a value changes
// the store in memory; Save writes the whole store to "preferences.json" in the config folder
// (atomically). The store is read from disk on first use, and saved again when the application
// quits. The file holds one object, key -> {"int": n} | {"float": x} | {"string": s}.
//
// | on reading                               | behaviour                                           |
// |------------------------------------------|-----------------------------------------------------|
// | a key stored as another kind             | reads as missing (the default comes back)           |
// | a key whose entry is broken: out of range| an error naming the file and the key at load; the   |
// | ({"int": 4294967299}, {"int": 1e12},     | key reads as missing, HasKey is true, and its raw   |
// | {"float": 1e300}), a fraction for an int,| entry is written back unchanged at every save until |
// | a non-number, another shape              | the game sets or deletes the key                    |
// | a file that cannot be read: unreadable,  | an error at load; the store starts empty; before    |
// | truncated, not JSON, not an object,      | the next save writes over the file, the file is     |
// | nested deeper than 64                    | kept as "preferences.json.corrupt-<UTC time>" and a |
// |                                          | warning names both paths (see Files::KeepCopyAside) |
// | no copy can be made                      | the save fails with an error; the file stays as it  |
// |                                          | is and the next save tries again                    |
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
