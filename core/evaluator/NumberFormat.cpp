/*
 * Turns integers and floating-point values into text under a format of one letter and an optional
 * precision. Both public functions let ParseStandard split the format and then choose a path by
 * its letter. Integers become GMP digit strings that are padded, grouped or given a point as text;
 * floating values take either their shortest round-trip digits or an exact rational that is
 * rounded. The sign is kept apart from the digits, so padding and grouping see digits only. No
 * state survives a call.
 */
#include "core/evaluator/NumberFormat.h"

#include "platform/base/CharConv.h"

#include "core/evaluator/CompositeFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace Core::Utils::NumberFormat {
namespace {

constexpr const char* kInvalidSpecifier = "Format specifier was invalid.";

struct StandardFormat {
    char letter = 'G';    // upper case
    bool lower = false;   // the letter was written in lower case
    int precision = -1;   // -1: none given
};

// A standard format is one letter and up to nine digits; anything else is a custom format.
StandardFormat ParseStandard(std::string_view format) {
    StandardFormat result;
    // An empty format keeps the defaults of StandardFormat, so it behaves as "G" without a
    // precision.
    if (format.empty()) return result;
    const char letter = format.front();
    const bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
    const std::string_view digits = format.substr(1);
    // At most nine digits also means that the precision fits an int: 999999999 is below
    // 2147483647, so atoi cannot overflow.
    if (!isLetter || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        throw Composite::FormatException(kInvalidSpecifier);
    }
    result.lower = letter >= 'a';
    result.letter = static_cast<char>(result.lower ? letter - 'a' + 'A' : letter);
    // atoi needs a terminated text, which a view does not promise, hence the copy. "D" leaves -1
    // while "D0" gives 0.
    if (!digits.empty()) result.precision = std::atoi(std::string(digits).c_str());
    if (result.precision > Composite::MaxPrecision) {
        throw Composite::FormatException("Format specifier was invalid: the precision of \"" + std::string(format) +
                                         "\" is above " + std::to_string(Composite::MaxPrecision) + ".");
    }
    return result;
}

// The width is a minimum: "42" at 5 becomes "00042", and longer digits stay whole. The test for a
// positive width must come first, as a precision of -1 would turn into a huge size_t in the cast.
std::string ZeroPadded(std::string digits, int width) {
    if (width > 0 && digits.size() < static_cast<size_t>(width)) digits.insert(0, width - digits.size(), '0');
    return digits;
}

std::string Grouped(std::string_view digits) {
    std::string result;
    result.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where the digits still to come are a multiple of three: "1234567" gets them
        // at i = 1 (6 left) and i = 4 (3 left), giving 1,234,567. Without i > 0, "123" would start
        // with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) result += ',';
        result += digits[i];
    }
    return result;
}

// Decimal digits of a non-negative integer with `decimals` of them after the point.
std::string FixedText(std::string digits, int decimals, bool grouped) {
    if (decimals <= 0) return grouped ? Grouped(digits) : digits;
    // One digit more than the decimals guarantees a digit before the point: "5" with 2 decimals
    // becomes "005" and then "0.05".
    digits = ZeroPadded(std::move(digits), decimals + 1);
    const size_t point = digits.size() - decimals;
    const std::string whole = digits.substr(0, point);
    return (grouped ? Grouped(whole) : whole) + "." + digits.substr(point);
}

// The exponent's sign is written even when positive, and minDigits only pads: 5 gives "E+05", 308
// gives "E+308".
std::string ExponentText(int exponent, bool lower, size_t minDigits) {
    std::string digits = ZeroPadded(std::to_string(std::abs(exponent)), static_cast<int>(minDigits));
    return std::string(lower ? "e" : "E") + (exponent < 0 ? "-" : "+") + digits;
}

// "G" with fewer significant digits than the integer has: rounded half away from zero, scientific.
std::string GeneralInteger(const std::string& digits, bool negative, int precision, bool lower) {
    // The caller ensures 0 < precision < digits.size(), so digits[precision] is the first digit
    // dropped.
    std::string mantissa = digits.substr(0, precision);
    int exponent = static_cast<int>(digits.size()) - 1;
    // That digit alone decides the rounding. A carry turns trailing nines into zeros on its way
    // left: 12996 at precision 4 goes from "1299" to "1300" and prints as 1.3E+04.
    if (digits[precision] >= '5') {
        int i = precision - 1;
        while (i >= 0 && mantissa[i] == '9') mantissa[i--] = '0';
        if (i >= 0) {
            ++mantissa[i];
        } else {
            // Only nines were kept, so the carry needs a new leading digit: 9996 at precision 3
            // becomes "000", then "100" with the exponent raised from 3 to 4, printed as 1E+04.
            mantissa.insert(0, 1, '1');
            mantissa.pop_back();
            ++exponent;
        }
    }
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    std::string text = negative ? "-" : "";
    text += mantissa.substr(0, 1);
    if (mantissa.size() > 1) text.append(".").append(mantissa, 1);
    return text + ExponentText(exponent, lower, 2);
}

// Shortest digits d1 d2 ... and scale s with |value| = 0.d1d2... x 10^s.
void ShortestDigits(double value, bool single, std::string& digits, int& scale) {
    char buffer[64];
    // Narrowing to float first matters: 0.1f held in a double would otherwise show the extra
    // digits of its widened value.
    const auto result = single ? Engine::ToCharsScientific(buffer, buffer + sizeof buffer, static_cast<float>(std::fabs(value)))
                               : Engine::ToCharsScientific(buffer, buffer + sizeof buffer, std::fabs(value));
    const std::string_view text(buffer, result.ptr - buffer);
    const size_t e = text.find('e');
    digits.clear();
    for (char c : text.substr(0, e)) {
        if (c != '.') digits += c;
    }
    // The scientific text has one digit before the point, the scale counts none, hence the 1:
    // 1234.5 is read as 1.2345e+03 and gives "12345" with scale 4.
    scale = std::atoi(std::string(text.substr(e + 1)).c_str()) + 1;
}

// The default text: shortest round-trip digits, scientific when the scale passes the type's
// precision (15 digits for a double, 7 for a float, or the digit count if larger) or is below -3.
std::string ShortestText(double value, bool single, bool lower) {
    const std::string sign = std::signbit(value) ? "-" : "";
    // Zero has no significant digit to scale, so it leaves early; signbit lets negative zero print
    // as "-0".
    if (value == 0) return sign + "0";
    std::string digits;
    int scale = 0;
    ShortestDigits(value, single, digits, scale);
    const int count = static_cast<int>(digits.size());
    // Digits that are all significant are not pushed into scientific form: 1234567890123456 has 16
    // digits and scale 16 and stays plain, while 1e15 has one digit and scale 16 and prints as
    // 1E+15.
    const int maxDigits = std::max(count, single ? 7 : 15);
    if (scale > maxDigits || scale < -3) {
        std::string text = sign + digits.substr(0, 1);
        if (count > 1) text.append(".").append(digits, 1);
        return text + ExponentText(scale - 1, lower, 2);
    }
    // A scale of -3 is the last plain one: 0.00012 is "12" with scale -3, so three zeros follow
    // the point.
    if (scale <= 0) return sign + "0." + std::string(-scale, '0') + digits;
    if (scale >= count) return sign + digits + std::string(scale - count, '0');
    return sign + digits.substr(0, scale) + "." + digits.substr(scale);
}

// The exact binary value rounded half away from zero to `decimals` places. A double has at most 1074
// binary (so decimal) fraction digits; places beyond those are zeros and are appended as text.
std::string FixedFloating(double value, int decimals, bool grouped) {
    constexpr int kExactPlaces = 1100;
    const int places = std::min(decimals, kExactPlaces);
    mpq_class scaled(std::fabs(value));
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(places));
    scaled *= power;
    // floor((2n + d) / 2d) is n/d + 1/2 rounded down, done in integers without loss. For 0.125 at
    // 2 places n/d is 25/2, so 52 / 4 = 13 gives 0.13.
    const mpz_class twice = scaled.get_num() * 2 + scaled.get_den();
    const mpz_class denominator = scaled.get_den() * 2;
    mpz_class rounded;
    mpz_fdiv_q(rounded.get_mpz_t(), twice.get_mpz_t(), denominator.get_mpz_t());
    std::string digits = rounded.get_str(10);
    // FixedText counts the decimals from the right, so the places cut by the cap must be filled
    // before it runs.
    digits.append(static_cast<size_t>(decimals - places), '0');
    // The sign comes from the value before rounding: -0.001 at 2 places prints as "-0.00".
    std::string text = std::signbit(value) ? "-" : "";
    text += FixedText(std::move(digits), decimals, grouped);
    return text;
}

}  // namespace

std::string FormatInteger(const mpz_class& value, std::string_view format) {
    const StandardFormat parsed = ParseStandard(format);
    const bool negative = sgn(value) < 0;
    const std::string sign = negative ? "-" : "";
    const std::string digits = mpz_class(abs(value)).get_str(10);
    switch (parsed.letter) {
        case 'G':
            if (parsed.precision <= 0 || digits.size() <= static_cast<size_t>(parsed.precision)) return sign + digits;
            return GeneralInteger(digits, negative, parsed.precision, parsed.lower);
        case 'D':
            // The sign does not count towards the width: -5 under "D3" is "-005".
            return sign + ZeroPadded(digits, parsed.precision);
        case 'N':
        case 'F':
        {
            const int decimals = parsed.precision < 0 ? 2 : parsed.precision;
            // The appended zeros are the fraction digits that FixedText splits off: 1234 under
            // "N2" passes as "123400" and returns as "1,234.00".
            return sign + FixedText(digits + std::string(decimals, '0'), decimals, parsed.letter == 'N');
        }
        case 'X':
            if (negative) break;
            // GMP writes upper-case hexadecimal digits for base -16.
            return ZeroPadded(value.get_str(parsed.lower ? 16 : -16), parsed.precision);
        default:
            break;
    }
    throw Composite::FormatException(kInvalidSpecifier);
}

std::string FormatFloating(double value, bool single, std::string_view format) {
    const StandardFormat parsed = ParseStandard(format);
    const bool general = parsed.letter == 'R' || (parsed.letter == 'G' && parsed.precision <= 0);
    const bool fixed = parsed.letter == 'F' || parsed.letter == 'N';
    // The format is checked before the value, so an unsupported one throws even for NaN. "G" with
    // a positive precision is refused here, whereas "R" ignores its precision.
    if (!general && !fixed) throw Composite::FormatException(kInvalidSpecifier);
    // NaN and infinities must leave before FixedFloating, since a GMP rational cannot hold them.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    if (general) return ShortestText(value, single, parsed.lower);
    return FixedFloating(value, parsed.precision < 0 ? 2 : parsed.precision, parsed.letter == 'N');
}

}  // namespace Core::Utils::NumberFormat
