/*
 * Tests text for digits by walking its UTF-8 one code point at a time, and turns numbers into
 * money text by formatting them with a fixed culture and cutting the result at the first comma.
 * The digit test passes each decoded code point to IsDecimalDigit and stops at the first failure,
 * malformed bytes included. No state is kept between calls.
 */
#include "core/utils/StringExtensions.h"

#include "platform/base/Errors.h"
#include "platform/services/NumberFormat.h"

namespace Core::Utils::StringExtensions {
namespace {

// Decodes the code point starting at text[i] and moves i past it; false for a malformed sequence
// (bad lead or continuation byte, overlong form, surrogate, or beyond U+10FFFF).
bool NextCodePoint(std::string_view text, size_t& i, char32_t& out) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    // The leading one bits give the length: 0xD0 is 11010000, so two bytes. A stray continuation
    // byte such as 0x80 matches no pattern and gives 0.
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + static_cast<size_t>(length) > text.size()) return false;
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        unsigned char c = byte(i + static_cast<size_t>(k));
        if ((c & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Indexed by length, the smallest value that needs that many bytes: 0xC0 0x80 decodes to 0,
    // below 0x80, so it is refused as overlong.
    static const char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += static_cast<size_t>(length);
    out = cp;
    return true;
}

// The text before the first comma, or all of it.
std::string BeforeComma(std::string text) {
    auto comma = text.find(',');
    if (comma != std::string::npos) text.resize(comma);
    return text;
}

}  // namespace

bool IsNullOrEmpty(const std::string* string) { return string == nullptr || string->empty(); }
bool IsNullOrEmpty(std::string_view string) { return string.empty(); }

bool IsNumeric(const std::string* str) {
    if (str == nullptr) throw Engine::MissingObjectError("Object reference not set to an instance of an object");
    return IsNumeric(std::string_view(*str));
}

bool IsNumeric(std::string_view str) {
    size_t i = 0;
    while (i < str.size()) {
        char32_t cp = 0;
        if (!NextCodePoint(str, i, cp) || !IsDecimalDigit(cp)) return false;
    }
    return true;
}

// ru-RU writes the decimal separator as a comma, so the cut drops the decimals and leaves the
// groups whole.
std::string ToCurrencyString(std::int32_t value) {
    return BeforeComma(Engine::NumberFormat::ForCulture("ru-RU").FormatInteger(value, "N1"));
}

std::string FloatToCurrencyString(float value) {
    return BeforeComma(Engine::NumberFormat::ForCulture("en-US").FormatFloat(value, "F"));
}

// Rounding comes before the cut: 1.996 renders as 2,00 and gives 2, while 1.99 gives 1.
std::string FloatToIntCurrencyString(float value) {
    return BeforeComma(Engine::NumberFormat::ForCulture("ru-RU").FormatFloat(value, "N"));
}

}  // namespace Core::Utils::StringExtensions
