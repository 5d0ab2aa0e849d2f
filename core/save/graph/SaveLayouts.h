#pragma once
// The type names and member layouts of the save graph's classes for one schema: what the encoder builds
// and what the decoder accepts. Internal to the save graph conversion.
#include "core/save/graph/SaveGraph.h"

namespace Core::SaveGraph {

using Engine::Nrbf::ClassInfo;

// The classes that a registered enum key type brings in.
struct EnumLayouts {
    const SaveEnumType* type = nullptr;
    std::shared_ptr<const ClassInfo> value;            // the enum itself: { value__ : underlying }
    std::shared_ptr<const ClassInfo> wallet;           // Core.Wallet.Wallet`1[[E]] { _wallet }
    std::shared_ptr<const ClassInfo> dictionary;       // Dictionary<E, float> with buckets
    std::shared_ptr<const ClassInfo> emptyDictionary;  // Dictionary<E, float> that never had buckets
    std::shared_ptr<const ClassInfo> pair;             // KeyValuePair<E, float> { key, value }
    std::shared_ptr<const ClassInfo> comparer;         // the comparer class the runtime writes for E
    std::vector<std::string> comparerNames;            // comparer classes accepted on reading
};

struct SaveLayouts {
    explicit SaveLayouts(const SaveSchema& schema);

    const EnumLayouts* ForEnum(std::string_view fullName) const;

    std::string gameAssembly;
    std::shared_ptr<const ClassInfo> dataStorage;
    std::shared_ptr<const ClassInfo> list;
    std::shared_ptr<const ClassInfo> dataSaver;
    std::shared_ptr<const ClassInfo> stringDictionary;
    std::shared_ptr<const ClassInfo> emptyStringDictionary;
    std::shared_ptr<const ClassInfo> stringPair;
    // Classes a pair's value member may be declared with instead of Object: the formatter declares it by
    // the class of the first pair's value when that value serialises itself (DateTime; Decimal too on
    // .NET Core). The encoder leaves the choice to the writer.
    std::vector<std::string> stringPairValueClasses;
    std::shared_ptr<const ClassInfo> stringComparer;
    std::vector<std::string> stringComparerNames;
    std::vector<EnumLayouts> enums;
};

// Member names of the serialised collections.
namespace Members {
inline constexpr std::string_view Containers = "containers";
inline constexpr std::string_view Items = "_items";
inline constexpr std::string_view Size = "_size";
inline constexpr std::string_view ListVersion = "_version";
inline constexpr std::string_view Data = "_data";
inline constexpr std::string_view Wallet = "_wallet";
inline constexpr std::string_view Version = "Version";
inline constexpr std::string_view Comparer = "Comparer";
inline constexpr std::string_view HashSize = "HashSize";
inline constexpr std::string_view KeyValuePairs = "KeyValuePairs";
inline constexpr std::string_view Key = "key";
inline constexpr std::string_view PairValue = "value";
inline constexpr std::string_view EnumValue = "value__";
}  // namespace Members

// The first currency listed a second time in a wallet's entries, in entry order.
std::optional<int64_t> RepeatedCurrency(const std::vector<WalletEntry>& entries);

// Enum values travel as their underlying integer type.
bool IsEnumUnderlying(PrimitiveType type);
// Absent when the value does not fit the underlying type.
std::optional<PrimitiveValue> EnumUnderlyingValue(PrimitiveType underlying, int64_t value);
// Absent when the primitive is not of an integer type.
std::optional<int64_t> EnumNumber(const PrimitiveValue& value);

}  // namespace Core::SaveGraph
