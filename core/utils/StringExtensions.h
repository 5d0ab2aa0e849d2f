#pragma once
// Text helpers of the framework: emptiness and digit tests, and money amounts as text.
//
// Strings are UTF-8. An absent string (the framework's null string) is a null `const std::string*`;
// the std::string_view overloads take a string that is always present.
//
// The money formatters render with a fixed culture and keep the text before the first comma:
//   ToCurrencyString          ru-RU "N1": grouped integer, groups separated by U+00A0
//   FloatToCurrencyString     en-US "F":  fixed point with two decimals (never cut)
//   FloatToIntCurrencyString  ru-RU "N":  grouped integer part of the two-decimal rendering
// Floats are rounded to 7 significant digits first, then to the format's decimals, halves away
// from zero (see Engine::NumberFormat).
#include <cstdint>
#include <string>
#include <string_view>

namespace Core::Utils::StringExtensions {

// True for an absent or empty string.
bool IsNullOrEmpty(const std::string* string);
bool IsNullOrEmpty(std::string_view string);

// True when every character (code point) is a Unicode decimal digit (general category Nd, not only
// 0 to 9); the empty string gives true. Text that is not valid UTF-8 gives false. The pointer form
// throws Engine::MissingObjectError for an absent string.
bool IsNumeric(const std::string* str);
bool IsNumeric(std::string_view str);

// True when the code point has the general category Nd (Unicode 15.0).
bool IsDecimalDigit(char32_t codePoint);

std::string ToCurrencyString(std::int32_t value);
std::string FloatToCurrencyString(float value);
std::string FloatToIntCurrencyString(float value);

}  // namespace Core::Utils::StringExtensions
