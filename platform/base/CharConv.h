#pragma once
// Numbers to and from text, without locale, through one door: std::from_chars / std::to_chars
// where the standard library has them for floating point, and a stand-in where it has them
// for integers only (libc++ before 14, which the browser build's toolchain ships).
//
//   FromChars(first, last, value)    as std::from_chars in the general format: no leading
//                                    whitespace or '+', "inf", "infinity", "nan" accepted, no
//                                    hexadecimal ("0x1p3" reads as 0 and stops at 'x'); out of
//                                    range: errc::result_out_of_range and `value` unchanged
//   ToCharsScientific(first, last,   as std::to_chars(first, last, value,
//                     value)         chars_format::scientific): the shortest digits that read
//                                    back as the same value, "d.ddde±XX"
// The stand-in is exact for every value that reads back (the shortest correctly rounded digits).
#include <charconv>
#include <type_traits>

namespace Engine {

namespace detail {
std::from_chars_result FromCharsFloat(const char* first, const char* last, double& value);
std::from_chars_result FromCharsFloat(const char* first, const char* last, float& value);
std::to_chars_result ToCharsScientificFloat(char* first, char* last, double value);
std::to_chars_result ToCharsScientificFloat(char* first, char* last, float value);
}  // namespace detail

template <typename T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    if constexpr (std::is_floating_point_v<T>) return detail::FromCharsFloat(first, last, value);
    else return std::from_chars(first, last, value);
#endif
}

template <typename T>
std::to_chars_result ToCharsScientific(char* first, char* last, T value) {
    static_assert(std::is_floating_point_v<T>);
#if defined(__cpp_lib_to_chars)
    return std::to_chars(first, last, value, std::chars_format::scientific);
#else
    return detail::ToCharsScientificFloat(first, last, value);
#endif
}

}  // namespace Engine
