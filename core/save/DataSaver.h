#pragma once
// DataSaver: a key-value store kept in the save file. String keys; values of any kind the save file
// holds (numbers, booleans, characters, strings, dates, time spans, decimals, boxed enums, null),
// read back typed with a default.
#include "core/managers/IManager.h"
#include "core/save/SaveObjects.h"
#include "platform/base/Errors.h"

#include <string>

namespace Core {

// A stored value of another type than the one asked for.
class InvalidCastError : public Engine::Error {
public:
    using Engine::Error::Error;
};

using SaveValue = Engine::Nrbf::SaveValue;

class DataSaver : public ManagersSystem::IManager,
                  public IDataSaveContainer,
                  public ISaveObject,
                  public std::enable_shared_from_this<DataSaver> {
public:
    DataSaver() = default;

    // Stores or overwrites.
    void PutData(const std::string& key, SaveValue value);
    void PutData(const std::string& key, const char* text) { PutData(key, SaveValue(std::string(text))); }
    void PutData(const std::string& key, int value) { PutData(key, SaveValue(static_cast<std::int32_t>(value))); }
    // An absent key is no error.
    void RemoveData(const std::string& key);
    bool HasData(const std::string& key) const { return _data.Find(key) != nullptr; }

    // The stored value as T, or defaultValue when the key is absent (the default is not stored).
    // A stored value of another type throws InvalidCastError; a stored null reads as an empty
    // string for strings and is an error for every other type.
    template <typename T>
    T GetData(const std::string& key, T defaultValue) const;

    std::shared_ptr<ISaveObject> GetInstance() override { return shared_from_this(); }
    Engine::Nrbf::StoredContainer ToStored() const override;
    static std::shared_ptr<DataSaver> FromStored(const Engine::Nrbf::StoredDataSaver& stored);
    size_t Count() const { return _data.entries.size(); }

private:
    // Insertion order is kept: the save file lists entries in the order they were added.
    Engine::Nrbf::StoredDataSaver _data;
};

template <typename T>
T DataSaver::GetData(const std::string& key, T defaultValue) const {
    const SaveValue* stored = _data.Find(key);
    if (!stored) return defaultValue;
    if (const T* typed = std::get_if<T>(stored)) return *typed;
    if constexpr (std::is_same_v<T, std::string>) {
        if (std::holds_alternative<std::monostate>(*stored)) return std::string();
    }
    throw InvalidCastError("Specified cast is not valid: the value under \"" + key + "\" is of another type");
}

}  // namespace Core
