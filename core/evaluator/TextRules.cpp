#include "core/evaluator/TextRules.h"

#include <climits>
#include <string>

namespace Core::Utils::TextRules {
namespace {

// UTF-8 encodings of the white-space characters outside ASCII.
constexpr std::string_view kWideWhiteSpace[] = {
    "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80",                                            // U+0085 U+00A0 U+1680
    "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84",  // U+2000-U+2004
    "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89",  // U+2005-U+2009
    "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",  // U+200A U+2028 U+2029 U+202F U+205F
    "\xE3\x80\x80",                                                                    // U+3000
};

bool IsAsciiWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Splits an integer-style text into its sign and digits; false when it has another shape.
bool SplitIntegerText(std::string_view text, bool& negative, std::string_view& digits) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsAsciiWhiteSpace(text[begin])) ++begin;
    while (end > begin && IsAsciiWhiteSpace(text[end - 1])) --end;
    negative = false;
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
    if (IsAsciiWhiteSpace(text[pos])) return 1;
    const std::string_view rest = text.substr(pos);
    for (std::string_view ws : kWideWhiteSpace) {
        if (rest.substr(0, ws.size()) == ws) return ws.size();
    }
    return 0;
}

size_t WhiteSpaceBefore(std::string_view text, size_t end) {
    if (end == 0 || end > text.size()) return 0;
    if (IsAsciiWhiteSpace(text[end - 1])) return 1;
    for (std::string_view ws : kWideWhiteSpace) {
        if (end >= ws.size() && text.substr(end - ws.size(), ws.size()) == ws) return ws.size();
    }
    return 0;
}

std::string_view Trim(std::string_view text) {
    size_t begin = 0;
    while (size_t n = WhiteSpaceAt(text, begin)) begin += n;
    size_t end = text.size();
    while (end > begin) {
        const size_t n = WhiteSpaceBefore(text, end);
        if (n == 0 || end - n < begin) break;
        end -= n;
    }
    return text.substr(begin, end - begin);
}

std::vector<std::string_view> SplitAll(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

bool TryParseInt32(std::string_view text, int& result) {
    bool negative = false;
    std::string_view digits;
    if (!SplitIntegerText(text, negative, digits)) return false;
    long long value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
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
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

}  // namespace Core::Utils::TextRules
