#pragma once
// Composite formatting of a text with an array of untyped values: "{0} * {1,5} + {2:D3}".
//
// Format items are "{index[,alignment][:format]}" with optional blanks after the index and around the
// alignment; "{{" and "}}" stand for single braces. A positive alignment pads on the left, a negative
// one on the right, with blanks. Numbers use the invariant culture ("," groups, "." decimal point).
// Supported item formats:
//   integers and big integers: G[n] (scientific with n significant digits when n is below the digit
//                              count), D[n], N[n], F[n], X[n] / x[n] for non-negative values;
//   floating point: none, G, R (shortest text that reads back as the same value), F[n], N[n];
//   texts, bools ("True", "False") and null (empty text) ignore the item format.
// Anything else fails with FormatException, as do malformed items, unmatched braces and indexes
// outside the argument list.
//
// Limits, so that a short format cannot build a huge text (each fails with FormatException):
//   index, alignment   below 10 000 000; a larger one makes the item malformed
//   precision          at most MaxPrecision (999 999): "Format specifier was invalid: ..."
//   items' text        the texts the items put in, padding included, at most MaxItemsText (16 MiB) in
//                      all (the literal text of the format is not counted): "The format items' text
//                      ..." naming the offset of the item that passed the limit
#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace Core::Utils::Composite {

class FormatException : public std::runtime_error {
public:
    explicit FormatException(const std::string& message) : std::runtime_error(message) {}
};

inline constexpr int MaxPrecision = 999999;
inline constexpr std::size_t MaxItemsText = std::size_t{16} << 20;

namespace Detail {
template <typename T>
inline constexpr bool IsCharacter = std::is_same_v<T, char> || std::is_same_v<T, wchar_t> ||
                                    std::is_same_v<T, char8_t> || std::is_same_v<T, char16_t> ||
                                    std::is_same_v<T, char32_t>;
template <typename T>
inline constexpr bool IsSignedNumber = std::is_integral_v<T> && std::is_signed_v<T> && !IsCharacter<T>;
template <typename T>
inline constexpr bool IsUnsignedNumber =
    std::is_integral_v<T> && std::is_unsigned_v<T> && !IsCharacter<T> && !std::is_same_v<T, bool>;
}  // namespace Detail

// One value of the argument array: null, bool, integer (signed or unsigned), 32- or 64-bit floating
// point, text or big integer. Converts implicitly, so {6, "x", mpz_class(7)} is an argument array.
class FormatArgument {
public:
    FormatArgument() = default;
    FormatArgument(std::nullptr_t) {}
    FormatArgument(bool value) : _value(value) {}
    FormatArgument(char value) : _value(std::string(1, value)) {}
    template <typename T, std::enable_if_t<Detail::IsSignedNumber<T>, int> = 0>
    FormatArgument(T value) : _value(static_cast<std::int64_t>(value)) {}
    template <typename T, std::enable_if_t<Detail::IsUnsignedNumber<T>, int> = 0>
    FormatArgument(T value) : _value(static_cast<std::uint64_t>(value)) {}
    FormatArgument(float value) : _value(value) {}
    FormatArgument(double value) : _value(value) {}
    FormatArgument(const char* value) : _value(std::string(value ? value : "")) {}
    FormatArgument(std::string value) : _value(std::move(value)) {}
    FormatArgument(std::string_view value) : _value(std::string(value)) {}
    FormatArgument(const mpz_class& value) : _value(value) {}
    template <typename U>
    FormatArgument(const __gmp_expr<mpz_t, U>& value) : _value(mpz_class(value)) {}

    // The value's text under an item format ("" for the default text).
    std::string ToString(std::string_view format) const;

private:
    std::variant<std::monostate, bool, std::int64_t, std::uint64_t, float, double, std::string, mpz_class> _value;
};

// Fills the format items of `format` with the texts of `args`.
std::string Format(std::string_view format, const std::vector<FormatArgument>& args);

}  // namespace Core::Utils::Composite
