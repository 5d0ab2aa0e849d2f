/*
 * Holds the rules the save graph conversion rests on: which enums may be registered, how each
 * class and its members are named, and which counters a collection gets when none are stored.
 * SaveLayouts turns a schema into class descriptions once, in its constructor, and ForEnum then
 * looks them up by name. EnumUnderlyingValue and EnumNumber convert enum numbers to and from their
 * stored type. ListCapacityAfterAdds and DictionaryHashSizeAfterInserts replay how .NET
 * collections grow, and DictionaryLayoutFor falls back on the latter and rejects impossible sizes.
 */
#include "core/save/graph/SaveLayouts.h"

#include "platform/io/nrbf/TypeName.h"

#include <fmt/format.h>

#include <limits>
#include <unordered_set>

namespace Core::SaveGraph {

using namespace Engine::Nrbf;

namespace {

constexpr std::string_view Generic = "System.Collections.Generic.";

std::shared_ptr<const ClassInfo> MakeClass(std::string name, std::string library, std::vector<MemberInfo> members) {
    auto info = std::make_shared<ClassInfo>();
    info->typeName = std::move(name);
    info->library = std::move(library);
    info->members = std::move(members);
    return info;
}

MemberInfo Member(std::string_view name, MemberType type) { return {std::string(name), std::move(type)}; }

// The arguments bring their own inner brackets, so one argument [X] gives a name ending in [[X]],
// and two give [[X],[Y]] with no space after the comma.
std::string GenericName(std::string_view definition, std::initializer_list<std::string> arguments) {
    std::string name = std::string(Generic) + std::string(definition) + "[";
    bool first = true;
    for (const std::string& argument : arguments) {
        if (!first) name += ',';
        name += argument;
        first = false;
    }
    return name + "]";
}

// A dictionary's layout with and without the pairs member (present once buckets were allocated).
std::pair<std::shared_ptr<const ClassInfo>, std::shared_ptr<const ClassInfo>> Dictionaries(
    const std::string& name, const std::string& comparer, const std::string& pair) {
    std::vector<MemberInfo> members = {Member(Members::Version, MemberType::Primitive(PrimitiveType::Int32)),
                                       Member(Members::Comparer, MemberType::SystemClass(comparer)),
                                       Member(Members::HashSize, MemberType::Primitive(PrimitiveType::Int32))};
    // Built from a copy before the fourth member is added; after the next line the empty layout
    // would get a KeyValuePairs member too.
    auto empty = MakeClass(name, {}, members);
    members.push_back(Member(Members::KeyValuePairs, MemberType::SystemClass(pair + "[]")));
    return {MakeClass(name, {}, std::move(members)), std::move(empty)};
}

}  // namespace

bool IsEnumUnderlying(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64: return true;
        default: return false;
    }
}

namespace {
// Only for types of up to 32 bits, whose limits survive the cast to int64_t; the largest uint64_t
// would turn into -1. For int8_t, 200 is above 127 and gives nothing, while -128 fits.
template <typename T>
std::optional<PrimitiveValue> Fit(int64_t value) {
    if (value < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
        value > static_cast<int64_t>(std::numeric_limits<T>::max()))
        return std::nullopt;
    return PrimitiveValue(std::in_place_type<T>, static_cast<T>(value));
}
}  // namespace

std::optional<PrimitiveValue> EnumUnderlyingValue(PrimitiveType underlying, int64_t value) {
    switch (underlying) {
        case PrimitiveType::Byte: return Fit<uint8_t>(value);
        case PrimitiveType::SByte: return Fit<int8_t>(value);
        case PrimitiveType::Int16: return Fit<int16_t>(value);
        case PrimitiveType::UInt16: return Fit<uint16_t>(value);
        case PrimitiveType::Int32: return Fit<int32_t>(value);
        case PrimitiveType::UInt32: return Fit<uint32_t>(value);
        case PrimitiveType::Int64: return PrimitiveValue(std::in_place_type<int64_t>, value);
        // Every int64_t is accepted as a bit pattern: -1 becomes 18446744073709551615, and
        // EnumNumber's cast turns it back into -1. Enum numbers above the int64_t range are thus
        // carried as negatives.
        case PrimitiveType::UInt64: return PrimitiveValue(std::in_place_type<uint64_t>, static_cast<uint64_t>(value));
        default: return std::nullopt;
    }
}

std::optional<int64_t> EnumNumber(const PrimitiveValue& value) {
    return std::visit(
        [](const auto& v) -> std::optional<int64_t> {
            using T = std::decay_t<decltype(v)>;
            // C++ counts bool and char16_t as integral, so they are ruled out by name; neither can
            // underlie an enum here.
            if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char16_t>)
                return static_cast<int64_t>(v);
            else
                return std::nullopt;
        },
        value);
}

// A generic name that occurs in several places is built once and used both for the class itself
// and for the member declared with it, so the two can't drift apart.
SaveLayouts::SaveLayouts(const SaveSchema& schema) : gameAssembly(schema.Settings().gameAssembly) {
    const std::string object = QualifiedArgument("System.Object", CoreLibrary);
    const std::string string = QualifiedArgument("System.String", CoreLibrary);
    const std::string single = QualifiedArgument("System.Single", CoreLibrary);

    const std::string listName = GenericName("List`1", {object});
    list = MakeClass(listName, {},
                     {Member(Members::Items, MemberType::ObjectArray()),
                      Member(Members::Size, MemberType::Primitive(PrimitiveType::Int32)),
                      Member(Members::ListVersion, MemberType::Primitive(PrimitiveType::Int32))});
    dataStorage = MakeClass("Core.DataStorage.DataStorage", gameAssembly,
                            {Member(Members::Containers, MemberType::SystemClass(listName))});

    const std::string comparerName = GenericName("GenericEqualityComparer`1", {string});
    const std::string pairName = GenericName("KeyValuePair`2", {string, object});
    const std::string dictionaryName = GenericName("Dictionary`2", {string, object});
    stringComparer = MakeClass(comparerName, {}, {});
    stringComparerNames = {comparerName, std::string(Generic) + "InternalStringComparer"};
    stringPair = MakeClass(pairName, {},
                           {Member(Members::Key, MemberType::String()), Member(Members::PairValue, MemberType::Object())});
    stringPairValueClasses = {"System.DateTime", "System.Decimal"};
    std::tie(stringDictionary, emptyStringDictionary) = Dictionaries(dictionaryName, comparerName, pairName);
    dataSaver = MakeClass("Core.DataSaver", gameAssembly,
                          {Member(Members::Data, MemberType::SystemClass(dictionaryName))});

    for (const SaveEnumType& type : schema.Enums()) {
        EnumLayouts layouts;
        layouts.type = &type;
        const std::string key = QualifiedArgument(type.fullName, gameAssembly);
        layouts.value = MakeClass(type.fullName, gameAssembly,
                                  {Member(Members::EnumValue, MemberType::Primitive(type.underlying))});
        const std::string enumComparer = GenericName("EnumEqualityComparer`1", {key});
        const std::string objectComparer = GenericName("ObjectEqualityComparer`1", {key});
        // The runtime writes enums of other underlying types than int under the object comparer's name.
        const std::string& written = type.underlying == PrimitiveType::Int32 ? enumComparer : objectComparer;
        // A Byte enum, for example, gets the object comparer. The same name goes into the
        // dictionary's Comparer member below, so class and declaration agree.
        layouts.comparer = MakeClass(written, {}, {});
        layouts.comparerNames = {enumComparer, objectComparer};
        const std::string enumPair = GenericName("KeyValuePair`2", {key, single});
        layouts.pair = MakeClass(enumPair, {},
                                 {Member(Members::Key, MemberType::Class(type.fullName, gameAssembly)),
                                  Member(Members::PairValue, MemberType::Primitive(PrimitiveType::Single))});
        const std::string enumDictionary = GenericName("Dictionary`2", {key, single});
        std::tie(layouts.dictionary, layouts.emptyDictionary) = Dictionaries(enumDictionary, written, enumPair);
        layouts.wallet = MakeClass("Core.Wallet.Wallet`1[" + key + "]", gameAssembly,
                                   {Member(Members::Wallet, MemberType::SystemClass(enumDictionary))});
        enums.push_back(std::move(layouts));
    }
}

// The result points into enums, so it holds only while that vector is unchanged. It is null for an
// unregistered type, which the encoder turns into an error.
const EnumLayouts* SaveLayouts::ForEnum(std::string_view fullName) const {
    for (const EnumLayouts& layouts : enums)
        if (layouts.type->fullName == fullName) return &layouts;
    return nullptr;
}

SaveSchema::SaveSchema(SaveSchemaSettings settings) : _settings(std::move(settings)) {}

void SaveSchema::RegisterEnum(SaveEnumType type) {
    // The name is later placed inside the brackets of generic names, so only a bare one will do:
    // arguments, an array suffix such as [] or a space are refused.
    const auto parsed = ParseTypeName(type.fullName);
    if (!parsed || !parsed->arguments.empty() || !parsed->arraySuffix.empty() ||
        type.fullName.find(' ') != std::string::npos)
        throw Engine::Error(fmt::format("'{}' is not a plain type name", type.fullName));
    if (!IsEnumUnderlying(type.underlying))
        throw Engine::Error(
            fmt::format("enum '{}' cannot have the underlying type {}", type.fullName, ToString(type.underlying)));
    // Lookups go by name alone and stop at the first match, so a second entry under the same name
    // could never be found.
    if (FindEnum(type.fullName) != nullptr)
        throw Engine::Error(fmt::format("enum '{}' is registered twice", type.fullName));
    _enums.push_back(std::move(type));
}

const SaveEnumType* SaveSchema::FindEnum(std::string_view fullName) const {
    for (const SaveEnumType& type : _enums)
        if (type.fullName == fullName) return &type;
    return nullptr;
}

// The result points into entries, so a later Set that adds a currency can leave it dangling. Null
// means the currency is absent, which differs from an amount of 0.
const float* StoredWallet::Find(int64_t currency) const {
    for (const WalletEntry& entry : entries)
        if (entry.currency == currency) return &entry.amount;
    return nullptr;
}

void StoredWallet::Set(int64_t currency, float amount) {
    for (WalletEntry& entry : entries) {
        if (entry.currency == currency) {
            entry.amount = amount;
            return;
        }
    }
    entries.push_back({currency, amount});
    layout.reset();  // the stored counters were those of the smaller dictionary (see StoredDataSaver::Put)
}

int32_t ListCapacityAfterAdds(int32_t count) {
    if (count <= 0) return 0;
    int64_t capacity = 4;  // the first Add allocates 4, every later growth doubles
    while (capacity < count) capacity *= 2;
    // Counting in 64 bits lets the doubling reach 2^31 before the cap brings it back into int32_t
    // range. A count above the cap gets a capacity below itself, which the encoder rejects.
    return static_cast<int32_t>(std::min<int64_t>(capacity, 0x7FEFFFFF));
}

namespace {

// The runtime's table of bucket counts (HashHelpers.primes).
constexpr int32_t Primes[] = {
    3,       7,       11,      17,      23,      29,      37,      47,      59,      71,      89,      107,
    131,     163,     197,     239,     293,     353,     431,     521,     631,     761,     919,     1103,
    1327,    1597,    1931,    2333,    2801,    3371,    4049,    4861,    5839,    7013,    8419,    10103,
    12143,   14591,   17519,   21023,   25229,   30293,   36353,   43627,   52361,   62851,   75431,   90523,
    108631,  130363,  156437,  187751,  225307,  270371,  324449,  389357,  467237,  560689,  672827,  807403,
    968897,  1162687, 1395263, 1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};

// Trial division by odd numbers up to the square root. It would take 1 for a prime, but GetPrime
// only asks about numbers beyond its table.
bool IsPrime(int64_t candidate) {
    if (candidate % 2 == 0) return candidate == 2;
    for (int64_t divisor = 3; divisor * divisor <= candidate; divisor += 2)
        if (candidate % divisor == 0) return false;
    return true;
}

// HashHelpers.GetPrime: the table's first entry >= min, else the next prime p with (p - 1) % 101 != 0.
int64_t GetPrime(int64_t min) {
    for (int32_t prime : Primes)
        if (prime >= min) return prime;
    // Setting the lowest bit makes the start odd, and steps of 2 keep it so. The first growth past
    // the table asks for 2 * 7199369 = 14398738 and so starts at 14398739.
    for (int64_t candidate = min | 1; candidate < INT32_MAX; candidate += 2)
        if (IsPrime(candidate) && (candidate - 1) % 101 != 0) return candidate;
    return min;
}

}  // namespace

// For 10 entries the size goes 3, then 7 (first prime from 6 on), then 17 (first table entry from
// 14 on). A table is full only when entries equal buckets, so 3 entries still fit in 3 and the
// fourth brings 7.
int32_t DictionaryHashSizeAfterInserts(int32_t count) {
    if (count <= 0) return 0;
    constexpr int64_t MaxPrimeArrayLength = 0x7FEFFFFD;
    int64_t size = GetPrime(0);  // the first insert allocates the smallest prime
    while (size < count) {
        // A full table grows to the prime after twice its size.
        size = 2 * size > MaxPrimeArrayLength ? MaxPrimeArrayLength : GetPrime(2 * size);
    }
    return static_cast<int32_t>(size);
}

std::optional<int64_t> RepeatedCurrency(const std::vector<WalletEntry>& entries) {
    std::unordered_set<int64_t> seen(entries.size());
    // insert reports whether the number was new, so the result is the first one to come up again:
    // 5, 7, 7, 5 gives 7, not 5.
    for (const WalletEntry& entry : entries)
        if (!seen.insert(entry.currency).second) return entry.currency;
    return std::nullopt;
}

DictionaryLayout DictionaryLayoutFor(const std::optional<DictionaryLayout>& layout, size_t count, const char* what) {
    const auto n = static_cast<int32_t>(count);
    // Without a stored layout, Version is one per insert and HashSize follows from growth: 10
    // entries give 10 and 17.
    const DictionaryLayout result = layout.value_or(DictionaryLayout{n, DictionaryHashSizeAfterInserts(n)});
    // Entries need buckets, so 0 is allowed only for an empty dictionary. A positive size with no
    // entries passes, because a .NET dictionary that has been emptied keeps its buckets.
    if (result.hashSize < 0 || (n > 0 && result.hashSize == 0))
        throw Engine::Nrbf::NrbfWriteError(fmt::format("{} with {} entries cannot have HashSize {}", what, n, result.hashSize));
    return result;
}

}  // namespace Core::SaveGraph
