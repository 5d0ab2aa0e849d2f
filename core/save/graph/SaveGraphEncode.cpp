// Typed save graph -> value model, laid out as the .NET collections serialise themselves. Writing the
// graph gives what WriteDataStorage writes straight from the typed graph (SaveStreamWrite.cpp).
#include "core/save/graph/SaveLayouts.h"

#include <fmt/format.h>

#include <map>
#include <unordered_map>
#include <unordered_set>

namespace Core::SaveGraph {

using namespace Engine::Nrbf;

namespace {

// Turns a stored save into a graph of class, array and string nodes. Storage builds the root and
// its list, Container picks the builder for each listed object, and Saver and Wallet build a node,
// its dictionary and one pair node per entry, with Dictionary filling what both kinds have in
// common. Pointers to nodes are held across later additions, so the graph must not move them as it
// grows. Cached pointers decide which nodes are shared: containers, comparers and, if the schema
// asks, equal strings. Storage gives the graph away, so an encoder serves one call.
class Encoder {
public:
    explicit Encoder(const SaveSchema& schema) : _layouts(schema), _shareStrings(schema.Settings().shareEqualStrings) {}

    Graph Storage(const StoredDataStorage& storage) {
        size_t entries = 0;
        for (const StoredContainer& container : storage.containers) {
            if (const auto* saver = std::get_if<std::shared_ptr<StoredDataSaver>>(&container))
                entries += *saver != nullptr ? (*saver)->entries.size() : 0;
            if (const auto* wallet = std::get_if<std::shared_ptr<StoredWallet>>(&container))
                entries += *wallet != nullptr ? (*wallet)->entries.size() : 0;
        }
        // A key and at most one string value per entry can need a node, so 100 entries reserve 200
        // slots. A container listed twice is counted twice, which costs only spare room.
        _strings.reserve(2 * entries);
        ClassNode& root = _graph.AddClass(_layouts.dataStorage);
        ClassNode& list = _graph.AddClass(_layouts.list);
        *root.Member(Members::Containers) = Value::Ref(&list);

        const auto count = static_cast<int32_t>(storage.containers.size());
        // With no stored layout the counters are those of a list filled by one Add per container:
        // 5 containers give capacity 8 and version 5. A stored layout is used as it is, provided
        // its capacity holds them all.
        const ListLayout layout = storage.layout.value_or(ListLayout{ListCapacityAfterAdds(count), count});
        if (layout.capacity < count)
            throw NrbfWriteError(fmt::format("List capacity {} is below its {} containers", layout.capacity, count));
        // A list that never grew shares the runtime's one empty array.
        ArrayNode& items = layout.capacity == 0 ? EmptyItems() : _graph.AddArray(MemberType::Object(), layout.capacity);
        // The array is as long as the capacity, not the count. With 5 containers and capacity 8
        // the last three slots keep what AddArray put there, and _size tells a reader where the
        // list ends.
        for (int32_t i = 0; i < count; ++i) items.elements[i] = Container(storage.containers[i]);
        *list.Member(Members::Items) = Value::Ref(&items);
        *list.Member(Members::Size) = Value::Of(count);
        *list.Member(Members::ListVersion) = Value::Of(layout.version);

        _graph.root = &root;
        return std::move(_graph);
    }

private:
    ArrayNode& EmptyItems() {
        if (_emptyItems == nullptr) _emptyItems = &_graph.AddArray(MemberType::Object(), 0);
        return *_emptyItems;
    }

    Value Container(const StoredContainer& container) {
        if (const auto* saver = std::get_if<std::shared_ptr<StoredDataSaver>>(&container)) {
            if (*saver == nullptr) return Value::Null();
            return Shared(saver->get(), [&] { return Saver(**saver); });
        }
        if (const auto* wallet = std::get_if<std::shared_ptr<StoredWallet>>(&container)) {
            if (*wallet == nullptr) return Value::Null();
            return Shared(wallet->get(), [&] { return Wallet(**wallet); });
        }
        return Value::Null();
    }

    // One node per container object, however often it is listed.
    template <typename Build>
    Value Shared(const void* container, Build build) {
        // The key is the object's address, which stays unique because the storage holds its
        // containers for the whole call. Null pointers are turned away in Container before they
        // get here.
        const auto known = _containers.find(container);
        if (known != _containers.end()) return Value::Ref(known->second);
        ClassNode* node = build();
        _containers.emplace(container, node);
        return Value::Ref(node);
    }


    // Fills a dictionary's counters and comparer; returns its pairs array, or null when it has none.
    ArrayNode* Dictionary(ClassNode& dictionary, const DictionaryLayout& layout, ClassNode& comparer,
                          const ClassInfo& pair, size_t count) {
        *dictionary.Member(Members::Version) = Value::Of(layout.version);
        *dictionary.Member(Members::Comparer) = Value::Ref(&comparer);
        *dictionary.Member(Members::HashSize) = Value::Of(layout.hashSize);
        // With no buckets the caller has chosen the class layout that lacks KeyValuePairs, so
        // there is no such member to fill.
        if (layout.hashSize == 0) return nullptr;
        // The length is the number of entries, not HashSize: 10 entries under HashSize 17 give an
        // array of 10, and a dictionary with buckets but no entries gives one of length 0.
        ArrayNode& pairs = _graph.AddArray(MemberType::SystemClass(pair.typeName), count);
        *dictionary.Member(Members::KeyValuePairs) = Value::Ref(&pairs);
        return &pairs;
    }

    ClassNode* Saver(const StoredDataSaver& saver) {
        // DictionaryLayoutFor throws if entries exist without buckets, so a null pairs array below
        // means there are no entries, and skipping the loop loses nothing.
        const DictionaryLayout layout = DictionaryLayoutFor(saver.layout, saver.entries.size(), "a DataSaver");
        ClassNode& node = _graph.AddClass(_layouts.dataSaver);
        ClassNode& dictionary =
            _graph.AddClass(layout.hashSize > 0 ? _layouts.stringDictionary : _layouts.emptyStringDictionary);
        *node.Member(Members::Data) = Value::Ref(&dictionary);
        if (_stringComparer == nullptr) _stringComparer = &_graph.AddClass(_layouts.stringComparer);
        ArrayNode* pairs = Dictionary(dictionary, layout, *_stringComparer, *_layouts.stringPair, saver.entries.size());
        // A .NET dictionary can't hold a key twice, so the entries are checked before a pair is
        // built.
        if (const std::string* key = pairs != nullptr ? saver.entries.DuplicateKey() : nullptr)
            throw NrbfWriteError(fmt::format("the DataSaver key '{}' occurs twice", *key));
        for (size_t i = 0; pairs != nullptr && i < saver.entries.size(); ++i) {
            const auto& [key, value] = saver.entries[i];
            ClassNode& pair = _graph.AddClass(_layouts.stringPair, true);
            *pair.Member(Members::Key) = Value::Ref(&String(key));
            *pair.Member(Members::PairValue) = Boxed(value);
            pairs->elements[i] = Value::Ref(&pair);
        }
        return &node;
    }

    ClassNode* Wallet(const StoredWallet& wallet) {
        const EnumLayouts* key = _layouts.ForEnum(wallet.currencyType);
        if (key == nullptr)
            throw NrbfWriteError(fmt::format("the wallet's currency type '{}' is not registered", wallet.currencyType));
        const DictionaryLayout layout = DictionaryLayoutFor(wallet.layout, wallet.entries.size(), "a wallet");
        ClassNode& node = _graph.AddClass(key->wallet);
        ClassNode& dictionary = _graph.AddClass(layout.hashSize > 0 ? key->dictionary : key->emptyDictionary);
        *node.Member(Members::Wallet) = Value::Ref(&dictionary);
        // operator[] adds a null slot for an enum type met for the first time, and the reference
        // lets the next line fill it. Wallets of the same currency type then share the comparer.
        ClassNode*& comparer = _enumComparers[key];
        if (comparer == nullptr) comparer = &_graph.AddClass(key->comparer);
        ArrayNode* pairs = Dictionary(dictionary, layout, *comparer, *key->pair, wallet.entries.size());
        // The test is on the optional, not on the number in it, so a repeated currency 0 is
        // reported too.
        if (const auto twice = pairs != nullptr ? RepeatedCurrency(wallet.entries) : std::nullopt)
            throw NrbfWriteError(fmt::format("the wallet currency {} occurs twice", *twice));
        for (size_t i = 0; pairs != nullptr && i < wallet.entries.size(); ++i) {
            const WalletEntry& entry = wallet.entries[i];
            ClassNode& pair = _graph.AddClass(key->pair, true);
            *pair.Member(Members::Key) = Value::Ref(&Enum(*key, entry.currency));
            *pair.Member(Members::PairValue) = Value::Of(entry.amount);
            pairs->elements[i] = Value::Ref(&pair);
        }
        return &node;
    }

    // Every boxing is an object of its own; in a typed slot the writer nests it instead.
    ClassNode& Enum(const EnumLayouts& layouts, int64_t number) {
        // Checked before the node is made: 300 under a Byte enum has no underlying value and
        // throws, where a plain cast would store 44.
        const auto underlying = EnumUnderlyingValue(layouts.type->underlying, number);
        if (!underlying)
            throw NrbfWriteError(fmt::format("{} does not fit '{}' ({})", number, layouts.type->fullName,
                                             ToString(layouts.type->underlying)));
        ClassNode& node = _graph.AddClass(layouts.value, true);
        *node.Member(Members::EnumValue) = Value::Of(*underlying);
        return node;
    }

    StringNode& String(const std::string& text) {
        // Without sharing, each use gets a node of its own, even for equal text. With it, keys and
        // string values draw on the same map, so a value equal to some key refers to the same
        // node.
        if (!_shareStrings) return _graph.AddString(text);
        const auto known = _strings.find(text);
        if (known != _strings.end()) return *known->second;
        StringNode& node = _graph.AddString(text);
        _strings.emplace(node.value, &node);  // keyed by the node's own copy, which lives as long as the graph
        return node;
    }

    Value Boxed(const SaveValue& value) {
        return std::visit(
            [this](const auto& v) -> Value {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    return Value::Null();
                } else if constexpr (std::is_same_v<T, std::string>) {
                    return Value::Ref(&String(v));
                } else if constexpr (std::is_same_v<T, EnumValue>) {
                    const EnumLayouts* layouts = _layouts.ForEnum(v.typeName);
                    if (layouts == nullptr)
                        throw NrbfWriteError(fmt::format("the enum type '{}' is not registered", v.typeName));
                    return Value::Ref(&Enum(*layouts, v.value));
                } else {
                    return Value::Of(PrimitiveValue(std::in_place_type<T>, v));
                }
            },
            value);
    }

    SaveLayouts _layouts;
    bool _shareStrings;
    Graph _graph;
    ArrayNode* _emptyItems = nullptr;
    ClassNode* _stringComparer = nullptr;
    std::map<const EnumLayouts*, ClassNode*> _enumComparers;
    std::map<const void*, ClassNode*> _containers;
    // The game's own strings, not input from outside, so a plain hash map is safe here.
    std::unordered_map<std::string_view, StringNode*> _strings;
};

}  // namespace

Graph EncodeDataStorage(const StoredDataStorage& storage, const SaveSchema& schema) {
    return Encoder(schema).Storage(storage);
}

}  // namespace Core::SaveGraph
