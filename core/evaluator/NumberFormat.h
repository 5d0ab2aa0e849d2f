#pragma once
// Invariant-culture texts of numbers under standard numeric format strings ("D5", "N2", "F", "X8", "G",
// "R"; "" is the default text). Used by the composite formatter; throws Composite::FormatException
// ("Format specifier was invalid.") for formats it does not support, and for a precision above
// Composite::MaxPrecision.
#include <gmpxx.h>

#include <string>
#include <string_view>

namespace Core::Utils::NumberFormat {

std::string FormatInteger(const mpz_class& value, std::string_view format);
// `single`: the value is a 32-bit float (shortest text and notation rules of that type).
std::string FormatFloating(double value, bool single, std::string_view format);

}  // namespace Core::Utils::NumberFormat
