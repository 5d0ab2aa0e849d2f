// The stand-in for floating-point <charconv> against the standard library's own results: the
// browser build uses the stand-in, so it must read and write numbers exactly as the desktop does.
#include "platform/base/CharConv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Reads one text with both functions and compares error, characters consumed, value and sign. Both
// outputs start at -7, so a failed read that should leave its output alone is compared too. NaN
// needs its own branch because it never equals itself, and signbit tells -0 from 0.
template <typename T>
void ExpectSameRead(const std::string& text) {
    T expected = T(-7), actual = T(-7);
    auto want = std::from_chars(text.data(), text.data() + text.size(), expected);
    auto got = Engine::detail::FromCharsFloat(text.data(), text.data() + text.size(), actual);
    EXPECT_EQ(got.ec, want.ec) << '"' << text << '"';
    EXPECT_EQ(got.ptr - text.data(), want.ptr - text.data()) << '"' << text << '"';
    if (std::isnan(expected)) EXPECT_TRUE(std::isnan(actual)) << '"' << text << '"';
    else EXPECT_EQ(actual, expected) << '"' << text << '"';
    EXPECT_EQ(std::signbit(actual), std::signbit(expected)) << '"' << text << '"';
}

TEST(CharConv, ReadsAsTheStandardLibraryDoes) {
    const char* texts[] = {
        "0", "-0", "1", "0.5", ".5", "5.", "-12.75", "1e3", "1E-3", "2.5e+10", "1e", "1e+", "12abc",
        "0x1p3", "-0x10", "inf", "-Infinity", "nan", "NaN(1)", "1e400", "-1e400", "1e-400",
        "+1", " 1", "", "-", ".", "e5", "abc", "0.1000000000000000055511151231257827",
        "3.4028235e38", "3.5e38", "1.17549435e-38", "123456789012345678901234567890",
    };
    for (const char* text : texts) {
        // Each text is read at both widths because the limits differ: 3.5e38 fits a double but
        // overflows a float.
        ExpectSameRead<double>(text);
        ExpectSameRead<float>(text);
    }
}

template <typename T>
void ExpectSameWrite(T value) {
    char want[64], got[64];
    auto w = std::to_chars(want, want + sizeof want, value, std::chars_format::scientific);
    auto g = Engine::detail::ToCharsScientificFloat(got, got + sizeof got, value);
    ASSERT_EQ(g.ec, std::errc());
    // to_chars writes no terminating zero, so the strings are cut at the returned pointers.
    EXPECT_EQ(std::string(got, g.ptr), std::string(want, w.ptr));
}

TEST(CharConv, WritesTheShortestScientificDigits) {
    const double doubles[] = {0.0, 1.0, 0.1, 1.0 / 3.0, 2.0 / 3.0, 123456.789, 1e21, 5e-324, 1.7976931348623157e308,
                              9007199254740993.0, 0.3, 100.0, 2.5e-7, std::numeric_limits<double>::infinity()};
    for (double v : doubles) {
        ExpectSameWrite(v);
        ExpectSameWrite(-v);
        // A float has its own shortest digits: 0.1f is written as 1e-01, though widened to double
        // it would need 1.0000000149011612e-01.
        ExpectSameWrite(static_cast<float>(v));
    }
    // The shortest form of 1/3 needs far more than four characters, so the writer must report the
    // lack of room.
    char small[4];
    EXPECT_EQ(Engine::detail::ToCharsScientificFloat(small, small + sizeof small, 1.0 / 3.0).ec, std::errc::value_too_large);
}

}  // namespace
