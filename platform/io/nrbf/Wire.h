#pragma once
// Byte-level encoding of NRBF fields: fixed-width little-endian numbers, LengthPrefixedString (a 7-bit
// varint byte count, then UTF-8), Char (the UTF-8 of one UTF-16 code unit) and the primitive values.
//
// ByteReader never reads past its span: every read checks the bytes left first and fails with an
// NrbfError naming the offset of the field.
#include "platform/io/nrbf/Format.h"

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

    // A LengthPrefixedString of at most maxBytes bytes of valid UTF-8.
    std::string Lps(size_t maxBytes, const char* what);
    char16_t Char(const char* what);
    // One UTF-8 sequence of any length (char[] contents may hold surrogate pairs as 4-byte sequences).
    uint32_t CodePoint(const char* what);
    PrimitiveValue Primitive(PrimitiveType type, size_t maxStringBytes);

    [[noreturn]] void Fail(size_t offset, const std::string& what) const { throw NrbfError(offset, what); }
    // Throws unless count more bytes are left.
    void Need(size_t count, const char* what) const;

private:
    uint32_t VarLength(const char* what);

    std::span<const uint8_t> _data;
    size_t _offset = 0;
};

class ByteWriter {
public:
    size_t Size() const { return _bytes.size(); }
    std::vector<uint8_t> Take() { return std::move(_bytes); }

    void U8(uint8_t value) { _bytes.push_back(value); }
    void I32(int32_t value) { Fixed(value); }
    template <typename T>
    void Fixed(T value) {
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        _bytes.insert(_bytes.end(), raw, raw + sizeof(T));
    }

    // Throws NrbfWriteError for text that is not valid UTF-8.
    void Lps(std::string_view text);
    // A lone surrogate has no UTF-8 form and throws NrbfWriteError.
    void Char(char16_t c);
    void Primitive(const PrimitiveValue& value);

private:
    std::vector<uint8_t> _bytes;
};

}  // namespace Engine::Nrbf
