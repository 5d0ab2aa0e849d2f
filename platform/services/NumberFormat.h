#pragma once
// Culture-specific number texts for the standard formats "N<k>" (digit groups of three, k decimals)
// and "F<k>" (no grouping, k decimals); without k the culture's default of 2 decimals applies. The
// format letter may be upper or lower case, k is 0 to 99.
//
// Cultures: "en-US" (group ",", decimal ".") and "ru-RU" (group U+00A0 no-break space, decimal ",");
// both write negatives as "-n". Texts are UTF-8.
//
// Rounding follows the runtime the content was authored against: a 32-bit float is first rounded to
// 7 significant digits (a double to 15), then that decimal is rounded to k decimals, both steps
// halves away from zero (0.45f gives "0.5" in N1, 1.005f gives "1.01" in F2, 12345678f gives
// "12,345,680.0"). A value that rounds to zero loses its sign. Integers are formatted exactly.
// Infinities and NaN give "Infinity", "-Infinity" and "NaN".
#include "platform/base/Errors.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

// A format string this formatter does not support.
class FormatError : public Error {
public:
    using Error::Error;
};

class NumberFormat {
public:
    // The culture's format data; throws KeyNotFoundError for a culture other than "en-US" or "ru-RU".
    static const NumberFormat& ForCulture(std::string_view name);
    // The current culture: the one SetCurrent chose, else the one the environment names (the first
    // of LC_ALL, LC_NUMERIC and LANG that is set: a name beginning "ru" gives ru-RU, any other, or
    // none, en-US).
    static const NumberFormat& Current();
    // Throws KeyNotFoundError for an unsupported culture; "" goes back to the environment's.
    static void SetCurrent(std::string_view name);

    const std::string& CultureName() const { return _name; }
    const std::string& GroupSeparator() const { return _group; }
    const std::string& DecimalSeparator() const { return _decimal; }

    // Throw FormatError ("Format specifier was invalid.") for any format other than N<k> or F<k>.
    std::string FormatFloat(float value, std::string_view format) const;
    std::string FormatDouble(double value, std::string_view format) const;
    std::string FormatInteger(std::int64_t value, std::string_view format) const;

private:
    struct Layout {
        bool grouped = false;
        int decimals = 2;
    };
    struct Digits;

    NumberFormat(std::string name, std::string group, std::string decimal)
        : _name(std::move(name)), _group(std::move(group)), _decimal(std::move(decimal)) {}

    static Layout ParseFormat(std::string_view format);
    std::string FormatBinary(double value, int precision, std::string_view format) const;
    std::string Render(const Digits& digits, const Layout& layout) const;

    std::string _name;
    std::string _group;
    std::string _decimal;
};

}  // namespace Engine
