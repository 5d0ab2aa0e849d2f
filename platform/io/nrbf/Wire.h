#pragma once
// Byte-level encoding of NRBF fields: fixed-width little-endian numbers, LengthPrefixedString (a 7-bit
// varint byte count, then UTF-8), Char (the UTF-8 of one UTF-16 code unit) and the primitive values.
//
// ByteReader never reads past its span: every read checks the bytes left first and fails with an
// NrbfError naming the offset of the field.
#include "platform/io/nrbf/Format.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Nrbf {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> data) : _data(data) {}

    size_t Offset() const { return _offset; }
    size_t Remaining() const { return _data.size() - _offset; }

    uint8_t U8(const char* what) {
        Need(1, what);
        return _data[_offset++];
    }
    int32_t I32(const char* what) { return Fixed<int32_t>(what); }

    template <typename T>
    T Fixed(const char* what) {
        Need(sizeof(T), what);
        T value;
        std::memcpy(&value, _data.data() + _offset, sizeof(T));  // the build targets are little-endian
        _offset += sizeof(T);
        return value;
    }

    // Whether the next bytes are these; reads nothing.
    bool Follows(const std::vector<uint8_t>& bytes) const {
        return Remaining() >= bytes.size() && std::memcmp(_data.data() + _offset, bytes.data(), bytes.size()) == 0;
    }
    void Skip(size_t count, const char* what) {
        Need(count, what);
        _offset += count;
    }
    const uint8_t* Data() const { return _data.data(); }

    // A LengthPrefixedString of at most maxBytes bytes of valid UTF-8.
    std::string Lps(size_t maxBytes, const char* what);
    char16_t Char(const char* what);
    // One UTF-8 sequence of any length (char[] contents may hold surrogate pairs as 4-byte sequences).
    uint32_t CodePoint(const char* what);
    PrimitiveValue Primitive(PrimitiveType type, size_t maxStringBytes) {
        return PrimitiveAs<PrimitiveValue>(type, maxStringBytes);
    }
    // The same into any variant that holds the primitive types (a typed graph's values), without going
    // through PrimitiveValue.
    template <typename Variant>
    Variant PrimitiveAs(PrimitiveType type, size_t maxStringBytes);

    [[noreturn]] void Fail(size_t offset, const std::string& what) const { throw NrbfError(offset, what); }
    // Throws unless count more bytes are left.
    void Need(size_t count, const char* what) const {
        if (Remaining() < count) FailNeed(count, what);
    }

private:
    [[noreturn]] void FailNeed(size_t count, const char* what) const;
    bool Boolean();
    Decimal DecimalText(size_t maxStringBytes);
    DateTime DateTimeWord();
    uint32_t VarLength(const char* what);

    std::span<const uint8_t> _data;
    size_t _offset = 0;
};

template <typename Variant>
Variant ByteReader::PrimitiveAs(PrimitiveType type, size_t maxStringBytes) {
    switch (type) {
        case PrimitiveType::Boolean: return Variant(std::in_place_type<bool>, Boolean());
        case PrimitiveType::Byte: return Variant(std::in_place_type<uint8_t>, Fixed<uint8_t>("Byte"));
        case PrimitiveType::Char: return Variant(std::in_place_type<char16_t>, Char("Char"));
        case PrimitiveType::Decimal: return Variant(std::in_place_type<Decimal>, DecimalText(maxStringBytes));
        case PrimitiveType::Double: return Variant(std::in_place_type<double>, Fixed<double>("Double"));
        case PrimitiveType::Int16: return Variant(std::in_place_type<int16_t>, Fixed<int16_t>("Int16"));
        case PrimitiveType::Int32: return Variant(std::in_place_type<int32_t>, Fixed<int32_t>("Int32"));
        case PrimitiveType::Int64: return Variant(std::in_place_type<int64_t>, Fixed<int64_t>("Int64"));
        case PrimitiveType::SByte: return Variant(std::in_place_type<int8_t>, Fixed<int8_t>("SByte"));
        case PrimitiveType::Single: return Variant(std::in_place_type<float>, Fixed<float>("Single"));
        case PrimitiveType::TimeSpan: return Variant(std::in_place_type<TimeSpan>, TimeSpan{Fixed<int64_t>("TimeSpan")});
        case PrimitiveType::DateTime: return Variant(std::in_place_type<DateTime>, DateTimeWord());
        case PrimitiveType::UInt16: return Variant(std::in_place_type<uint16_t>, Fixed<uint16_t>("UInt16"));
        case PrimitiveType::UInt32: return Variant(std::in_place_type<uint32_t>, Fixed<uint32_t>("UInt32"));
        case PrimitiveType::UInt64: return Variant(std::in_place_type<uint64_t>, Fixed<uint64_t>("UInt64"));
    }
    Fail(_offset, "unknown primitive type");
}

class ByteWriter {
public:
    size_t Size() const { return _size; }
    void Reserve(size_t bytes) {
        if (bytes > _bytes.size()) _bytes.resize(bytes);
    }
    std::vector<uint8_t> Take() {
        _bytes.resize(_size);
        _size = 0;
        return std::move(_bytes);
    }

    void U8(uint8_t value) { *Room(1) = value; }
    void I32(int32_t value) { Fixed(value); }
    template <typename T>
    void Fixed(T value) {
        std::memcpy(Room(sizeof(T)), &value, sizeof(T));
    }

    // The shortest record for a run of count (at least one) null elements.
    void NullRun(size_t count) {
        if (count == 1) {
            U8(static_cast<uint8_t>(RecordType::ObjectNull));
        } else if (count < 256) {
            U8(static_cast<uint8_t>(RecordType::ObjectNullMultiple256));
            U8(static_cast<uint8_t>(count));
        } else {
            U8(static_cast<uint8_t>(RecordType::ObjectNullMultiple));
            I32(static_cast<int32_t>(count));
        }
    }
    void Raw(const std::vector<uint8_t>& bytes) {
        if (!bytes.empty()) std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
    }
    // Throws NrbfWriteError for text that is not valid UTF-8.
    void Lps(std::string_view text);
    // A lone surrogate has no UTF-8 form and throws NrbfWriteError.
    void Char(char16_t c);
    void Primitive(const PrimitiveValue& value);

private:
    // Space for count more bytes, which the caller fills. The buffer grows ahead of the bytes (doubling),
    // so that most fields cost a comparison and a copy.
    uint8_t* Room(size_t count) {
        if (_bytes.size() - _size < count) _bytes.resize(std::max(_size + count, 2 * _bytes.size() + 256));
        uint8_t* at = _bytes.data() + _size;
        _size += count;
        return at;
    }

    std::vector<uint8_t> _bytes;  // the stream up to _size, then room
    size_t _size = 0;
};

}  // namespace Engine::Nrbf
