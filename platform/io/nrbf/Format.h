#pragma once
// MS-NRBF (the .NET binary formatter's stream format): the wire enumerations, the primitive values the
// format carries, and the errors this library raises. All multi-byte values on the wire are little-endian.
#include "platform/base/Errors.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Engine::Nrbf {

// The first byte of every record.
enum class RecordType : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

// Name of a record type code for messages; codes outside the table (remoting records, garbage) read
// "unknown".
const char* RecordTypeName(uint8_t code);

// How a member or array element is declared; decides whether its value is a bare primitive or a record.
enum class BinaryType : uint8_t {
    Primitive = 0,       // bare value of a PrimitiveType, no record header
    String = 1,          // BinaryObjectString, MemberReference or a null record
    Object = 2,          // any record; primitives come as MemberPrimitiveTyped
    SystemClass = 3,     // a class of the core library, named
    Class = 4,           // a class of another library, named, with its library id
    ObjectArray = 5,     // object[]
    StringArray = 6,     // string[]
    PrimitiveArray = 7,  // an array of one PrimitiveType
};

// Primitive type codes. 4 is unused; 17 (Null) and 18 (String) occur only in remoting method records,
// which this library does not accept.
enum class PrimitiveType : uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

bool IsPrimitiveCode(uint8_t code);
const char* ToString(PrimitiveType type);
// Fewest bytes one value can take on the wire (Char and Decimal vary in length).
size_t MinWireSize(PrimitiveType type);

// Layout of a BinaryArray record.
enum class ArrayShape : uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

bool HasLowerBounds(ArrayShape shape);

// System.DateTime's kind, the top two bits of its 64-bit word. 3 is what .NET writes for a local time in
// the repeated hour at the end of daylight saving; it means Local.
enum class DateTimeKind : uint8_t { Unspecified = 0, Utc = 1, Local = 2, LocalAmbiguousDst = 3 };

struct DateTime {
    // 9999-12-31 23:59:59.9999999, the largest tick count .NET accepts.
    static constexpr int64_t MaxTicks = 3155378975999999999;

    int64_t ticks = 0;  // 100 ns units since 0001-01-01 00:00, in the clock the kind names
    DateTimeKind kind = DateTimeKind::Unspecified;

    uint64_t ToWire() const;
    // Absent when the tick count is beyond MaxTicks.
    static std::optional<DateTime> FromWire(uint64_t word);
    bool operator==(const DateTime&) const = default;
};

struct TimeSpan {
    int64_t ticks = 0;  // 100 ns units
    bool operator==(const TimeSpan&) const = default;
};

// A System.Decimal, kept as the invariant-culture text the format stores ("12.5", "-0.001"). Only text
// that .NET's decimal could have printed is accepted: optional '-', digits without leading zeros, an
// optional fraction of at most 28 digits, and a mantissa below 2^96.
class Decimal {
public:
    static std::optional<Decimal> Parse(std::string_view text);
    const std::string& Text() const { return _text; }
    bool operator==(const Decimal&) const = default;

private:
    std::string _text = "0";
};

// One primitive value; the alternative decides its PrimitiveType (see TypeOf).
using PrimitiveValue = std::variant<bool, uint8_t, char16_t, Decimal, double, int16_t, int32_t, int64_t, int8_t,
                                    float, TimeSpan, DateTime, uint16_t, uint32_t, uint64_t>;

PrimitiveType TypeOf(const PrimitiveValue& value);

// A stream that is not well-formed NRBF, breaks a limit, or holds something the caller does not allow.
// Offset() is the byte offset of the record or field at fault.
class NrbfError : public ContentError {
public:
    NrbfError(size_t offset, const std::string& what);
    size_t Offset() const { return _offset; }

private:
    size_t _offset;
};

// A well-formed stream whose objects are not of the allowed types and layouts. This library has no
// allow-list of its own: the typed layers over it (the save graph) raise this error.
class NrbfSchemaError : public NrbfError {
public:
    using NrbfError::NrbfError;
};

// A graph the writer cannot express (a primitive of the wrong type for its member, a string in an array
// slot, a nested value that contains itself, ...). A programming error of the caller, never bad input.
class NrbfWriteError : public Error {
public:
    using Error::Error;
};

}  // namespace Engine::Nrbf
