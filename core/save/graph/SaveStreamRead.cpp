// NRBF bytes -> typed save graph in one pass, for streams laid out as WriteDataStorage lays them out
// (the .NET formatter's are byte for byte the same): no value model in between, no allocation per entry
// beyond its strings.
//
// Whatever ReadDataStorageDirect returns, Read + DecodeDataStorage return too, because it takes only a
// part of what they take and reads that part as they do:
// - a class record must be, byte for byte, the record the writer writes for the class the slot expects
//   (so it passes the allow-list), or a ClassWithId of such a record;
// - records come in the writer's order: an object written inline in the slot that holds it (strings,
//   pairs, a wallet pair's key) has an id further from 0 than every id met before; a reference to a new
//   object names an id above every id met before, and the objects so referred to follow at the top level
//   in that order (breadth first). So no id is defined twice, and a reference names a string met before,
//   an object already waited for, or a new one;
// - the limits of ReaderSettings are counted as the reader counts them;
// - values are checked as the decoder checks them (UTF-8, DateTime range, defined enum values, keys and
//   currencies unique, _size and HashSize against their arrays).
// Anything else "strays": ReadDataStorage then reads the general way, which gives the result, or the
// error with its offset.
#include "core/save/graph/SaveRecords.h"
#include "platform/io/nrbf/Wire.h"

#include <algorithm>

namespace Core::SaveGraph {

using namespace Engine::Nrbf;

namespace {

struct Strays {};  // thrown inside the reader, caught at its entry

// A class record as the writer writes it, to be recognised. The bytes are made when a record of the class
// is first met: most streams hold a few of the classes a schema brings.
struct Image {
    const ClassInfo* info = nullptr;
    size_t enumIndex = 0;           // of the enum that brings the class, for those classes
    bool dateTimeDeclared = false;  // the string pair's record when its first value is a DateTime
    RecordType code{};              // of its full record
    bool made = false;
    std::vector<uint8_t> metadata;  // empty when the general reader would refuse one of its names
};

struct EnumImages {
    Image value, wallet, dictionary, emptyDictionary, pair, comparer;
    std::vector<uint8_t> pairName;  // the pairs array's element type, as a LengthPrefixedString, once made
};

class DirectReader {
public:
    DirectReader(std::span<const uint8_t> bytes, const SaveSchema& schema, const ReaderSettings& settings)
        : _in(bytes), _layouts(schema), _settings(settings) {}

    std::optional<StoredDataStorage> Run() {
        try {
            return Stream();
        } catch (const Strays&) {
        } catch (const NrbfError&) {  // the stream breaks off, or a value is malformed
        }
        return std::nullopt;
    }

private:
    using Expect = SaveObject;

    // An object a reference waits for. target: the container (or enum, for an enum comparer); entry: the
    // DataSaver entry a boxed enum is the value of.
    struct Pending {
        int32_t id;
        Expect what;
        size_t target;
        size_t entry;
    };

    struct Container {
        std::shared_ptr<StoredDataSaver> saver;
        std::shared_ptr<StoredWallet> wallet;
        size_t enumIndex = 0;
        int32_t hashSize = 0;
    };

    struct StringRecord {
        int32_t id;
        uint32_t offset, size;  // of its UTF-8 in the input, which is below 4 GiB
    };

    struct Metadata {
        int32_t id;
        const Image* image;
    };

    static constexpr size_t None = SIZE_MAX;
    static constexpr size_t MaxMetadata = 4096;   // class records; the writer's streams have a few per container
    static constexpr size_t MinPairBytes = 15;    // ClassWithId, a key reference, a null value

    [[noreturn]] static void Stray() { throw Strays{}; }

    StoredDataStorage Stream() {
        if (Record() != static_cast<uint8_t>(RecordType::SerializedStreamHeader)) Stray();
        const int32_t root = _in.I32("header RootId");
        _in.I32("header HeaderId");
        const int32_t major = _in.I32("header MajorVersion");
        const int32_t minor = _in.I32("header MinorVersion");
        if (major != 1 || minor != 0 || root <= 0) Stray();
        Await(root, Expect::Storage, 0);
        for (;;) {
            const uint8_t code = Record();
            if (code == static_cast<uint8_t>(RecordType::MessageEnd)) break;
            if (code == static_cast<uint8_t>(RecordType::BinaryLibrary)) {
                Library();
                continue;
            }
            if (_next == _pending.size()) Stray();  // no reference waits for this record
            TopLevel(code, _pending[_next]);
            ++_next;
        }
        if (_next != _pending.size()) Stray();
        return Result();
    }

    uint8_t Record() {
        const uint8_t code = _in.U8("record type");
        if (++_records > _settings.maxRecords) Stray();
        return code;
    }

    void CountObject() {
        if (++_objects > _settings.maxObjects) Stray();
    }

    void CountElements(int32_t length) {
        if (length < 0 || static_cast<size_t>(length) > _settings.maxTotalElements - _elements) Stray();
        _elements += static_cast<size_t>(length);
    }

    // The id of a top-level record: the object the earliest unanswered reference waits for.
    void TopLevelId() {
        if (_in.I32("ObjectId") != _pending[_next].id) Stray();
        CountObject();
    }

    int32_t InlineId() {
        const int32_t id = _in.I32("ObjectId");
        const int64_t distance = id < 0 ? -int64_t{id} : int64_t{id};
        if (id == 0 || distance <= _farthest) Stray();
        _farthest = distance;
        CountObject();
        return id;
    }

    int32_t ReferenceId() {
        const int32_t id = _in.I32("MemberReference IdRef");
        if (id <= 0) Stray();
        return id;
    }

    bool IsNew(int32_t id) const { return id > _farthest; }

    void Await(int32_t id, Expect what, size_t target, size_t entry = 0) {
        _farthest = id;
        _pending.push_back({id, what, target, entry});
    }

    const Pending& Awaited(int32_t id) const {
        const auto it = std::lower_bound(_pending.begin(), _pending.end(), id,
                                         [](const Pending& p, int32_t wanted) { return p.id < wanted; });
        if (it == _pending.end() || it->id != id) Stray();
        return *it;
    }

    // A slot holding a reference to an object no reference named before.
    void NewObject(Expect what, size_t target) {
        if (Record() != static_cast<uint8_t>(RecordType::MemberReference)) Stray();
        const int32_t id = ReferenceId();
        if (!IsNew(id)) Stray();
        Await(id, what, target);
    }

    // A dictionary's Comparer: new, or the one an earlier dictionary of the same key type refers to.
    void Comparer(Expect what, size_t target) {
        if (Record() != static_cast<uint8_t>(RecordType::MemberReference)) Stray();
        const int32_t id = ReferenceId();
        if (IsNew(id)) return Await(id, what, target);
        const Pending& known = Awaited(id);
        if (known.what != what || known.target != target) Stray();
    }

    void Library() {
        if (_libraryRead) Stray();  // the writer writes the game's library only
        const int32_t id = _in.I32("BinaryLibrary LibraryId");
        if (_in.Lps(_settings.maxNameBytes, "library name") != _layouts.gameAssembly) Stray();
        _libraryRead = true;
        _library = id;
        Images();
    }

    static Image ImageOf(const std::shared_ptr<const ClassInfo>& info, size_t enumIndex = 0, bool dateTimeDeclared = false) {
        return {info.get(), enumIndex, dateTimeDeclared,
                info->IsSystem() ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes,
                false, {}};
    }

    void Images() {
        _dataStorage = ImageOf(_layouts.dataStorage);
        _list = ImageOf(_layouts.list);
        _dataSaver = ImageOf(_layouts.dataSaver);
        _stringDictionary = ImageOf(_layouts.stringDictionary);
        _emptyStringDictionary = ImageOf(_layouts.emptyStringDictionary);
        _stringComparer = ImageOf(_layouts.stringComparer);
        _stringPair = ImageOf(_layouts.stringPair);
        _dateTimePair = ImageOf(_layouts.stringPair, 0, true);
        _enums.reserve(_layouts.enums.size());
        for (size_t e = 0; e < _layouts.enums.size(); ++e) {
            const EnumLayouts& layouts = _layouts.enums[e];
            _enums.push_back({ImageOf(layouts.value, e), ImageOf(layouts.wallet, e), ImageOf(layouts.dictionary, e),
                              ImageOf(layouts.emptyDictionary, e), ImageOf(layouts.pair, e), ImageOf(layouts.comparer, e),
                              {}});
        }
        _containerImages = {&_dataSaver};
        for (EnumImages& images : _enums) {
            _containerImages.push_back(&images.wallet);
            _enumValueImages.push_back(&images.value);
        }
    }

    const std::vector<uint8_t>& ImageBytes(Image& image) {
        if (!image.made) {
            const Declaration declared = image.dateTimeDeclared ? DateTimePairDeclaration(*image.info) : Declaration{};
            if (NamesReadable(*image.info, declared, _settings.maxNameBytes))
                image.metadata = ClassMetadata(*image.info, _library, declared);
            image.made = true;
        }
        return image.metadata;
    }

    // The class of a record whose code has been read and whose id the caller has checked: one of the
    // candidates, written in full or as ClassWithId.
    const Image& ClassOf(uint8_t code, int32_t id, std::initializer_list<Image*> candidates) {
        return ClassOf(code, id, std::span<Image* const>(candidates.begin(), candidates.size()));
    }

    const Image& ClassOf(uint8_t code, int32_t id, std::span<Image* const> candidates) {
        if (!_libraryRead) Stray();  // every record the writer writes comes after the game's library
        if (code == static_cast<uint8_t>(RecordType::ClassWithId)) {
            const Image& image = MetadataOf(_in.I32("ClassWithId MetadataId"));
            for (const Image* candidate : candidates)
                if (candidate->info == image.info) return image;
            Stray();
        }
        for (Image* candidate : candidates) {
            if (static_cast<uint8_t>(candidate->code) != code) continue;
            const std::vector<uint8_t>& metadata = ImageBytes(*candidate);
            if (metadata.empty() || !_in.Follows(metadata)) continue;
            _in.Skip(metadata.size(), "class metadata");
            if (_metadata.size() == MaxMetadata) Stray();
            _metadata.push_back({id, candidate});
            return *candidate;
        }
        Stray();
    }

    const Image& MetadataOf(int32_t id) {
        if (_lastMetadata < _metadata.size() && _metadata[_lastMetadata].id == id) return *_metadata[_lastMetadata].image;
        for (size_t i = _metadata.size(); i-- > 0;) {
            if (_metadata[i].id == id) {
                _lastMetadata = i;
                return *_metadata[i].image;
            }
        }
        Stray();
    }

    void TopLevel(uint8_t code, Pending pending) {
        switch (pending.what) {
            case Expect::Storage:
                TopLevelId();
                ClassOf(code, pending.id, {&_dataStorage});
                return NewObject(Expect::List, 0);
            case Expect::List:
                TopLevelId();
                ClassOf(code, pending.id, {&_list});
                NewObject(Expect::Items, 0);
                _size = _in.I32("List _size");
                _version = _in.I32("List _version");
                return;
            case Expect::Items: return Items(code);
            case Expect::Container: return ContainerRecord(code, pending);
            case Expect::SaverDictionary: return SaverDictionary(code, pending);
            case Expect::WalletDictionary: return WalletDictionary(code, pending);
            case Expect::StringComparer:
                TopLevelId();
                ClassOf(code, pending.id, {&_stringComparer});
                return;
            case Expect::EnumComparer:
                TopLevelId();
                ClassOf(code, pending.id, {&_enums[pending.target].comparer});
                return;
            case Expect::SaverPairs: return SaverPairs(code, pending);
            case Expect::WalletPairs: return WalletPairs(code, pending);
            case Expect::BoxedEnum: return BoxedEnum(code, pending);
        }
    }

    void Items(uint8_t code) {
        if (code != static_cast<uint8_t>(RecordType::ArraySingleObject)) Stray();
        TopLevelId();
        const int32_t length = _in.I32("array length");
        CountElements(length);
        if (_size < 0 || _size > length) Stray();
        _capacity = length;
        _items.reserve(std::min(static_cast<size_t>(_size), _in.Remaining()));
        for (int64_t i = 0; i < length;) {
            int64_t nulls = 0;
            switch (static_cast<RecordType>(Record())) {
                case RecordType::ObjectNull: nulls = 1; break;
                case RecordType::ObjectNullMultiple256: nulls = _in.U8("null count"); break;
                case RecordType::ObjectNullMultiple: nulls = _in.I32("null count"); break;
                case RecordType::MemberReference:
                    if (i >= _size) Stray();  // the spare capacity past _size holds nulls
                    _items.push_back(ContainerReference());
                    ++i;
                    continue;
                default: Stray();
            }
            if (nulls < 1 || nulls > length - i) Stray();
            const int64_t listed = std::clamp<int64_t>(_size - i, 0, nulls);
            _items.insert(_items.end(), static_cast<size_t>(listed), None);
            i += nulls;
        }
    }

    size_t ContainerReference() {
        const int32_t id = ReferenceId();
        if (IsNew(id)) {
            Await(id, Expect::Container, _containers.size());
            _containers.emplace_back();
            return _containers.size() - 1;
        }
        const Pending& known = Awaited(id);  // a container listed again
        if (known.what != Expect::Container) Stray();
        return known.target;
    }

    void ContainerRecord(uint8_t code, const Pending& pending) {
        TopLevelId();
        const Image& image = ClassOf(code, pending.id, _containerImages);
        Container& c = _containers[pending.target];
        if (image.info == _layouts.dataSaver.get()) {
            c.saver = std::make_shared<StoredDataSaver>();
            return NewObject(Expect::SaverDictionary, pending.target);
        }
        c.wallet = std::make_shared<StoredWallet>();
        c.wallet->currencyType = _layouts.enums[image.enumIndex].type->fullName;
        c.enumIndex = image.enumIndex;
        NewObject(Expect::WalletDictionary, pending.target);
    }

    // Version, Comparer, HashSize and, in the layout with pairs, KeyValuePairs.
    DictionaryLayout DictionaryMembers(const Image& full, const Image& image, Expect comparer, size_t comparerTarget,
                                       Expect pairs, size_t container) {
        const int32_t version = _in.I32("Dictionary Version");
        Comparer(comparer, comparerTarget);
        const int32_t hashSize = _in.I32("Dictionary HashSize");
        const bool withPairs = image.info == full.info;
        if (hashSize < 0 || (!withPairs && hashSize != 0)) Stray();
        if (withPairs) NewObject(pairs, container);
        _containers[container].hashSize = hashSize;
        return {version, hashSize};
    }

    void SaverDictionary(uint8_t code, const Pending& pending) {
        TopLevelId();
        const Image& image = ClassOf(code, pending.id, {&_stringDictionary, &_emptyStringDictionary});
        _containers[pending.target].saver->layout = DictionaryMembers(
            _stringDictionary, image, Expect::StringComparer, 0, Expect::SaverPairs, pending.target);
    }

    void WalletDictionary(uint8_t code, const Pending& pending) {
        TopLevelId();
        const size_t e = _containers[pending.target].enumIndex;
        const Image& image = ClassOf(code, pending.id, {&_enums[e].dictionary, &_enums[e].emptyDictionary});
        _containers[pending.target].wallet->layout =
            DictionaryMembers(_enums[e].dictionary, image, Expect::EnumComparer, e, Expect::WalletPairs, pending.target);
    }

    // A BinaryArray of pairs: single dimension, zero-based, of the pair struct. Returns its length.
    int32_t PairsArray(uint8_t code, Image& pair, std::vector<uint8_t>& pairName, int32_t hashSize) {
        if (code != static_cast<uint8_t>(RecordType::BinaryArray)) Stray();
        TopLevelId();
        if (_in.U8("BinaryArray type") != static_cast<uint8_t>(ArrayShape::Single) || _in.I32("BinaryArray rank") != 1)
            Stray();
        const int32_t length = _in.I32("BinaryArray length");
        CountElements(length);
        if (pairName.empty()) {
            ByteWriter name;
            name.Lps(pair.info->typeName);
            pairName = name.Take();
        }
        if (_in.U8("BinaryArray element type") != static_cast<uint8_t>(BinaryType::SystemClass) ||
            ImageBytes(pair).empty() || !_in.Follows(pairName))
            Stray();
        _in.Skip(pairName.size(), "element type name");
        if (hashSize == 0 && length > 0) Stray();
        return length;
    }

    void SaverPairs(uint8_t code, const Pending& pending) {
        Container& c = _containers[pending.target];
        const int32_t length = PairsArray(code, _stringPair, _stringPairName, c.hashSize);
        std::vector<SaverEntries::value_type> entries;
        entries.reserve(std::min(static_cast<size_t>(length), _in.Remaining() / MinPairBytes));
        _strings.reserve(_strings.size() + entries.capacity());
        for (int32_t i = 0; i < length; ++i) {
            const uint8_t pairCode = Record();
            ClassOf(pairCode, InlineId(), {&_stringPair, &_dateTimePair});
            std::string key = Key();
            entries.emplace_back(std::move(key), PairValue(pending.target, static_cast<size_t>(i)));
        }
        // Indexed once all are read: faster than one by one (SaverEntries.cpp).
        c.saver->entries = SaverEntries(std::move(entries));
        if (c.saver->entries.DuplicateKey() != nullptr) Stray();
    }

    void WalletPairs(uint8_t code, const Pending& pending) {
        Container& c = _containers[pending.target];
        EnumImages& images = _enums[c.enumIndex];
        const int32_t length = PairsArray(code, images.pair, images.pairName, c.hashSize);
        auto& entries = c.wallet->entries;
        entries.reserve(std::min(static_cast<size_t>(length), _in.Remaining() / MinPairBytes));
        for (int32_t i = 0; i < length; ++i) {
            const uint8_t pairCode = Record();
            ClassOf(pairCode, InlineId(), {&images.pair});
            const uint8_t keyCode = Record();  // the key, nested
            ClassOf(keyCode, InlineId(), {&images.value});
            const int64_t currency = EnumNumberOf(c.enumIndex);
            entries.push_back({currency, _in.Fixed<float>("Single")});
        }
        if (RepeatedCurrency(entries)) Stray();
    }

    void BoxedEnum(uint8_t code, const Pending& pending) {
        TopLevelId();
        const Image& image = ClassOf(code, pending.id, _enumValueImages);
        const int64_t number = EnumNumberOf(image.enumIndex);
        _containers[pending.target].saver->entries.SetValue(
            pending.entry, EnumValue{_layouts.enums[image.enumIndex].type->fullName, number});
    }

    // value__ of an enum, in its underlying type; a defined value when the schema lists them.
    int64_t EnumNumberOf(size_t enumIndex) {
        const SaveEnumType& type = *_layouts.enums[enumIndex].type;
        const auto number = EnumNumber(_in.Primitive(type.underlying, _settings.maxStringBytes));
        const auto& defined = type.definedValues;
        if (!number || (!defined.empty() && std::find(defined.begin(), defined.end(), *number) == defined.end()))
            Stray();
        return *number;
    }

    std::string Key() {
        const uint8_t code = Record();
        if (code == static_cast<uint8_t>(RecordType::BinaryObjectString)) return NewString();
        if (code == static_cast<uint8_t>(RecordType::MemberReference)) return KnownString(ReferenceId());
        Stray();
    }

    // A pair's value. A reference to a new object is a boxed enum, which follows at the top level and
    // then replaces the null stored for now.
    SaveValue PairValue(size_t container, size_t entry) {
        switch (static_cast<RecordType>(Record())) {
            case RecordType::ObjectNull: return std::monostate{};
            case RecordType::BinaryObjectString: return NewString();
            case RecordType::MemberPrimitiveTyped: {
                const uint8_t type = _in.U8("MemberPrimitiveTyped type");
                if (!IsPrimitiveCode(type)) Stray();
                return _in.PrimitiveAs<SaveValue>(static_cast<PrimitiveType>(type), _settings.maxStringBytes);
            }
            case RecordType::MemberReference: {
                const int32_t id = ReferenceId();
                if (!IsNew(id)) return KnownString(id);
                Await(id, Expect::BoxedEnum, container, entry);
                return std::monostate{};
            }
            default: Stray();
        }
    }

    std::string NewString() {
        const int32_t id = InlineId();
        if (id < 0) Stray();
        std::string text = _in.Lps(_settings.maxStringBytes, "string");
        _strings.push_back({id, static_cast<uint32_t>(_in.Offset() - text.size()), static_cast<uint32_t>(text.size())});
        return text;
    }

    std::string KnownString(int32_t id) const {
        const auto it = std::lower_bound(_strings.begin(), _strings.end(), id,
                                         [](const StringRecord& s, int32_t wanted) { return s.id < wanted; });
        if (it == _strings.end() || it->id != id) Stray();
        return std::string(reinterpret_cast<const char*>(_in.Data() + it->offset), it->size);
    }

    StoredDataStorage Result() {
        StoredDataStorage storage;
        storage.layout = ListLayout{_capacity, _version};
        storage.containers.reserve(_items.size());
        for (const size_t index : _items) {
            if (index == None) storage.containers.emplace_back(std::monostate{});
            else if (_containers[index].saver) storage.containers.emplace_back(_containers[index].saver);
            else storage.containers.emplace_back(_containers[index].wallet);
        }
        return storage;
    }

    ByteReader _in;
    SaveLayouts _layouts;
    const ReaderSettings& _settings;

    bool _libraryRead = false;
    Image _dataStorage, _list, _dataSaver, _stringDictionary, _emptyStringDictionary, _stringComparer, _stringPair,
        _dateTimePair;
    int32_t _library = 0;
    std::vector<uint8_t> _stringPairName;
    std::vector<EnumImages> _enums;  // as _layouts.enums
    std::vector<Image*> _containerImages, _enumValueImages;

    size_t _records = 0, _objects = 0, _elements = 0;
    int64_t _farthest = 0;          // the id furthest from 0 met so far
    std::vector<Pending> _pending;  // in the order of their ids, which is the order their records follow in
    size_t _next = 0;               // the first pending object whose record has not come yet
    std::vector<StringRecord> _strings;  // in the order of their ids
    std::vector<Metadata> _metadata;
    size_t _lastMetadata = 0;

    int32_t _size = 0, _version = 0, _capacity = 0;
    std::vector<size_t> _items;  // per listed container: its index in _containers, or None for null
    std::vector<Container> _containers;
};

}  // namespace

std::optional<StoredDataStorage> ReadDataStorageDirect(std::span<const uint8_t> bytes, const SaveSchema& schema,
                                                       const ReaderSettings& settings) {
    // Streams the general reader refuses by size or for its settings, and a game library without a name,
    // are left to it (as are inputs of 4 GiB, far above any save file).
    if (bytes.size() > settings.maxInputBytes || bytes.size() >= UINT32_MAX || settings.maxDepth < 3 ||
        settings.maxMembers < 4 || schema.Settings().gameAssembly.empty())
        return std::nullopt;
    return DirectReader(bytes, schema, settings).Run();
}

StoredDataStorage ReadDataStorage(std::span<const uint8_t> bytes, const SaveSchema& schema,
                                  const ReaderSettings& settings) {
    if (auto storage = ReadDataStorageDirect(bytes, schema, settings)) return std::move(*storage);
    const ReadResult result = Read(bytes, settings);
    return DecodeDataStorage(result.graph, schema);
}

}  // namespace Core::SaveGraph
