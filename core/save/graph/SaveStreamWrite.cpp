// Typed save graph -> NRBF bytes in one pass, with no value model in between. The bytes are those
// Write(EncodeDataStorage(...)) gives (the tests hold the two side by side), so this follows the same
// rules (platform/io/nrbf/Writer.h): one id counter for objects, nested values and the library; a
// repeated object uses up an id unless it follows itself; objects in breadth-first order of discovery;
// strings inline at first meeting; a full class record for the first instance of a class name and
// ClassWithId for later instances of that layout; runs of null elements in _items. The throws are
// EncodeDataStorage's.
#include "core/save/graph/SaveRecords.h"
#include "platform/io/nrbf/KeyHash.h"
#include "platform/io/nrbf/Wire.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>

namespace Core::SaveGraph {

using namespace Engine::Nrbf;

namespace {

// The strings written so far by content, for the schema setting that writes equal strings once. The
// views point into the storage being written, which outlives the table.
class StringIds {
public:
    StringIds() { Grow(1); }

    static uint32_t Hash(std::string_view text) { return static_cast<uint32_t>(HashKey(text)); }

    void Reserve(size_t strings) {
        _texts.reserve(strings);
        if (2 * strings > _slots.size()) Grow(2 * strings);
    }

    // Slots are met in no order: the writer fetches one a few strings before it asks for it. (No branch
    // around the prefetch: GCC drops a conditional one.)
    void Prefetch(uint32_t hash) const { __builtin_prefetch(_slots.data() + (hash & (_slots.size() - 1))); }

    // The id of the text's record; 0 for a text not written yet (the caller stores the id it gives it).
    int32_t& Of(std::string_view text, uint32_t hash) {
        if (2 * (_texts.size() + 1) > _slots.size()) Grow(2 * (_texts.size() + 1));
        const size_t mask = _slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = _slots[i];
            if (slot.text == 0) {
                _texts.push_back(text);
                slot = {hash, static_cast<uint32_t>(_texts.size()), 0};
                return slot.id;
            }
            if (slot.hash == hash && _texts[slot.text - 1] == text) return slot.id;
        }
    }

private:
    struct Slot {
        uint32_t hash = 0;
        uint32_t text = 0;  // position + 1 in _texts; 0 for a free slot
        int32_t id = 0;
    };

    void Grow(size_t atLeast) {
        size_t capacity = 64;
        while (capacity < atLeast) capacity *= 2;
        std::vector<Slot> old = std::move(_slots);
        _slots.assign(capacity, Slot{});
        const size_t mask = capacity - 1;
        for (const Slot& slot : old) {
            if (slot.text == 0) continue;
            size_t i = slot.hash & mask;
            while (_slots[i].text != 0) i = (i + 1) & mask;
            _slots[i] = slot;
        }
    }

    std::vector<Slot> _slots;  // a power of two in size, at most half full
    std::vector<std::string_view> _texts;
};

// The records of one class name: the first full record's id and layout.
struct ClassName {
    int32_t firstId = 0;
    const ClassInfo* first = nullptr;
};

struct ClassRecord {
    const ClassInfo* info = nullptr;
    ClassName* name = nullptr;
    std::vector<uint8_t> metadata;  // built at its first full record
};

struct EnumRecords {
    ClassRecord value, wallet, dictionary, emptyDictionary, pair, comparer;
    int32_t comparerId = 0;
};

class StreamEncoder {
public:
    StreamEncoder(const SaveSchema& schema, const ReaderSettings& load)
        : _layouts(schema), _shareStrings(schema.Settings().shareEqualStrings), _load(load) {
        auto record = [this](const std::shared_ptr<const ClassInfo>& info) {
            return ClassRecord{info.get(), &_names[info->typeName], {}};
        };
        _dataStorage = record(_layouts.dataStorage);
        _list = record(_layouts.list);
        _dataSaver = record(_layouts.dataSaver);
        _stringDictionary = record(_layouts.stringDictionary);
        _emptyStringDictionary = record(_layouts.emptyStringDictionary);
        _stringComparer = record(_layouts.stringComparer);
        _stringPair = record(_layouts.stringPair);
        for (const EnumLayouts& layouts : _layouts.enums)
            _enums.push_back({record(layouts.value), record(layouts.wallet), record(layouts.dictionary),
                              record(layouts.emptyDictionary), record(layouts.pair), record(layouts.comparer), 0});
    }

    std::vector<uint8_t> Run(const StoredDataStorage& storage) {
        _storage = &storage;
        const auto count = static_cast<int32_t>(storage.containers.size());
        _listLayout = storage.layout.value_or(ListLayout{ListCapacityAfterAdds(count), count});
        if (_listLayout.capacity < count)
            throw NrbfWriteError(fmt::format("List capacity {} is below its {} containers", _listLayout.capacity, count));
        Reserve(storage);

        int32_t rootId = 0;
        Request(rootId);
        ++_objects;
        ++_records;
        _out.U8(static_cast<uint8_t>(RecordType::SerializedStreamHeader));
        _out.I32(rootId);
        _out.I32(-1);  // no remoting headers
        _out.I32(1);
        _out.I32(0);
        _queue.push_back({Kind::Storage, rootId, 0, 0});
        for (size_t next = 0; next < _queue.size(); ++next) {
            const Queued item = _queue[next];  // writing it may queue more
            Write(item);
        }
        ++_records;
        _out.U8(static_cast<uint8_t>(RecordType::MessageEnd));
        CheckLoadable();
        return _out.Take();
    }

private:
    using Kind = SaveObject;

    // An object waiting for its record. index: the container, or the enum for comparers and boxes.
    struct Queued {
        Kind kind;
        int32_t id;
        size_t index;
        int64_t number;  // a boxed enum's value
    };

    struct Container {
        const StoredDataSaver* saver = nullptr;
        const StoredWallet* wallet = nullptr;
        size_t enumIndex = 0;
        DictionaryLayout layout;
        int32_t id = 0, dictionary = 0, pairs = 0;
    };

    // Room for the stream and its strings, from the entry counts (a pair takes some 20 bytes and a key; the
    // buffer and the table double if that falls short).
    void Reserve(const StoredDataStorage& storage) {
        size_t entries = 0;
        for (const StoredContainer& container : storage.containers) {
            if (const auto* saver = std::get_if<std::shared_ptr<StoredDataSaver>>(&container); saver && *saver)
                entries += (*saver)->entries.size();
            else if (const auto* wallet = std::get_if<std::shared_ptr<StoredWallet>>(&container); wallet && *wallet)
                entries += (*wallet)->entries.size();
        }
        _out.Reserve(4096 + 36 * entries);
        if (_shareStrings) _strings.Reserve(entries);
    }

    int32_t NextId() {
        if (_nextId == INT32_MAX) throw NrbfWriteError("the graph needs more than 2^31-1 ids");
        return _nextId++;
    }

    // The formatter's id request (see platform/io/nrbf/Writer.h). `id` is the object's id, 0 while it has
    // none; true when the object is new. An object is the previous request's exactly when it has that
    // request's id.
    bool Request(int32_t& id) {
        if (id != 0 && id == _previousId) return false;
        const int32_t candidate = NextId();
        const bool isNew = id == 0;
        if (isNew) id = candidate;
        _previousId = id;
        return isNew;
    }

    void Begin(RecordType type) {
        FlushNulls();
        ++_records;
        _out.U8(static_cast<uint8_t>(type));
    }

    void FlushNulls() {
        if (_pendingNulls == 0) return;
        ++_records;
        _out.NullRun(_pendingNulls);
        _pendingNulls = 0;
    }

    void Schedule(int32_t& id, Kind kind, size_t index, int64_t number = 0) {
        if (Request(id)) {
            _queue.push_back({kind, id, index, number});
            ++_objects;
        }
        Begin(RecordType::MemberReference);
        _out.I32(id);
    }

    void WriteClassRecord(ClassRecord& record, int32_t id, const Declaration& declared = {}) {
        ClassName& name = *record.name;
        if (name.first == record.info || (name.first != nullptr && name.first->SameLayout(*record.info))) {
            Begin(RecordType::ClassWithId);
            _out.I32(id);
            _out.I32(name.firstId);
            return;
        }
        Begin(record.info->IsSystem() ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes);
        _out.I32(id);
        if (!declared.empty()) {
            _out.Raw(ClassMetadata(*record.info, _library, declared));
        } else {
            if (record.metadata.empty()) record.metadata = ClassMetadata(*record.info, _library);
            _out.Raw(record.metadata);
        }
        if (name.first == nullptr) name = {id, record.info};
    }

    void Write(const Queued& item) {
        switch (item.kind) {
            case Kind::Storage: return Root(item.id);
            case Kind::List:
                WriteClassRecord(_list, item.id);
                Schedule(_itemsId, Kind::Items, 0);
                _out.I32(static_cast<int32_t>(_storage->containers.size()));
                _out.I32(_listLayout.version);
                return;
            case Kind::Items: return Items(item.id);
            case Kind::Container: return ContainerRecord(item.id, item.index);
            case Kind::SaverDictionary: return SaverDictionary(item.id, item.index);
            case Kind::WalletDictionary: return WalletDictionary(item.id, item.index);
            case Kind::StringComparer: return WriteClassRecord(_stringComparer, item.id);
            case Kind::EnumComparer: return WriteClassRecord(_enums[item.index].comparer, item.id);
            case Kind::SaverPairs: return SaverPairs(item.id, *_containers[item.index].saver);
            case Kind::WalletPairs: return WalletPairs(item.id, _containers[item.index]);
            case Kind::BoxedEnum:
                WriteClassRecord(_enums[item.index].value, item.id);
                _out.Primitive(Underlying(item.index, item.number));
                return;
        }
    }

    void Root(int32_t id) {
        // The root is a class of the game's library, the only library the save graph names.
        _library = NextId();
        _previousId = _library;  // the formatter asks for the library's id as for an object's
        Begin(RecordType::BinaryLibrary);
        _out.I32(_library);
        _out.Lps(_layouts.gameAssembly);
        WriteClassRecord(_dataStorage, id);
        Schedule(_listId, Kind::List, 0);
    }

    void Items(int32_t id) {
        Begin(RecordType::ArraySingleObject);
        _out.I32(id);
        _out.I32(_listLayout.capacity);
        _elements += static_cast<size_t>(_listLayout.capacity);
        const auto& containers = _storage->containers;
        for (size_t i = 0; i < static_cast<size_t>(_listLayout.capacity); ++i) {
            const size_t index = i < containers.size() ? ContainerIndex(containers[i]) : None;
            if (index == None) ++_pendingNulls;
            else Schedule(_containers[index].id, Kind::Container, index);
        }
        FlushNulls();
    }

    // The container's place in _containers (one per object, however often it is listed), or None for null.
    size_t ContainerIndex(const StoredContainer& container) {
        const void* object = nullptr;
        Container state;
        if (const auto* saver = std::get_if<std::shared_ptr<StoredDataSaver>>(&container)) {
            object = state.saver = saver->get();
        } else if (const auto* wallet = std::get_if<std::shared_ptr<StoredWallet>>(&container)) {
            object = state.wallet = wallet->get();
        }
        if (object == nullptr) return None;
        const auto [it, inserted] = _containerIndex.emplace(object, _containers.size());
        if (inserted) _containers.push_back(state);
        return it->second;
    }


    void ContainerRecord(int32_t id, size_t index) {
        Container& c = _containers[index];
        if (c.saver != nullptr) {
            c.layout = DictionaryLayoutFor(c.saver->layout, c.saver->entries.size(), "a DataSaver");
            WriteClassRecord(_dataSaver, id);
            Schedule(c.dictionary, Kind::SaverDictionary, index);
            return;
        }
        const EnumLayouts* key = _layouts.ForEnum(c.wallet->currencyType);
        if (key == nullptr)
            throw NrbfWriteError(fmt::format("the wallet's currency type '{}' is not registered", c.wallet->currencyType));
        c.enumIndex = static_cast<size_t>(key - _layouts.enums.data());
        c.layout = DictionaryLayoutFor(c.wallet->layout, c.wallet->entries.size(), "a wallet");
        WriteClassRecord(_enums[c.enumIndex].wallet, id);
        Schedule(c.dictionary, Kind::WalletDictionary, index);
    }

    // Version, Comparer, HashSize and, once buckets exist, KeyValuePairs (Dictionary's own order).
    void DictionaryMembers(size_t index, int32_t& comparerId, Kind comparer, size_t comparerIndex, Kind pairs) {
        Container& c = _containers[index];
        _out.I32(c.layout.version);
        Schedule(comparerId, comparer, comparerIndex);
        _out.I32(c.layout.hashSize);
        if (c.layout.hashSize > 0) Schedule(c.pairs, pairs, index);
    }

    void SaverDictionary(int32_t id, size_t index) {
        WriteClassRecord(_containers[index].layout.hashSize > 0 ? _stringDictionary : _emptyStringDictionary, id);
        DictionaryMembers(index, _stringComparerId, Kind::StringComparer, 0, Kind::SaverPairs);
    }

    void WalletDictionary(int32_t id, size_t index) {
        const Container& c = _containers[index];
        EnumRecords& records = _enums[c.enumIndex];
        WriteClassRecord(c.layout.hashSize > 0 ? records.dictionary : records.emptyDictionary, id);
        DictionaryMembers(index, records.comparerId, Kind::EnumComparer, c.enumIndex, Kind::WalletPairs);
    }

    void PairsArray(int32_t id, const ClassInfo& pair, size_t count) {
        Begin(RecordType::BinaryArray);
        _out.I32(id);
        _out.U8(static_cast<uint8_t>(ArrayShape::Single));
        _out.I32(1);
        _out.I32(static_cast<int32_t>(count));
        _out.U8(static_cast<uint8_t>(BinaryType::SystemClass));
        _out.Lps(pair.typeName);
        _elements += count;
        _objects += count;  // the pairs, nested
    }

    void SaverPairs(int32_t id, const StoredDataSaver& saver) {
        const SaverEntries& entries = saver.entries;
        if (const std::string* key = entries.DuplicateKey())
            throw NrbfWriteError(fmt::format("the DataSaver key '{}' occurs twice", *key));
        PairsArray(id, *_layouts.stringPair, entries.size());
        // The strings' hashes are taken a few entries ahead, so that their table slots can be fetched
        // while the entries before them are written.
        constexpr size_t Ahead = 8;
        struct Hashes {
            uint32_t key = 0, value = 0;
        };
        std::array<Hashes, Ahead> ahead{};
        auto hashesOf = [&](size_t i) {
            const auto& [key, value] = entries[i];
            const auto* text = std::get_if<std::string>(&value);
            Hashes hashes{StringIds::Hash(key), text != nullptr ? StringIds::Hash(*text) : 0};
            _strings.Prefetch(hashes.key);
            if (text != nullptr) _strings.Prefetch(hashes.value);
            return hashes;
        };
        if (_shareStrings)
            for (size_t i = 0; i < std::min(Ahead, entries.size()); ++i) ahead[i] = hashesOf(i);
        for (size_t i = 0; i < entries.size(); ++i) {
            const Hashes hashes = ahead[i % Ahead];
            if (_shareStrings && i + Ahead < entries.size()) ahead[i % Ahead] = hashesOf(i + Ahead);
            const auto& [key, value] = entries[i];
            const int32_t pairId = -NextId();
            if (std::holds_alternative<DateTime>(value) && _stringPair.name->first == nullptr)
                WriteClassRecord(_stringPair, pairId, DateTimePairDeclaration(*_layouts.stringPair));
            else
                WriteClassRecord(_stringPair, pairId);
            String(key, hashes.key);
            Value(value, hashes.value);
        }
    }

    void WalletPairs(int32_t id, const Container& c) {
        const auto& entries = c.wallet->entries;
        if (const auto twice = RepeatedCurrency(entries))
            throw NrbfWriteError(fmt::format("the wallet currency {} occurs twice", *twice));
        EnumRecords& records = _enums[c.enumIndex];
        PairsArray(id, *records.pair.info, entries.size());
        for (const WalletEntry& entry : entries) {
            const PrimitiveValue key = Underlying(c.enumIndex, entry.currency);
            WriteClassRecord(records.pair, -NextId());
            WriteClassRecord(records.value, -NextId());  // the key, nested
            ++_objects;
            _out.Primitive(key);
            _out.Fixed(entry.amount);
        }
    }

    PrimitiveValue Underlying(size_t enumIndex, int64_t number) const {
        const SaveEnumType& type = *_layouts.enums[enumIndex].type;
        const auto underlying = EnumUnderlyingValue(type.underlying, number);
        if (!underlying)
            throw NrbfWriteError(fmt::format("{} does not fit '{}' ({})", number, type.fullName, ToString(type.underlying)));
        return *underlying;
    }

    // hash: StringIds::Hash of the text, when equal strings are shared.
    void String(const std::string& text, uint32_t hash) {
        int32_t unshared = 0;
        int32_t& id = _shareStrings ? _strings.Of(text, hash) : unshared;
        const bool isNew = Request(id);
        Begin(isNew ? RecordType::BinaryObjectString : RecordType::MemberReference);
        _out.I32(id);
        if (!isNew) return;
        _out.Lps(text);
        ++_objects;
        _longestString = std::max(_longestString, text.size());
    }

    // A file that a load refuses for its size would be written and never read again: it is refused here,
    // and the file on disk stays as it is. Counted as the reader counts (Reader.h; the longest string
    // includes a Decimal's text, which the reader bounds the same way).
    void CheckLoadable() const {
        const ReaderSettings& load = _load;
        auto refuse = [](const char* what, size_t count, size_t limit) {
            throw NrbfWriteError(fmt::format("the save file would hold {} {}, more than the {} a load reads, so it is "
                                             "not written",
                                             count, what, limit));
        };
        if (_out.Size() > load.maxInputBytes) refuse("bytes", _out.Size(), load.maxInputBytes);
        if (_records > load.maxRecords) refuse("records", _records, load.maxRecords);
        if (_objects > load.maxObjects) refuse("objects", _objects, load.maxObjects);
        if (_elements > load.maxTotalElements) refuse("array elements", _elements, load.maxTotalElements);
        if (_longestString > load.maxStringBytes) refuse("bytes in one string", _longestString, load.maxStringBytes);
    }

    // A pair's value, in its Object slot; hash as for String when it is one.
    void Value(const SaveValue& value, uint32_t hash) {
        std::visit(
            [this, hash](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    Begin(RecordType::ObjectNull);
                } else if constexpr (std::is_same_v<T, std::string>) {
                    String(v, hash);
                } else if constexpr (std::is_same_v<T, EnumValue>) {
                    const EnumLayouts* layouts = _layouts.ForEnum(v.typeName);
                    if (layouts == nullptr)
                        throw NrbfWriteError(fmt::format("the enum type '{}' is not registered", v.typeName));
                    const auto index = static_cast<size_t>(layouts - _layouts.enums.data());
                    Underlying(index, v.value);
                    int32_t box = 0;  // every boxing is an object of its own
                    Schedule(box, Kind::BoxedEnum, index, v.value);
                } else {
                    if constexpr (std::is_same_v<T, Decimal>) _longestString = std::max(_longestString, v.Text().size());
                    const PrimitiveValue primitive(std::in_place_type<T>, v);
                    Begin(RecordType::MemberPrimitiveTyped);
                    _out.U8(static_cast<uint8_t>(TypeOf(primitive)));
                    _out.Primitive(primitive);
                }
            },
            value);
    }

    static constexpr size_t None = SIZE_MAX;

    SaveLayouts _layouts;
    bool _shareStrings;
    const ReaderSettings& _load;
    std::map<std::string, ClassName> _names;  // by type name, as the formatter tells records apart
    ClassRecord _dataStorage, _list, _dataSaver, _stringDictionary, _emptyStringDictionary, _stringComparer, _stringPair;
    std::vector<EnumRecords> _enums;  // as _layouts.enums

    const StoredDataStorage* _storage = nullptr;
    ListLayout _listLayout;
    ByteWriter _out;
    int32_t _nextId = 1;
    int32_t _previousId = 0;
    int32_t _library = 0;
    int32_t _listId = 0, _itemsId = 0, _stringComparerId = 0;
    std::vector<Container> _containers;
    std::unordered_map<const void*, size_t> _containerIndex;
    StringIds _strings;
    std::vector<Queued> _queue;
    size_t _pendingNulls = 0;
    size_t _records = 0, _objects = 0, _elements = 0, _longestString = 0;
};

}  // namespace

std::vector<uint8_t> WriteDataStorage(const StoredDataStorage& storage, const SaveSchema& schema,
                                      const ReaderSettings& load) {
    // A game library without a name would make the save graph's classes core-library classes, which
    // only the general writer lays out.
    if (schema.Settings().gameAssembly.empty()) {
        std::vector<uint8_t> bytes = Write(*EncodeDataStorage(storage, schema).root);
        try {
            Read(bytes, load);  // what a load would refuse is not written (see CheckLoadable)
        } catch (const NrbfError& e) {
            throw NrbfWriteError(fmt::format("the save file would not load, so it is not written: {}", e.what()));
        }
        return bytes;
    }
    return StreamEncoder(schema, load).Run(storage);
}

}  // namespace Core::SaveGraph
