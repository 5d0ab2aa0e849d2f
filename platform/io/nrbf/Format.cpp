/*
 * Gives the basic rules of the format to the code that reads and writes it: names for codes,
 * smallest sizes, and the conversions of dates and decimals between their stored form and C++
 * values. The lookups answer unknown codes with a fallback, so an error message can be built from
 * an unchecked byte. The conversions return nullopt for bad input and leave it to the caller to
 * raise an error with the stream position.
 */
#include "platform/io/nrbf/Format.h"

#include <fmt/format.h>

namespace Engine::Nrbf {

// Takes the raw byte because codes 21 and 22 are named here but have no RecordType enumerator.
// Codes 18 to 20 and those above 22 read "unknown".
const char* RecordTypeName(uint8_t code) {
    switch (code) {
        case 0: return "SerializedStreamHeader";
        case 1: return "ClassWithId";
        case 2: return "SystemClassWithMembers";
        case 3: return "ClassWithMembers";
        case 4: return "SystemClassWithMembersAndTypes";
        case 5: return "ClassWithMembersAndTypes";
        case 6: return "BinaryObjectString";
        case 7: return "BinaryArray";
        case 8: return "MemberPrimitiveTyped";
        case 9: return "MemberReference";
        case 10: return "ObjectNull";
        case 11: return "MessageEnd";
        case 12: return "BinaryLibrary";
        case 13: return "ObjectNullMultiple256";
        case 14: return "ObjectNullMultiple";
        case 15: return "ArraySinglePrimitive";
        case 16: return "ArraySingleObject";
        case 17: return "ArraySingleString";
        case 21: return "MethodCall";
        case 22: return "MethodReturn";
        default: return "unknown";
    }
}

// True for exactly the codes PrimitiveType declares, so test a raw byte here before casting it.
// Both 4 and 17 give false.
bool IsPrimitiveCode(uint8_t code) { return code >= 1 && code <= 16 && code != 4; }

const char* ToString(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean: return "Boolean";
        case PrimitiveType::Byte: return "Byte";
        case PrimitiveType::Char: return "Char";
        case PrimitiveType::Decimal: return "Decimal";
        case PrimitiveType::Double: return "Double";
        case PrimitiveType::Int16: return "Int16";
        case PrimitiveType::Int32: return "Int32";
        case PrimitiveType::Int64: return "Int64";
        case PrimitiveType::SByte: return "SByte";
        case PrimitiveType::Single: return "Single";
        case PrimitiveType::TimeSpan: return "TimeSpan";
        case PrimitiveType::DateTime: return "DateTime";
        case PrimitiveType::UInt16: return "UInt16";
        case PrimitiveType::UInt32: return "UInt32";
        case PrimitiveType::UInt64: return "UInt64";
    }
    // Reached only by a value cast from an undeclared code, since the switch covers every
    // enumerator.
    return "unknown";
}

// A lower bound for checking a count against the bytes left: 1000 Int32 values need at least 4000.
size_t MinWireSize(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
        case PrimitiveType::Char: return 1;
        case PrimitiveType::Decimal: return 2;  // length byte plus at least one digit
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16: return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single: return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime: return 8;
    }
    // The fallback is not zero, so dividing by the result is always defined.
    return 1;
}

bool HasLowerBounds(ArrayShape shape) {
    return shape == ArrayShape::SingleOffset || shape == ArrayShape::JaggedOffset ||
           shape == ArrayShape::RectangularOffset;
}

namespace {
// The low 62 bits of the word. MaxTicks is below 2^62, so valid ticks pass through the mask
// unchanged.
constexpr uint64_t TicksMask = 0x3FFF'FFFF'FFFF'FFFFull;
}

// The mask keeps stray high bits of ticks out of the kind, but only ticks from 0 to MaxTicks
// survive a round trip. Utc with 5 ticks gives 0x4000000000000005.
uint64_t DateTime::ToWire() const {
    return (static_cast<uint64_t>(ticks) & TicksMask) | (static_cast<uint64_t>(kind) << 62);
}

std::optional<DateTime> DateTime::FromWire(uint64_t word) {
    const auto ticks = static_cast<int64_t>(word & TicksMask);
    // The masked value cannot be negative, but 62 bits reach past MaxTicks. The kind needs no
    // check, as all four two-bit values are enumerators.
    if (ticks > MaxTicks) return std::nullopt;
    return DateTime{ticks, static_cast<DateTimeKind>(word >> 62)};
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// 2^96 - 1, the largest mantissa of System.Decimal.
constexpr std::string_view MaxMantissa = "79228162514264337593543950335";

}  // namespace

std::optional<Decimal> Decimal::Parse(std::string_view text) {
    size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    const size_t intStart = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    const size_t intDigits = i - intStart;
    // Refuses "", "-", ".5" and "007", while "0" and "0.5" pass.
    if (intDigits == 0 || (intDigits > 1 && text[intStart] == '0')) return std::nullopt;
    size_t fracDigits = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        const size_t fracStart = i;
        while (i < text.size() && IsDigit(text[i])) ++i;
        fracDigits = i - fracStart;
        if (fracDigits == 0 || fracDigits > 28) return std::nullopt;
    }
    // Leftover text means a foreign character, as in "1e5", "1 " or "1.2.3".
    if (i != text.size()) return std::nullopt;

    // The digits without sign and point form the mantissa: "-0.001" gives "0001", whose
    // significant part is "1". All zeros leave an empty view, which passes the limit below.
    std::string mantissa;
    for (size_t k = intStart; k < text.size(); ++k)
        if (text[k] != '.') mantissa.push_back(text[k]);
    const size_t firstNonZero = mantissa.find_first_not_of('0');
    const std::string_view significant =
        firstNonZero == std::string::npos ? std::string_view{} : std::string_view(mantissa).substr(firstNonZero);
    // With leading zeros gone, a longer number is larger, and at equal length text order is
    // numeric order. This avoids 96-bit arithmetic.
    if (significant.size() > MaxMantissa.size() ||
        (significant.size() == MaxMantissa.size() && significant > MaxMantissa))
        return std::nullopt;

    Decimal result;
    // The text is kept as given, so "1.0" and "1.00" compare unequal.
    result._text = std::string(text);
    return result;
}

PrimitiveType TypeOf(const PrimitiveValue& value) {
    // The alternatives are in code order with the gap at 4.
    const auto index = static_cast<uint8_t>(value.index());
    // Index 2 (char16_t) gives 3, index 3 (Decimal) gives 5 and index 14 (uint64_t) gives 16.
    // Reordering the variant's alternatives breaks this.
    return static_cast<PrimitiveType>(index < 3 ? index + 1 : index + 2);
}

NrbfError::NrbfError(size_t offset, const std::string& what)
    : ContentError(fmt::format("NRBF stream, byte {} (0x{:x})", offset, offset), what), _offset(offset) {}

}  // namespace Engine::Nrbf
