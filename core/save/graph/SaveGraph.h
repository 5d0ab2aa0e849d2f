#pragma once
// Typed mirrors of the save file's object graph, and their conversion to and from the file's bytes:
//
//   Core.DataStorage.DataStorage { List<object> containers }
//     containers: Core.DataSaver { Dictionary<string, object> _data }
//                 Core.Wallet.Wallet`1[T] { Dictionary<T, float> _wallet }   (T a registered enum)
//
// Decoding is the allow-list: every class met must be one of these types (or a registered enum, or one
// of the collections' comparer classes), under its exact name and library, with exactly the expected
// members and member types (member order is free). Anything else fails with NrbfSchemaError at the
// offset of the record that holds it. Nothing is created by a name from the stream. One member type has
// two forms: a DataSaver pair's value is declared Object, or System.DateTime (System.Decimal from .NET
// Core) when the stream's first pair held one; both are read, and every value is checked by what it is.
//
// Encoding lays the graph out the way the .NET collections serialise themselves (List's _items array
// sized by capacity, Dictionary's Version/Comparer/HashSize/KeyValuePairs, one shared comparer per key
// type, one shared empty _items array), so that the bytes are those the .NET formatter gives; that
// includes the System.DateTime declaration when the first pair written holds a DateTime (see
// platform/io/nrbf/Writer.h).
//
// | call                     | how                                                                   |
// |--------------------------|-----------------------------------------------------------------------|
// | WriteDataStorage         | straight from the typed graph to bytes in one pass, linear in the     |
// |                          | entries; the bytes are Write(EncodeDataStorage(...)) exactly. A       |
// |                          | stream that a load would refuse for its size is not written (throws)  |
// | ReadDataStorage          | ReadDataStorageDirect; for a stream laid out otherwise (another       |
// |                          | writer's choices) or broken, Read + DecodeDataStorage, whose result   |
// |                          | or error (with its offset) is the answer                              |
// | ReadDataStorageDirect    | bytes straight into the typed graph, linear, for streams laid out as  |
// |                          | written here (ids, record order, class records byte for byte); absent |
// |                          | for any other. What it returns, Read + DecodeDataStorage return too   |
// | Encode/DecodeDataStorage | the typed graph to and from the value model (tools, tests, and the    |
// |                          | general way above)                                                    |
#include "core/save/graph/SaveValue.h"
#include "core/save/graph/SaverEntries.h"
#include "platform/io/nrbf/Reader.h"
#include "platform/io/nrbf/Writer.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Core::SaveGraph {

// The format's pieces that the calls below take, return and throw.
using Engine::Nrbf::Graph;
using Engine::Nrbf::NrbfError;
using Engine::Nrbf::NrbfSchemaError;
using Engine::Nrbf::NrbfWriteError;
using Engine::Nrbf::ReaderSettings;

// An enum type the save file may hold, as a wallet key type or as a boxed value in a DataSaver.
struct SaveEnumType {
    std::string fullName;                             // "Core.Wallet.Currency"
    PrimitiveType underlying = PrimitiveType::Int32;  // an integer type
    std::vector<int64_t> definedValues;               // when not empty, other values are rejected on reading
};

// Counters of a .NET Dictionary that its serialised form carries. Left absent, they are those of a
// dictionary built by inserts only (Version = count, HashSize from the runtime's prime growth).
struct DictionaryLayout {
    int32_t version = 0;
    int32_t hashSize = 0;  // 0: the dictionary never allocated buckets (it is then written without pairs)
    bool operator==(const DictionaryLayout&) const = default;
};

// Counters of a .NET List. Left absent: capacity grown by Add from 4, doubling; version = count.
struct ListLayout {
    int32_t capacity = 0;
    int32_t version = 0;
    bool operator==(const ListLayout&) const = default;
};

struct StoredDataSaver {
    SaverEntries entries;  // insertion order, indexed by key
    std::optional<DictionaryLayout> layout;

    const SaveValue* Find(std::string_view key) const { return entries.Find(key); }
    // Overwrites the value of an existing key in place, else appends. An append drops the stored
    // layout: a file's counters describe the dictionary it held (an empty one has no buckets at all),
    // and kept they would make the grown one unwritable.
    void Put(std::string key, SaveValue value) {
        const size_t before = entries.size();
        entries.Put(std::move(key), std::move(value));
        if (entries.size() != before) layout.reset();
    }
};

struct WalletEntry {
    int64_t currency = 0;  // the key's underlying integer
    float amount = 0.0f;
    bool operator==(const WalletEntry&) const = default;
};

struct StoredWallet {
    std::string currencyType;          // full name of the registered key enum
    std::vector<WalletEntry> entries;  // insertion order; currencies unique
    std::optional<DictionaryLayout> layout;

    const float* Find(int64_t currency) const;
    void Set(int64_t currency, float amount);
};

// One element of DataStorage.containers. Shared pointers keep identity: a container listed twice is one
// object in the stream and comes back as one object.
using StoredContainer = std::variant<std::monostate, std::shared_ptr<StoredDataSaver>, std::shared_ptr<StoredWallet>>;

struct StoredDataStorage {
    std::vector<StoredContainer> containers;
    std::optional<ListLayout> layout;
};

struct SaveSchemaSettings {
    std::string gameAssembly = "Game, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    // Write equal strings once (as the runtime does for interned literals). Off: one record per string.
    bool shareEqualStrings = true;
};

// The allow-list: the game assembly's name and the enum types the save file may hold.
class SaveSchema {
public:
    explicit SaveSchema(SaveSchemaSettings settings = {});

    // Throws Engine::Error for a name that is not a plain type name, a non-integer underlying type or a
    // second registration of one name.
    void RegisterEnum(SaveEnumType type);
    const SaveEnumType* FindEnum(std::string_view fullName) const;
    const std::vector<SaveEnumType>& Enums() const { return _enums; }
    const SaveSchemaSettings& Settings() const { return _settings; }

private:
    SaveSchemaSettings _settings;
    std::vector<SaveEnumType> _enums;
};

// Throws NrbfSchemaError when the graph is not an allowed save graph.
StoredDataStorage DecodeDataStorage(const Graph& graph, const SaveSchema& schema);
// Throws NrbfWriteError for a storage the stream cannot express (unregistered enum, duplicate keys, a
// layout smaller than its contents, an enum value outside its underlying type).
Graph EncodeDataStorage(const StoredDataStorage& storage, const SaveSchema& schema);

// The bytes of a save file and back (see the table at the top). Reading throws what Read and
// DecodeDataStorage throw; writing throws what EncodeDataStorage and Write throw, and NrbfWriteError for
// a stream that reading with `load` would refuse for its size (bytes, records, objects, array elements,
// the longest string): such a file would be written and never read again.
StoredDataStorage ReadDataStorage(std::span<const uint8_t> bytes, const SaveSchema& schema,
                                  const ReaderSettings& settings = {});
std::optional<StoredDataStorage> ReadDataStorageDirect(std::span<const uint8_t> bytes, const SaveSchema& schema,
                                                       const ReaderSettings& settings = {});
std::vector<uint8_t> WriteDataStorage(const StoredDataStorage& storage, const SaveSchema& schema,
                                      const ReaderSettings& load = {});

// The .NET collections' growth: List capacity after count Adds to a new list, and Dictionary bucket
// count after count inserts into a new dictionary (0 for none).
int32_t ListCapacityAfterAdds(int32_t count);
int32_t DictionaryHashSizeAfterInserts(int32_t count);
// The layout a dictionary of count entries is written with: the stored one, else what the runtime
// would have after count inserts. Throws NrbfWriteError for a stored layout no reader accepts; what
// names the dictionary ("a DataSaver") in the message.
DictionaryLayout DictionaryLayoutFor(const std::optional<DictionaryLayout>& layout, size_t count, const char* what);

}  // namespace Core::SaveGraph
