// Value model -> typed save graph, through the allow-list of SaveLayouts.
//
// The schema is fixed and shallow (storage -> list -> containers -> dictionary -> pairs -> values), so
// the walk needs no recursion and cannot loop on a cyclic graph: every step expects a specific type, and
// a reference back to an earlier object is not of the type expected there.
#include "core/save/graph/SaveLayouts.h"
#include "platform/io/nrbf/TypeName.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>

namespace Core::SaveGraph {

using namespace Engine::Nrbf;

namespace {

// Walks one graph from the root down: Storage takes the list, Container picks saver or wallet, and
// Saver and Wallet turn dictionary pairs into entries. The memo maps are keyed by addresses inside
// the graph and the layouts, so an instance serves one graph, which must outlive it.
class Decoder {
public:
    explicit Decoder(const SaveSchema& schema) : _layouts(schema) {}

    // The root and the list are checked before their members are dereferenced. An _items array of
    // length 4 with _size 3 gives three containers and a stored capacity of 4.
    StoredDataStorage Storage(const Graph& graph) {
        // With no node to point at, the error carries offset 0.
        if (graph.root == nullptr) throw NrbfSchemaError(0, "the stream has no root object");
        const ClassNode& root = Expect(*graph.root, *_layouts.dataStorage, "the root");
        const ClassNode& list = ExpectClass(*root.Member(Members::Containers), root, *_layouts.list, "containers");
        const ArrayNode& items = ExpectObjectArray(*list.Member(Members::Items), list);
        const int32_t size = PrimitiveOf<int32_t>(list, Members::Size);
        // The sign is tested first, because a negative _size cast to size_t would become a huge
        // number. Past this check the loop below cannot index beyond _items.
        if (size < 0 || static_cast<size_t>(size) > items.elements.size())
            Fail(list, "List _size {} outside 0..{} (the length of _items)", size, items.elements.size());

        StoredDataStorage storage;
        storage.layout =
            ListLayout{static_cast<int32_t>(items.elements.size()), PrimitiveOf<int32_t>(list, Members::ListVersion)};
        // Slots from _size on are spare capacity.
        for (int32_t i = 0; i < size; ++i) storage.containers.push_back(Container(items.elements[i], items, i));
        return storage;
    }

private:
    // Throws with the offset of the given node, so callers pass the closest record they have.
    // Since it never returns, the code after a failed check can use the checked pointer without an
    // else branch.
    template <typename... Args>
    [[noreturn]] void Fail(const Node& at, fmt::format_string<Args...> f, Args&&... args) const {
        throw NrbfSchemaError(at.offset, fmt::format(f, std::forward<Args>(args)...));
    }

    static std::string Label(const ClassInfo& info) {
        return info.IsSystem() ? fmt::format("'{}'", info.typeName)
                               : fmt::format("'{}' of '{}'", info.typeName, info.library);
    }

    // True when the stream's class is the expected one up to member order. Type names compare in their
    // canonical form (core library spelled one way); libraries compare exactly. A DataSaver pair's value
    // may be declared Object or one of the classes the formatter declares it with (SaveLayouts); its
    // value is checked by what it holds, whatever the declaration.
    bool Matches(const ClassInfo& actual, const ClassInfo& expected, const std::vector<std::string>* comparers) {
        // The result is remembered per pair of class descriptions, so entries sharing one
        // description are compared once. The comparer list is not part of the key: a given
        // expected layout must therefore come with the same list on each call.
        const auto key = std::make_pair(&actual, &expected);
        if (const auto memo = _matches.find(key); memo != _matches.end()) return memo->second;
        // Member counts must be equal and every expected name must be found below, which together
        // rule out extra members while leaving their order free.
        bool ok = actual.hasMemberTypes && actual.library == expected.library &&
                  Canonical(actual.typeName) == expected.typeName && actual.members.size() == expected.members.size();
        for (size_t i = 0; ok && i < expected.members.size(); ++i) {
            const MemberInfo& want = expected.members[i];
            const auto index = actual.IndexOf(want.name);
            if (!index) {
                ok = false;
                break;
            }
            const MemberType& have = actual.members[*index].type;
            // The layout is recognised by its address, so the looser rule applies to DataSaver
            // pairs alone. The continue matters: the ordinary comparison below would reject a
            // SystemClass declaration where Object is expected. A member declared Object skips
            // this branch and is compared normally.
            if (&expected == _layouts.stringPair.get() && want.type.kind == BinaryType::Object &&
                have.kind == BinaryType::SystemClass) {
                const auto& classes = _layouts.stringPairValueClasses;
                ok = std::find(classes.begin(), classes.end(), Canonical(have.typeName)) != classes.end();
                continue;
            }
            ok = have.kind == want.type.kind && have.primitive == want.type.primitive &&
                 have.library == want.type.library;
            // Kind and library alone do not identify a class, so the name is compared too. A
            // dictionary's Comparer member may name any class in the list; other members need the
            // exact expected name.
            if (ok && (have.kind == BinaryType::SystemClass || have.kind == BinaryType::Class)) {
                const std::string name = Canonical(have.typeName);
                ok = want.name == Members::Comparer && comparers != nullptr
                         ? std::find(comparers->begin(), comparers->end(), name) != comparers->end()
                         : name == want.type.typeName;
            }
        }
        _matches.emplace(key, ok);
        return ok;
    }

    // Remembers the canonical spelling of each name, since the same few type names recur
    // throughout a graph. A name without a canonical form is stored as an empty string, so it is
    // not parsed again either.
    std::string Canonical(const std::string& name) {
        const auto memo = _canonical.find(name);
        if (memo != _canonical.end()) return memo->second;
        std::string result = CanonicalTypeName(name).value_or(std::string());
        _canonical.emplace(name, result);
        return result;
    }

    // The kind is tested before the static_cast, which is valid only for class nodes. Once this
    // returns, the members of the expected layout are known to be present, and callers dereference
    // Member() on the strength of that.
    const ClassNode& Expect(const Node& node, const ClassInfo& expected, const char* role,
                            const std::vector<std::string>* comparers = nullptr) {
        if (node.GetKind() != Node::Kind::Class)
            Fail(node, "{} must be {} but is {}", role, Label(expected),
                 node.GetKind() == Node::Kind::Array ? "an array" : "a string");
        const auto& object = static_cast<const ClassNode&>(node);
        if (!Matches(object.Info(), expected, comparers))
            Fail(node, "{} must be {} with its known members, but is {} with members {}", role, Label(expected),
                 Label(object.Info()), MemberList(object.Info()));
        return object;
    }

    // Null and primitive values have no node of their own, so their error is placed at the owner;
    // anything else goes to Expect and is reported at its own offset.
    const ClassNode& ExpectClass(const Value& value, const Node& owner, const ClassInfo& expected, const char* role,
                                 const std::vector<std::string>* comparers = nullptr) {
        if (value.NodeRef() == nullptr) Fail(owner, "{} must be {} but is {}", role, Label(expected), What(value));
        return Expect(*value.NodeRef(), expected, role, comparers);
    }

    // Builds the member part of an error message; a class record without type information gives,
    // for example, "(_data: untyped)".
    static std::string MemberList(const ClassInfo& info) {
        std::string text = "(";
        for (size_t i = 0; i < info.members.size(); ++i) {
            if (i > 0) text += ", ";
            text += info.members[i].name + ": " + (info.hasMemberTypes ? Describe(info.members[i].type) : "untyped");
        }
        return text + ")";
    }

    // The last answer is reached by elimination, so a new kind of value would need its own test
    // before it.
    static const char* What(const Value& value) {
        if (value.IsNull()) return "null";
        if (value.Primitive() != nullptr) return "a primitive";
        if (value.String() != nullptr) return "a string";
        if (value.Array() != nullptr) return "an array";
        return "a class instance";
    }

    // The layouts declare these members as primitives, so a graph from the reader always has them; a graph
    // built in code might not.
    template <typename T>
    T PrimitiveOf(const ClassNode& owner, std::string_view member) {
        // Member() is dereferenced unchecked, so the owner must already have passed Expect for a
        // layout with this member. The type must be exact: a 64-bit integer is refused where
        // int32_t is asked for, not narrowed.
        const PrimitiveValue* primitive = owner.Member(member)->Primitive();
        if (primitive == nullptr || !std::holds_alternative<T>(*primitive))
            Fail(owner, "member '{}' of '{}' does not hold its declared primitive", member, owner.Info().typeName);
        return std::get<T>(*primitive);
    }

    // The element type must be Object itself; an array of strings fails even though each of its
    // elements could be held as an object.
    const ArrayNode& ExpectObjectArray(const Value& value, const ClassNode& owner) {
        const ArrayNode* array = value.Array();
        if (array == nullptr || !array->IsSimple() || array->elementType.kind != BinaryType::Object)
            Fail(owner, "List _items must be an object[] but is {}", What(value));
        return *array;
    }

    // The pairs array of a dictionary: single-dimension, zero-based, of the pair struct.
    const ArrayNode* Pairs(const ClassNode& dictionary, const ClassInfo& pair, int32_t hashSize) {
        const Value* member = dictionary.Member(Members::KeyValuePairs);
        if (hashSize < 0) Fail(dictionary, "Dictionary HashSize {} is negative", hashSize);
        // A dictionary that never allocated buckets is written without this member, so its absence
        // is valid only with HashSize 0. A HashSize of 3 and no pairs is refused as contradictory.
        if (member == nullptr) {
            if (hashSize != 0) Fail(dictionary, "Dictionary HashSize is {} but KeyValuePairs is missing", hashSize);
            return nullptr;
        }
        const ArrayNode* array = member->Array();
        if (array == nullptr || !array->IsSimple() || array->elementType.kind != BinaryType::SystemClass ||
            Canonical(array->elementType.typeName) != pair.typeName)
            Fail(dictionary, "Dictionary KeyValuePairs must be an array of {} but is {}", Label(pair), What(*member));
        // An empty array with HashSize 0 is accepted; one pair with HashSize 0 is not, as a
        // dictionary without buckets cannot hold it.
        if (hashSize == 0 && !array->elements.empty())
            Fail(dictionary, "Dictionary HashSize is 0 but it holds {} pairs", array->elements.size());
        return array;
    }

    // Checks the dictionary's class (with or without pairs) and returns its pairs and counters.
    std::pair<const ArrayNode*, DictionaryLayout> Dictionary(const Value& value, const ClassNode& owner,
                                                             const ClassInfo& full, const ClassInfo& empty,
                                                             const ClassInfo& pair, const ClassInfo& comparer,
                                                             const std::vector<std::string>& comparers) {
        // The presence of KeyValuePairs chooses which of the two layouts to demand. A value that
        // is no class instance leaves withPairs false and is then refused by ExpectClass.
        const ClassNode* node = value.Class();
        const bool withPairs = node != nullptr && node->Member(Members::KeyValuePairs) != nullptr;
        const ClassNode& dictionary = ExpectClass(value, owner, withPairs ? full : empty, "the dictionary", &comparers);
        const Value& comparerValue = *dictionary.Member(Members::Comparer);
        const ClassNode* comparerNode = comparerValue.Class();
        // Matches has looked only at the declared type of the Comparer member; this checks the
        // object actually stored there. It must be a system class from the list and have no
        // members.
        if (comparerNode == nullptr || !comparerNode->Info().hasMemberTypes || !comparerNode->members.empty() ||
            !comparerNode->Info().IsSystem() ||
            std::find(comparers.begin(), comparers.end(), Canonical(comparerNode->Info().typeName)) == comparers.end())
            Fail(dictionary, "Dictionary Comparer must be a known comparer like {} but is {}", Label(comparer),
                 comparerNode != nullptr ? Label(comparerNode->Info()) : What(comparerValue));
        const DictionaryLayout layout{PrimitiveOf<int32_t>(dictionary, Members::Version),
                                      PrimitiveOf<int32_t>(dictionary, Members::HashSize)};
        return {Pairs(dictionary, pair, layout.hashSize), layout};
    }

    StoredContainer Container(const Value& value, const ArrayNode& items, int32_t index) {
        // A null slot stays in the list as monostate, so later containers keep their index.
        if (value.IsNull()) return std::monostate{};
        const ClassNode* node = value.Class();
        if (node == nullptr) Fail(items, "containers[{}] is {}, not a save container", index, What(value));
        // A node met before returns the same shared pointer. If slots 0 and 2 refer to one wallet,
        // both results share one StoredWallet, and a change through either shows in both.
        if (const auto known = _containers.find(node); known != _containers.end()) return known->second;

        StoredContainer result;
        if (Matches(node->Info(), *_layouts.dataSaver, nullptr)) {
            result = Saver(*node);
        } else {
            // The wallet's type name contains its key enum, so each registered enum has its own
            // layout to try. Enum names are unique in the schema, so the scan needs no early exit.
            const EnumLayouts* key = nullptr;
            for (const EnumLayouts& layouts : _layouts.enums)
                if (Matches(node->Info(), *layouts.wallet, nullptr)) key = &layouts;
            if (key == nullptr)
                Fail(*node, "containers[{}] is {} with members {}, which is not an allowed save container", index,
                     Label(node->Info()), MemberList(node->Info()));
            result = Wallet(*node, *key);
        }
        _containers.emplace(node, result);
        return result;
    }

    // Decodes one DataSaver, keeping the pairs in stream order.
    std::shared_ptr<StoredDataSaver> Saver(const ClassNode& node) {
        const auto [pairs, layout] = Dictionary(*node.Member(Members::Data), node, *_layouts.stringDictionary,
                                                *_layouts.emptyStringDictionary, *_layouts.stringPair,
                                                *_layouts.stringComparer, _layouts.stringComparerNames);
        auto saver = std::make_shared<StoredDataSaver>();
        saver->layout = layout;
        // A dictionary without a pairs array is a valid empty saver; it keeps its stored counters.
        if (pairs == nullptr) return saver;
        saver->entries.reserve(pairs->elements.size());
        for (const Value& element : pairs->elements) {
            // Null elements are refused too, with the offset of the pairs array because they have
            // no record of their own.
            const ClassNode& pair = ExpectClass(element, *pairs, *_layouts.stringPair, "a DataSaver entry");
            const StringNode* key = pair.Member(Members::Key)->String();
            if (key == nullptr) Fail(pair, "a DataSaver entry has a null key");
            // The key goes in with an empty value first, so a repeated key fails before its value
            // is decoded. The new entry is the last one, hence size() - 1 below. Adding to entries
            // directly also keeps the layout set above, which StoredDataSaver::Put would drop on
            // each append.
            if (!saver->entries.Add(key->value, {})) Fail(pair, "the DataSaver key '{}' occurs twice", key->value);
            saver->entries.SetValue(saver->entries.size() - 1, SaveValueOf(*pair.Member(Members::PairValue), pair, key->value));
        }
        return saver;
    }

    std::shared_ptr<StoredWallet> Wallet(const ClassNode& node, const EnumLayouts& key) {
        const auto [pairs, layout] = Dictionary(*node.Member(Members::Wallet), node, *key.dictionary,
                                                *key.emptyDictionary, *key.pair, *key.comparer, key.comparerNames);
        auto wallet = std::make_shared<StoredWallet>();
        wallet->currencyType = key.type->fullName;
        wallet->layout = layout;
        if (pairs == nullptr) return wallet;
        // StoredWallet keeps a plain vector, so this set finds repeats without scanning the
        // earlier entries for each pair. Currencies 0, 1, 0 fail at the third pair.
        std::set<int64_t> currencies;
        for (const Value& element : pairs->elements) {
            const ClassNode& pair = ExpectClass(element, *pairs, *key.pair, "a wallet entry");
            const int64_t currency = EnumNumberOf(*pair.Member(Members::Key), pair, key);
            if (!currencies.insert(currency).second) Fail(pair, "the wallet currency {} occurs twice", currency);
            wallet->entries.push_back({currency, PrimitiveOf<float>(pair, Members::PairValue)});
        }
        return wallet;
    }

    // The boxed number must have exactly the registered underlying type: a Byte inside an Int32
    // enum is refused even if its value would fit.
    int64_t EnumNumberOf(const Value& value, const Node& owner, const EnumLayouts& layouts) {
        const ClassNode& node = ExpectClass(value, owner, *layouts.value, "an enum value");
        const PrimitiveValue* primitive = node.Member(Members::EnumValue)->Primitive();
        const auto number = primitive != nullptr && TypeOf(*primitive) == layouts.type->underlying
                                ? EnumNumber(*primitive)
                                : std::nullopt;
        if (!number) Fail(node, "'{}' does not hold a {} value", layouts.type->fullName, ToString(layouts.type->underlying));
        const auto& defined = layouts.type->definedValues;
        // An empty list of defined values accepts any number of the underlying type. With 0, 1 and
        // 2 defined, 7 is refused.
        if (!defined.empty() && std::find(defined.begin(), defined.end(), *number) == defined.end())
            Fail(node, "{} is not a defined value of '{}'", *number, layouts.type->fullName);
        return *number;
    }

    // Tries the permitted forms in turn: null, primitive, string, registered enum. Whatever is
    // left, such as an array or another class, ends in the error below.
    SaveValue SaveValueOf(const Value& value, const ClassNode& pair, const std::string& key) {
        if (value.IsNull()) return std::monostate{};
        if (const PrimitiveValue* primitive = value.Primitive())
            return std::visit([](const auto& v) { return SaveValue(std::in_place_type<std::decay_t<decltype(v)>>, v); },
                              *primitive);
        if (const StringNode* text = value.String()) return text->value;
        const ClassNode* object = value.Class();
        // An enum counts only when its library equals the game assembly's full name and its type
        // name is registered; a matching type name from another library is refused.
        if (object != nullptr && object->Info().library == _layouts.gameAssembly) {
            if (const EnumLayouts* layouts = _layouts.ForEnum(Canonical(object->Info().typeName)))
                return EnumValue{layouts->type->fullName, EnumNumberOf(value, pair, *layouts)};
        }
        const Node& at = value.NodeRef() != nullptr ? *value.NodeRef() : static_cast<const Node&>(pair);
        Fail(at, "the value of DataSaver key '{}' is {}, which a save file may not hold", key,
             object != nullptr ? Label(object->Info()) : What(value));
    }

    SaveLayouts _layouts;
    // Holds failed comparisons as well as successful ones.
    std::map<std::pair<const ClassInfo*, const ClassInfo*>, bool> _matches;
    std::map<std::string, std::string> _canonical;
    // Filled only once a container is fully decoded, since a failure throws before the insert.
    std::map<const ClassNode*, StoredContainer> _containers;
};

}  // namespace

// A fresh Decoder for each call means that no remembered address from an earlier graph can be
// mistaken for a node of this one.
StoredDataStorage DecodeDataStorage(const Graph& graph, const SaveSchema& schema) {
    return Decoder(schema).Storage(graph);
}

}  // namespace Core::SaveGraph
