/*
 * Turns numbers into text by way of a string of decimal digits and a scale, so rounding works on
 * decimal digits rather than on binary fractions. Floats and doubles are expanded to 17 digits and
 * rounded twice, integers fill the same structure exactly, and Render lays out both. The format is
 * parsed before the value is looked at, so a bad format throws even for NaN or zero. The chosen
 * culture is a process-wide pointer; while it is null, each call of Current consults the
 * environment.
 */
#include "platform/services/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Engine {

// A decimal 0.d1 d2 d3 ... x 10^scale; no digits means zero.
struct NumberFormat::Digits {
    // "12345" with scale 3 is 123.45, and "5" with scale -1 is 0.05.
    std::string digits;
    int scale = 0;
    bool negative = false;

    // Keeps the digits before position pos (counted from the first digit), rounding half away from
    // zero on the digit at pos; trailing zeros are dropped, and a result of zero loses its sign.
    void RoundAt(int pos) {
        int i = 0;
        int count = static_cast<int>(digits.size());
        while (i < pos && i < count) ++i;
        // A negative pos leaves i at 0 and so never matches: the cut lies more than one place
        // before the first digit, and the value becomes zero. So 0.0009 to two decimals (scale -3,
        // pos -1) gives zero despite its 9.
        if (i == pos && i < count && digits[i] >= '5') {
            while (i > 0 && digits[i - 1] == '9') --i;
            if (i > 0) {
                ++digits[i - 1];
            } else {
                // No digit is left to carry into, so the value becomes the next power of ten: 9.96
                // to one decimal goes from "996" with scale 1 to "1" with scale 2, which is 10.
                ++scale;
                digits[0] = '1';
                i = 1;
            }
        } else {
            while (i > 0 && digits[i - 1] == '0') --i;
        }
        digits.resize(static_cast<size_t>(i));
        if (i == 0) {
            scale = 0;
            negative = false;
        }
    }
};

namespace {

// The first 17 significant digits of |value| and its decimal scale, as the runtime generates them
// before rounding to the type's precision.
void SeventeenDigits(double value, std::string& digits, int& scale) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.16e", std::fabs(value));
    // "d.dddddddddddddddde+XX"
    digits.clear();
    digits += buffer[0];
    const char* p = buffer + 2;
    while (*p >= '0' && *p <= '9') digits += *p++;
    int exponent = std::atoi(p + 1);  // skips the 'e'
    // The printed form has one digit before the point and the stored form has none, hence the
    // extra one: 123.45 prints with exponent 2 and gets scale 3.
    scale = exponent + 1;
}

}  // namespace

const NumberFormat& NumberFormat::ForCulture(std::string_view name) {
    static const NumberFormat enUs("en-US", ",", ".");
    static const NumberFormat ruRu("ru-RU", "\u00A0", ",");
    if (name == "en-US") return enUs;
    if (name == "ru-RU") return ruRu;
    throw KeyNotFoundError("Culture is not supported: " + std::string(name));
}

namespace {
const NumberFormat*& ChosenCulture() {
    static const NumberFormat* chosen = nullptr;
    return chosen;
}
}  // namespace

const NumberFormat& NumberFormat::Current() {
    if (const NumberFormat* chosen = ChosenCulture()) return *chosen;
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable set to an empty text counts as unset. The first non-empty one decides, even
        // if it names neither culture.
        if (!value || !*value) continue;
        return ForCulture(std::string_view(value).rfind("ru", 0) == 0 ? "ru-RU" : "en-US");
    }
    return ForCulture("en-US");
}

// ForCulture returns references to statics, so the stored pointer stays valid. If it throws, the
// assignment does not happen and the earlier choice stands.
void NumberFormat::SetCurrent(std::string_view name) { ChosenCulture() = name.empty() ? nullptr : &ForCulture(name); }

NumberFormat::Layout NumberFormat::ParseFormat(std::string_view format) {
    // The length limit allows at most two digits, which keeps k within 99.
    if (format.empty() || format.size() > 3) throw FormatError("Format specifier was invalid.");
    Layout layout;
    char letter = format[0];
    if (letter == 'N' || letter == 'n')
        layout.grouped = true;
    else if (letter != 'F' && letter != 'f')
        throw FormatError("Format specifier was invalid.");
    if (format.size() > 1) {
        int k = 0;
        for (char c : format.substr(1)) {
            if (c < '0' || c > '9') throw FormatError("Format specifier was invalid.");
            k = k * 10 + (c - '0');
        }
        layout.decimals = k;
    }
    return layout;
}

std::string NumberFormat::Render(const Digits& d, const Layout& layout) const {
    std::string integer;
    // Positions past the stored digits are zeros that rounding trimmed: "12" with scale 5 gives
    // 12000. A scale of zero or less gives no integer digits, hence the "0" below.
    for (int i = 0; i < d.scale; ++i)
        integer += i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(i)] : '0';
    if (integer.empty()) integer = "0";

    std::string out = d.negative && !d.digits.empty() ? "-" : "";
    if (layout.grouped) {
        // The leading group takes what is left over from threes: seven digits split as 1, 3, 3,
        // and six as 3, 3.
        size_t first = integer.size() % 3 == 0 ? 3 : integer.size() % 3;
        out += integer.substr(0, first);
        for (size_t i = first; i < integer.size(); i += 3) out += _group + integer.substr(i, 3);
    } else {
        out += integer;
    }
    if (layout.decimals > 0) {
        out += _decimal;
        for (int i = 0; i < layout.decimals; ++i) {
            // A negative index is a zero between the point and the first digit: "5" with scale -1
            // gives "05" for two decimals.
            int index = d.scale + i;
            bool inside = index >= 0 && index < static_cast<int>(d.digits.size());
            out += inside ? d.digits[static_cast<size_t>(index)] : '0';
        }
    }
    return out;
}

std::string NumberFormat::FormatBinary(double value, int precision, std::string_view format) const {
    Layout layout = ParseFormat(format);
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    Digits d;
    d.negative = std::signbit(value);
    if (value != 0.0) {
        SeventeenDigits(value, d.digits, d.scale);
        d.RoundAt(precision);
        // The scale is read after the first rounding, which may have raised it. For 0.45f the 17
        // digits begin 0.44999998; seven digits make that "45", and one decimal then gives 0.5,
        // where a single rounding would give 0.4.
        d.RoundAt(d.scale + layout.decimals);
    } else {
        d.negative = false;
    }
    return Render(d, layout);
}

std::string NumberFormat::FormatFloat(float value, std::string_view format) const {
    return FormatBinary(static_cast<double>(value), 7, format);
}

std::string NumberFormat::FormatDouble(double value, std::string_view format) const {
    return FormatBinary(value, 15, format);
}

std::string NumberFormat::FormatInteger(std::int64_t value, std::string_view format) const {
    Layout layout = ParseFormat(format);
    Digits d;
    d.negative = value < 0;
    // The magnitude as unsigned, so that the smallest int64 has one too.
    std::uint64_t magnitude = d.negative ? 0u - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    if (magnitude != 0) {
        d.digits = std::to_string(magnitude);
        // The scale is taken before trailing zeros are trimmed, so 1500 becomes "15" with scale 4
        // and Render restores the zeros.
        d.scale = static_cast<int>(d.digits.size());
        d.RoundAt(d.scale);  // drops trailing zeros only
    } else {
        d.negative = false;
    }
    return Render(d, layout);
}

}  // namespace Engine
