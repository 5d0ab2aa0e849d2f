/*
 * Byte-level rules for UTF-8 text: finding and trimming white space, reading decimal integers, and
 * counting, decoding and lower-casing characters. WhiteSpaceAt alone knows the multi-byte blanks;
 * WhiteSpaceBefore tests its candidates through it and Trim uses both, so the two ends of a text
 * follow one set. The integer parsers share SplitIntegerText, which skips ASCII blanks only.
 * Returned views point into the caller's text, and results are written only on success.
 */
#include "core/evaluator/TextRules.h"

#include <climits>
#include <string>

namespace Core::Utils::TextRules {
namespace {

bool IsAsciiWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Splits an integer-style text into its sign and digits; false when it has another shape.
bool SplitIntegerText(std::string_view text, bool& negative, std::string_view& digits) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsAsciiWhiteSpace(text[begin])) ++begin;
    while (end > begin && IsAsciiWhiteSpace(text[end - 1])) --end;
    negative = false;
    // One sign at most is taken, and digits must follow at once: "+-5" and "- 5" both fail in the
    // loop below.
    if (begin < end && (text[begin] == '+' || text[begin] == '-')) {
        negative = text[begin] == '-';
        ++begin;
    }
    digits = text.substr(begin, end - begin);
    if (digits.empty()) return false;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

size_t WhiteSpaceAt(std::string_view text, size_t pos) {
    if (pos >= text.size()) return 0;
    // Bytes past the end read as 0, which equals no continuation byte tested below, so a cut-off
    // sequence needs no length check of its own.
    const auto byte = [&](size_t i) { return pos + i < text.size() ? static_cast<unsigned char>(text[pos + i]) : 0u; };
    const unsigned lead = byte(0);
    if (lead < 0x80) return IsAsciiWhiteSpace(static_cast<char>(lead)) ? 1 : 0;
    const unsigned second = byte(1);
    const unsigned third = byte(2);
    switch (lead) {
        case 0xC2:  // U+0085, U+00A0
            return second == 0x85 || second == 0xA0 ? 2 : 0;
        case 0xE1:  // U+1680
            return second == 0x9A && third == 0x80 ? 3 : 0;
        case 0xE2:  // U+2000-U+200A, U+2028, U+2029, U+202F; U+205F
            // The third byte must be a continuation byte: "\xE2\x80(" is no white space, and a
            // sequence cut off by the end of the text is none either.
            if (second == 0x80) return (third >= 0x80 && third <= 0x8A) || third == 0xA8 || third == 0xA9 || third == 0xAF ? 3 : 0;
            return second == 0x81 && third == 0x9F ? 3 : 0;
        case 0xE3:  // U+3000
            return second == 0x80 && third == 0x80 ? 3 : 0;
        default:
            return 0;
    }
}

size_t WhiteSpaceBefore(std::string_view text, size_t end) {
    if (end == 0 || end > text.size()) return 0;
    const unsigned last = static_cast<unsigned char>(text[end - 1]);
    if (last < 0x80) return IsAsciiWhiteSpace(static_cast<char>(last)) ? 1 : 0;
    // A blank is accepted only if it ends exactly at `end`. For E2 80 83 the try two bytes back
    // lands on 80, which starts nothing, and the try three bytes back matches.
    if (end >= 2 && WhiteSpaceAt(text, end - 2) == 2) return 2;
    if (end >= 3 && WhiteSpaceAt(text, end - 3) == 3) return 3;
    return 0;
}

std::string_view Trim(std::string_view text) {
    size_t begin = 0;
    while (size_t n = WhiteSpaceAt(text, begin)) begin += n;
    size_t end = text.size();
    // In a text of blanks only, begin has already reached the end, so this loop does not run and
    // the result is empty.
    while (end > begin) {
        const size_t n = WhiteSpaceBefore(text, end);
        if (n == 0 || end - n < begin) break;
        end -= n;
    }
    return text.substr(begin, end - begin);
}

bool TryParseInt32(std::string_view text, int& result) {
    bool negative = false;
    std::string_view digits;
    if (!SplitIntegerText(text, negative, digits)) return false;
    long long value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        // Stopping here keeps a long run of digits from overflowing. One above INT_MAX must pass,
        // because the digits of -2147483648 are read before the sign is applied; an unsigned
        // 2147483648 is refused further down.
        if (value > static_cast<long long>(INT_MAX) + 1) return false;
    }
    if (negative) value = -value;
    if (value > INT_MAX || value < INT_MIN) return false;
    result = static_cast<int>(value);
    return true;
}

bool TryParseBigInteger(std::string_view text, mpz_class& result) {
    bool negative = false;
    std::string_view digits;
    if (!SplitIntegerText(text, negative, digits)) return false;
    mpz_class value;
    if (value.set_str(std::string(digits), 10) != 0) return false;
    if (negative) value = -value;
    result = std::move(value);
    return true;
}

size_t CharacterCount(std::string_view text) {
    size_t count = 0;
    for (char c : text) {
        // Bytes of the form 10xxxxxx continue a character, so the others are counted: C3 A9 is one
        // character. The sequences are not checked.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

bool DecodeFirst(std::string_view text, char32_t& codePoint, size_t& length) {
    if (text.empty()) return false;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(0);
    if (lead < 0x80) {
        codePoint = lead;
        length = 1;
        return true;
    }
    // Lead bytes C0, C1 and F5-FF start only overlong or out-of-range forms.
    size_t size = 0;
    char32_t value = 0;
    // The least code point that needs this many bytes; a smaller result is an overlong form. E0 80
    // AF decodes to 0x2F, below 0x800, and is refused.
    char32_t smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2, value = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3, value = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        return false;
    }
    if (text.size() < size) return false;
    for (size_t i = 1; i < size; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return false;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (byte(i) & 0x3F);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    codePoint = value;
    length = size;
    return true;
}

char32_t LowerCaseInAscii(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c - U'A' + U'a';
    if (c == U'\u0130') return U'i';
    if (c == U'\u212A') return U'k';
    return c;
}

}  // namespace Core::Utils::TextRules
