#pragma once
// DataSaver: a key-value store kept in the save file. String keys; values of any kind the save file
// holds (numbers, booleans, characters, strings, dates, time spans, decimals, boxed enums, null),
// read back typed with a default.
//
// | PutData with                          | stores                                                |
// |---------------------------------------|-------------------------------------------------------|
// | bool, float, double, char16_t         | that kind                                             |
// | an integer type (int, long long, ...) | the integer kind of the same size and signedness      |
// |                                       | (int8..int64, uint8..uint64): never a narrower one    |
// | char, wchar_t, char8_t, char32_t,     | does not compile: no kind of the store holds them     |
// | long double                           | exactly (write a character as u'x')                   |
// | const char*, std::string, string_view | a string; a null const char* stores null              |
// | nullptr                               | null                                                  |
// | SaveValue (Decimal, TimeSpan,         | the value as it is                                    |
// | DateTime, EnumValue, ...)             |                                                       |
//
// GetData<T> maps T the same way (GetData<long long> reads the Int64 kind) and never converts
// between kinds.
#include "core/managers/IManager.h"
#include "core/save/SaveObjects.h"
#include "platform/base/Errors.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace Core {

// A stored value of another type than the one asked for.
class InvalidCastError : public Engine::Error {
public:
    using Engine::Error::Error;
};

using SaveValue = SaveGraph::SaveValue;

namespace Detail {
template <typename T>
consteval auto StoredKindOf() {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, bool> || std::is_same_v<U, float> || std::is_same_v<U, double> ||
                  std::is_same_v<U, char16_t>) {
        return std::type_identity<U>{};
    } else if constexpr (std::is_same_v<U, char> || std::is_same_v<U, wchar_t> || std::is_same_v<U, char8_t> ||
                         std::is_same_v<U, char32_t> || !std::is_integral_v<U>) {
        return std::type_identity<void>{};
    } else if constexpr (std::is_signed_v<U>) {
        if constexpr (sizeof(U) == 1) return std::type_identity<std::int8_t>{};
        else if constexpr (sizeof(U) == 2) return std::type_identity<std::int16_t>{};
        else if constexpr (sizeof(U) == 4) return std::type_identity<std::int32_t>{};
        else if constexpr (sizeof(U) == 8) return std::type_identity<std::int64_t>{};
        else return std::type_identity<void>{};
    } else {
        if constexpr (sizeof(U) == 1) return std::type_identity<std::uint8_t>{};
        else if constexpr (sizeof(U) == 2) return std::type_identity<std::uint16_t>{};
        else if constexpr (sizeof(U) == 4) return std::type_identity<std::uint32_t>{};
        else if constexpr (sizeof(U) == 8) return std::type_identity<std::uint64_t>{};
        else return std::type_identity<void>{};
    }
}
}  // namespace Detail

// The kind of the store that holds a C++ number type exactly (see the table); void for none.
template <typename T>
using StoredNumberKind = typename decltype(Detail::StoredKindOf<T>())::type;

class DataSaver : public ManagersSystem::IManager,
                  public IDataSaveContainer,
                  public ISaveObject,
                  public std::enable_shared_from_this<DataSaver> {
public:
    DataSaver() = default;

    // Stores or overwrites, in the kind the table gives. One overload per way of writing a value,
    // so that no conversion to a narrower kind can win (a plain 2.5 is a double, never an int).
    void PutData(const std::string& key, SaveValue value);
    template <typename T>
        requires(std::is_arithmetic_v<T> && !std::is_void_v<StoredNumberKind<T>>)
    void PutData(const std::string& key, T value) {
        using Kind = StoredNumberKind<T>;
        PutData(key, SaveValue(std::in_place_type<Kind>, static_cast<Kind>(value)));
    }
    // No kind of the store holds these exactly: write a character as u'x', a number as an integer
    // type, float or double.
    template <typename T>
        requires(std::is_arithmetic_v<T> && std::is_void_v<StoredNumberKind<T>>)
    void PutData(const std::string& key, T value) = delete;
    void PutData(const std::string& key, std::string text) { PutData(key, SaveValue(std::move(text))); }
    void PutData(const std::string& key, std::string_view text) { PutData(key, SaveValue(std::string(text))); }
    void PutData(const std::string& key, const char* text) {
        PutData(key, text != nullptr ? SaveValue(std::string(text)) : SaveValue(std::monostate{}));
    }
    void PutData(const std::string& key, std::nullptr_t) { PutData(key, SaveValue(std::monostate{})); }
    // An absent key is no error. Later entries move up a place (linear in the entries).
    void RemoveData(const std::string& key);
    bool HasData(const std::string& key) const { return _data.Find(key) != nullptr; }

    // The stored value as T, or defaultValue when the key is absent (the default is not stored).
    // A stored value of another type throws InvalidCastError; a stored null reads as an empty
    // string for strings and is an error for every other type.
    template <typename T>
    T GetData(const std::string& key, T defaultValue) const;

    std::shared_ptr<ISaveObject> GetInstance() override { return shared_from_this(); }
    SaveGraph::StoredContainer ToStored() const override;
    static std::shared_ptr<DataSaver> FromStored(const SaveGraph::StoredDataSaver& stored);
    static std::shared_ptr<DataSaver> FromStored(SaveGraph::StoredDataSaver&& stored);  // takes the entries over
    size_t Count() const { return _data.entries.size(); }

private:
    // Insertion order is kept (the save file lists entries in the order they were added), with a hash
    // index over the keys: PutData, GetData and HasData take constant time at any size.
    SaveGraph::StoredDataSaver _data;
};

template <typename T>
T DataSaver::GetData(const std::string& key, T defaultValue) const {
    using Kind = std::conditional_t<std::is_arithmetic_v<T>, StoredNumberKind<T>, T>;
    static_assert(!std::is_void_v<Kind>, "the save file has no kind for this type");
    const SaveValue* stored = _data.Find(key);
    if (!stored) return defaultValue;
    if (const Kind* typed = std::get_if<Kind>(stored)) return static_cast<T>(*typed);
    if constexpr (std::is_same_v<T, std::string>) {
        if (std::holds_alternative<std::monostate>(*stored)) return std::string();
    }
    throw InvalidCastError("Specified cast is not valid: the value under \"" + key + "\" is of another type");
}

}  // namespace Core
