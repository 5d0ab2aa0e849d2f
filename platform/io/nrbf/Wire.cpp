/*
 * Turns single NRBF fields into bytes and back, checking every text field against one strict UTF-8
 * decoder. The reading methods share one offset that moves forward as fields are consumed. They
 * fail with an NrbfError carrying a stream offset, usually the start of the field, so most of them
 * save the offset before reading. The writing methods append to the writer's buffer and throw
 * NrbfWriteError for text, characters or dates that have no valid encoding. Nothing here writes a
 * record type or a primitive type tag; callers do that around these calls.
 */
#include "platform/io/nrbf/Wire.h"

#include <fmt/format.h>

namespace Engine::Nrbf {
namespace {

// Decodes one UTF-8 sequence at text[i]; returns its length, or 0 when it is not strict UTF-8.
size_t DecodeUtf8(const uint8_t* text, size_t size, size_t i, uint32_t& codePoint) {
    // Callers must ensure i < size, because the lead byte is read before any check of the length.
    const uint8_t lead = text[i];
    size_t length;
    uint32_t minimum;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        // minimum is the smallest code point that needs this many bytes. It rejects overlong
        // forms: C0 80 decodes to 0, which is below 0x80.
        length = 2, minimum = 0x80, codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, codePoint = lead & 0x07;
    } else {
        return 0;
    }
    // Comparing against size - i cannot wrap, as i + length could, and it keeps the loop below
    // inside the buffer.
    if (size - i < length) return 0;
    for (size_t k = 1; k < length; ++k) {
        const uint8_t next = text[i + k];
        if ((next & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // The surrogate test runs on the decoded value: ED A0 80 gives 0xD800 and is refused although
    // its bytes are well formed.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    for (size_t i = 0; i < text.size();) {
        // Most text of a save file is ASCII: eight bytes at a time while it is.
        uint64_t word;
        // A byte of 0x80 or more sets a bit under the mask, so a zero result proves eight ASCII
        // bytes. memcpy is used because bytes + i need not be aligned for a uint64_t.
        if (text.size() - i >= 8 && (std::memcpy(&word, bytes + i, 8), (word & 0x8080808080808080ull) == 0)) {
            i += 8;
            continue;
        }
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        uint32_t codePoint;
        const size_t length = DecodeUtf8(bytes, text.size(), i, codePoint);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

void ByteReader::FailNeed(size_t count, const char* what) const {
    Fail(_offset, fmt::format("{} needs {} bytes but the stream ends after {}", what, count, Remaining()));
}

// Seven bits per byte, lowest group first, with the top bit meaning that more follows: AC 02 is
// 0x2C + (2 << 7) = 300.
uint32_t ByteReader::VarLength(const char* what) {
    const size_t start = _offset;
    uint32_t value = 0;
    for (int i = 0; i < 5; ++i) {
        const uint8_t byte = U8(what);
        // The fifth byte supplies bits 28 and up, so only its low three bits fit in a non-negative
        // int32. The test also catches a continuation bit there.
        if (i == 4 && byte > 0x07) Fail(start, fmt::format("{}: the length prefix exceeds 2^31-1", what));
        value |= static_cast<uint32_t>(byte & 0x7F) << (7 * i);
        if ((byte & 0x80) == 0) return value;
    }
    Fail(start, fmt::format("{}: the length prefix is longer than 5 bytes", what));
}

std::string ByteReader::Lps(size_t maxBytes, const char* what) {
    const size_t start = _offset;
    // Most strings are shorter than 128 bytes: a one-byte prefix.
    const uint32_t length = _offset < _data.size() && _data[_offset] < 0x80 ? _data[_offset++] : VarLength(what);
    // Both length checks come before the string is built, so a huge declared length cannot cause a
    // huge allocation.
    if (length > maxBytes)
        Fail(start, fmt::format("{} declares {} bytes, more than the limit of {}", what, length, maxBytes));
    if (length > Remaining())
        Fail(start, fmt::format("{} declares {} bytes but only {} are left", what, length, Remaining()));
    const uint8_t* bytes = _data.data() + _offset;
    uint8_t high = 0;  // most strings are ASCII, which needs no decoding to be valid
    for (size_t i = 0; i < length; ++i) high |= bytes[i];
    std::string text(reinterpret_cast<const char*>(bytes), length);
    if (high >= 0x80 && !IsValidUtf8(text)) Fail(_offset, fmt::format("{} is not valid UTF-8", what));
    // The offset moves only once the text has passed, so the UTF-8 failure above reports where the
    // text starts, after its prefix.
    _offset += length;
    return text;
}

char16_t ByteReader::Char(const char* what) {
    const size_t start = _offset;
    Need(1, what);
    uint32_t codePoint;
    const size_t length = DecodeUtf8(_data.data(), _data.size(), _offset, codePoint);
    // A four-byte sequence is valid UTF-8 but needs two UTF-16 units, so it cannot be a single
    // Char.
    if (length == 0 || codePoint > 0xFFFF)
        Fail(start, fmt::format("{} is not the UTF-8 form of one UTF-16 code unit", what));
    _offset += length;
    return static_cast<char16_t>(codePoint);
}

uint32_t ByteReader::CodePoint(const char* what) {
    Need(1, what);
    uint32_t codePoint;
    const size_t length = DecodeUtf8(_data.data(), _data.size(), _offset, codePoint);
    if (length == 0) Fail(_offset, fmt::format("{} is not valid UTF-8", what));
    _offset += length;
    return codePoint;
}

bool ByteReader::Boolean() {
    const size_t start = _offset;
    const uint8_t byte = U8("Boolean");
    if (byte > 1) Fail(start, fmt::format("Boolean byte is {}, expected 0 or 1", byte));
    return byte == 1;
}

// The value travels as a length-prefixed string, so the string limit applies to it. A parse
// failure points at the length prefix.
Decimal ByteReader::DecimalText(size_t maxStringBytes) {
    const size_t start = _offset;
    const std::string text = Lps(maxStringBytes, "Decimal");
    auto value = Decimal::Parse(text);
    if (!value) Fail(start, fmt::format("Decimal text '{}' is not a decimal number", text));
    return *value;
}

DateTime ByteReader::DateTimeWord() {
    const size_t start = _offset;
    const uint64_t word = Fixed<uint64_t>("DateTime");
    auto value = DateTime::FromWire(word);
    if (!value) Fail(start, fmt::format("DateTime 0x{:016x} is after the year 9999", word));
    return *value;
}

// Validation comes before the first byte goes out, so a rejected string leaves the buffer
// unchanged.
void ByteWriter::Lps(std::string_view text) {
    if (!IsValidUtf8(text)) throw NrbfWriteError(fmt::format("string is not valid UTF-8: '{}'", text));
    if (text.size() > 0x7FFFFFFFu) throw NrbfWriteError("string longer than 2^31-1 bytes");
    auto length = static_cast<uint32_t>(text.size());
    // A do loop, so that an empty string still writes its single zero length byte.
    do {
        uint8_t byte = length & 0x7F;
        length >>= 7;
        if (length != 0) byte |= 0x80;
        U8(byte);
    } while (length != 0);
    if (!text.empty()) std::memcpy(Room(text.size()), text.data(), text.size());
}

void ByteWriter::Char(char16_t c) {
    if (c >= 0xD800 && c <= 0xDFFF)
        throw NrbfWriteError(fmt::format("Char U+{:04X} is a lone surrogate, which has no UTF-8 form",
                                         static_cast<unsigned>(c)));
    if (c < 0x80) {
        U8(static_cast<uint8_t>(c));
    } else if (c < 0x800) {
        U8(static_cast<uint8_t>(0xC0 | (c >> 6)));
        U8(static_cast<uint8_t>(0x80 | (c & 0x3F)));
    } else {
        // Three bytes cover the rest of the 16-bit range: U+20AC becomes E2 82 AC.
        U8(static_cast<uint8_t>(0xE0 | (c >> 12)));
        U8(static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F)));
        U8(static_cast<uint8_t>(0x80 | (c & 0x3F)));
    }
}

// Writes the bare value by the type the variant holds. The reader has to learn that type
// elsewhere, from a tag or a declared type.
void ByteWriter::Primitive(const PrimitiveValue& value) {
    std::visit(
        [this](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                U8(v ? 1 : 0);
            } else if constexpr (std::is_same_v<T, char16_t>) {
                Char(v);
            } else if constexpr (std::is_same_v<T, Decimal>) {
                Lps(v.Text());
            } else if constexpr (std::is_same_v<T, TimeSpan>) {
                Fixed(v.ticks);
            } else if constexpr (std::is_same_v<T, DateTime>) {
                // Checked before packing, since the ticks share the 64-bit word with other data.
                if (v.ticks < 0 || v.ticks > DateTime::MaxTicks)
                    throw NrbfWriteError(fmt::format("DateTime ticks {} outside 0..{}", v.ticks, DateTime::MaxTicks));
                Fixed(v.ToWire());
            } else {
                Fixed(v);
            }
        },
        value);
}

}  // namespace Engine::Nrbf
