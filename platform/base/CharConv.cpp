// The stand-in for floating-point <charconv> (see CharConv.h). Built everywhere, so the native
// tests check it against the standard library's own results.
#include "platform/base/CharConv.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Engine::detail {
namespace {

// Screens the first character by hand, because strtod would skip leading whitespace and accept a
// '+', both of which from_chars rejects; strtod or strtof then does the conversion.
template <typename T>
std::from_chars_result Parse(const char* first, const char* last, T& value) {
    const char* p = first;
    bool negative = p != last && *p == '-';
    if (negative) ++p;
    if (p == last) return {first, std::errc::invalid_argument};
    char c = *p;
    bool digitOrPoint = (c >= '0' && c <= '9') || c == '.';
    bool word = c == 'i' || c == 'I' || c == 'n' || c == 'N';
    if (!digitOrPoint && !word) return {first, std::errc::invalid_argument};
    // strtod would read hexadecimal; the general format stops after the zero.
    if (c == '0' && p + 1 != last && (p[1] == 'x' || p[1] == 'X')) {
        value = negative ? -T(0) : T(0);
        return {p + 1, std::errc()};
    }
    // The range need not end in a null, which strtod requires, so it works on a copy; the length
    // it used is mapped back onto first.
    std::string text(first, last);
    char* end = nullptr;
    // strtod sets errno only on failure, so an old ERANGE would otherwise be taken for this
    // call's.
    errno = 0;
    T parsed;
    // A float is read directly, since going through double could round twice.
    if constexpr (std::is_same_v<T, float>) parsed = std::strtof(text.c_str(), &end);
    else parsed = std::strtod(text.c_str(), &end);
    size_t used = static_cast<size_t>(end - text.c_str());
    // Catches text that passed the first-character test but is no number, such as "." or "id".
    if (used == 0) return {first, std::errc::invalid_argument};
    if (errno == ERANGE) return {first + used, std::errc::result_out_of_range};
    value = parsed;
    return {first + used, std::errc()};
}

// Tries rising precision until the text reads back equal. For 0.25, one digit gives "2e-01", which
// reads as 0.2, so the loop goes on to "2.5e-01" and stops.
template <typename T>
std::to_chars_result Scientific(char* first, char* last, T value) {
    char buffer[64];
    int length = 0;
    if (!std::isfinite(value)) {
        length = std::snprintf(buffer, sizeof buffer, "%s%s", std::signbit(value) ? "-" : "", std::isnan(value) ? "nan" : "inf");
    } else {
        // The first precision whose correctly rounded digits read back as the value.
        const int most = std::is_same_v<T, float> ? 9 : 17;
        // 9 digits for float and 17 for double are enough to tell any two values apart, so the
        // last pass succeeds if no earlier one did.
        for (int digits = 1; digits <= most; ++digits) {
            length = std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, static_cast<double>(value));
            T back;
            if constexpr (std::is_same_v<T, float>) back = std::strtof(buffer, nullptr);
            else back = std::strtod(buffer, nullptr);
            if (back == value) break;
        }
    }
    // A short output range is left unwritten. On success no terminating null is copied, so the
    // caller must use the returned end pointer.
    if (length < 0 || length > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, buffer, static_cast<size_t>(length));
    return {first + length, std::errc()};
}

}  // namespace

std::from_chars_result FromCharsFloat(const char* first, const char* last, double& value) { return Parse(first, last, value); }
std::from_chars_result FromCharsFloat(const char* first, const char* last, float& value) { return Parse(first, last, value); }
std::to_chars_result ToCharsScientificFloat(char* first, char* last, double value) { return Scientific(first, last, value); }
std::to_chars_result ToCharsScientificFloat(char* first, char* last, float value) { return Scientific(first, last, value); }

}  // namespace Engine::detail
