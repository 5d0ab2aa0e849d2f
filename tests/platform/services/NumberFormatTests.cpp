/*
 * Checks number formatting for the en-US and ru-RU cultures with one table of cases each for
 * float, double and 64-bit integer. Floating values are first rounded to a fixed number of
 * significant digits, seven for float and fifteen for double, and then to the decimals asked for,
 * with halves going away from zero. Integers keep every digit. Expected texts pass through Nbsp,
 * which turns a visible dot into the real group separator before the comparison.
 */
#include "platform/services/NumberFormat.h"

#include "tests/support/ShortestNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <ostream>
#include <string>

using Engine::NumberFormat;

namespace {

// "·" in the expectations below stands for U+00A0, the Russian group separator.
std::string Nbsp(std::string text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The marker is two bytes in UTF-8, so a match also skips its second byte. At the last
        // byte of the text the comparison sees one byte only and cannot match.
        if (text.compare(i, 2, "\xC2\xB7") == 0) {
            out += "\u00A0";
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

struct FloatCase {
    const char* culture;
    float value;
    const char* format;
    const char* expected;
};
// gtest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the case
// type. Without it a failing case would be shown as raw bytes.
void PrintTo(const FloatCase& c, std::ostream* os) {
    *os << c.culture << " " << Testing::Shortest(c.value) << " as " << c.format << " -> " << std::quoted(c.expected);
}

class FloatFormats : public ::testing::TestWithParam<FloatCase> {};

// The order of the two roundings matters: 0.45f first becomes 0.4500000 and only then 0.5.
TEST_P(FloatFormats, SevenDigitsThenDecimalsHalvesAwayFromZero) {
    const FloatCase& c = GetParam();
    EXPECT_EQ(NumberFormat::ForCulture(c.culture).FormatFloat(c.value, c.format), Nbsp(c.expected))
        << c.value << " " << c.format;
}

// "N" groups the digits and "F" does not; either letter without a number means two decimals, and
// lower case works the same. 1234567.5f has eight digits, so it becomes 1234568 first and its
// decimal prints as 0. 0.125f gives 0,13 where rounding to even would give 0,12. A negative value
// keeps its sign only if a nonzero digit is left: -0.005f gives -0.01, -0.004f gives 0.00.
INSTANTIATE_TEST_SUITE_P(
    Runtime, FloatFormats,
    ::testing::Values(
        // The float 0.45f is 0.4499999881: rounding the binary value directly would give 0.4.
        FloatCase{"ru-RU", 0.45f, "N1", "0,5"}, FloatCase{"en-US", 0.45f, "N1", "0.5"},
        FloatCase{"en-US", 1.05f, "N1", "1.1"}, FloatCase{"ru-RU", 0.125f, "N", "0,13"},
        FloatCase{"en-US", 2.5f, "F0", "3"}, FloatCase{"en-US", -2.5f, "F0", "-3"},
        FloatCase{"ru-RU", 0.5f, "N0", "1"},
        // Only seven digits survive.
        FloatCase{"ru-RU", 12345678.0f, "N1", "12·345·680,0"}, FloatCase{"ru-RU", 1234567.5f, "N1", "1·234·568,0"},
        FloatCase{"en-US", 123456789.0f, "F", "123456800.00"}, FloatCase{"ru-RU", 123456789.0f, "N", "123·456·800,00"},
        // An exact tie in the seventh digit goes up, not to even.
        FloatCase{"ru-RU", 1234566.5f, "N0", "1·234·567"},
        // 1.005f is 1.00499999...: seven digits give 1.005000, two decimals 1.01.
        FloatCase{"en-US", 1.005f, "F2", "1.01"},
        // Zero after rounding loses its sign.
        FloatCase{"ru-RU", -0.04f, "N1", "0,0"}, FloatCase{"en-US", -0.0f, "F0", "0"},
        FloatCase{"en-US", -0.0f, "N", "0.00"}, FloatCase{"en-US", -0.004f, "F2", "0.00"},
        FloatCase{"en-US", -0.005f, "F2", "-0.01"},
        // Carry through all digits adds one.
        FloatCase{"en-US", 9.999f, "N2", "10.00"}, FloatCase{"en-US", 999999.5f, "N0", "1,000,000"},
        FloatCase{"en-US", -1234.5f, "N1", "-1,234.5"}, FloatCase{"en-US", 0.0001f, "F6", "0.000100"},
        FloatCase{"en-US", 12.5f, "f", "12.50"}, FloatCase{"en-US", 1234.5f, "n0", "1,235"},
        FloatCase{"en-US", 100.0f, "N0", "100"}, FloatCase{"en-US", 0.07f, "F0", "0"},
        FloatCase{"en-US", std::numeric_limits<float>::infinity(), "N", "Infinity"},
        FloatCase{"en-US", -std::numeric_limits<float>::infinity(), "N", "-Infinity"},
        FloatCase{"ru-RU", std::nanf(""), "F", "NaN"}));

struct DoubleCase {
    const char* culture;
    double value;
    const char* format;
    const char* expected;
};
void PrintTo(const DoubleCase& c, std::ostream* os) {
    *os << c.culture << " " << Testing::Shortest(c.value) << " as " << c.format << " -> " << std::quoted(c.expected);
}

class DoubleFormats : public ::testing::TestWithParam<DoubleCase> {};

// Same two steps as for float, but with fifteen digits in the first.
TEST_P(DoubleFormats, FifteenDigitsThenDecimals) {
    const DoubleCase& c = GetParam();
    EXPECT_EQ(NumberFormat::ForCulture(c.culture).FormatDouble(c.value, c.format), Nbsp(c.expected))
        << c.value << " " << c.format;
}

// Digits past the fifteenth are filled with zeros: 123456789012345678 rounds to 123456789012346
// followed by three zeros, and F16 pads 0.3 to sixteen places.
INSTANTIATE_TEST_SUITE_P(
    Runtime, DoubleFormats,
    ::testing::Values(
        // 0.1 + 0.2 is 0.30000000000000004; fifteen digits give 0.3.
        DoubleCase{"en-US", 0.1 + 0.2, "F16", "0.3000000000000000"},
        // 2.675 is 2.67499999999999982...; fifteen digits give 2.675, then 2.68.
        DoubleCase{"en-US", 2.675, "F2", "2.68"}, DoubleCase{"en-US", 2.5, "F0", "3"},
        DoubleCase{"en-US", -2.5, "F0", "-3"}, DoubleCase{"ru-RU", 1234567.891, "N2", "1·234·567,89"},
        DoubleCase{"en-US", 123456789012345678.0, "N0", "123,456,789,012,346,000"},
        DoubleCase{"en-US", -0.0, "F0", "0"}));

// The value is 64 bits wide, so the limits of both the 32-bit and the 64-bit types fit in one
// table.
struct IntegerCase {
    const char* culture;
    std::int64_t value;
    const char* format;
    const char* expected;
};
void PrintTo(const IntegerCase& c, std::ostream* os) {
    *os << c.culture << " " << c.value << " as " << c.format << " -> " << std::quoted(c.expected);
}

class IntegerFormats : public ::testing::TestWithParam<IntegerCase> {};

// No significant-digit rounding applies here: 123456789 keeps all nine digits, while the float
// table expects 123456800.
TEST_P(IntegerFormats, Exact) {
    const IntegerCase& c = GetParam();
    EXPECT_EQ(NumberFormat::ForCulture(c.culture).FormatInteger(c.value, c.format), Nbsp(c.expected));
}

// The smallest 64-bit value has a magnitude one above the largest positive one, so code that
// simply negates it before taking digits would overflow. Groups start at four digits: 999 has no
// separator, 1000 has one.
INSTANTIATE_TEST_SUITE_P(
    Runtime, IntegerFormats,
    ::testing::Values(IntegerCase{"ru-RU", 1234567, "N", "1·234·567,00"}, IntegerCase{"en-US", 1234567, "N0", "1,234,567"},
                      IntegerCase{"ru-RU", -1500, "N1", "-1·500,0"}, IntegerCase{"ru-RU", 0, "N1", "0,0"},
                      IntegerCase{"ru-RU", 999, "N1", "999,0"}, IntegerCase{"en-US", 1000, "N0", "1,000"},
                      IntegerCase{"en-US", 123456789, "F3", "123456789.000"},
                      IntegerCase{"ru-RU", std::numeric_limits<std::int32_t>::min(), "N1", "-2·147·483·648,0"},
                      IntegerCase{"en-US", std::numeric_limits<std::int64_t>::min(), "N0",
                                  "-9,223,372,036,854,775,808"},
                      IntegerCase{"en-US", std::numeric_limits<std::int64_t>::max(), "F0", "9223372036854775807"}));

TEST(NumberFormatCultures, SeparatorsOfTheTwoCultures) {
    const NumberFormat& en = NumberFormat::ForCulture("en-US");
    const NumberFormat& ru = NumberFormat::ForCulture("ru-RU");
    EXPECT_EQ(en.GroupSeparator(), ",");
    EXPECT_EQ(en.DecimalSeparator(), ".");
    // These two bytes are U+00A0 in UTF-8, so the separator is longer than one char.
    EXPECT_EQ(ru.GroupSeparator(), "\xC2\xA0");
    EXPECT_EQ(ru.DecimalSeparator(), ",");
    EXPECT_EQ(ru.CultureName(), "ru-RU");
    EXPECT_THROW(NumberFormat::ForCulture("fr-FR"), Engine::KeyNotFoundError);
}

TEST(NumberFormatCultures, UnsupportedFormatsAreRefused) {
    const NumberFormat& en = NumberFormat::ForCulture("en-US");
    // Apart from the empty text, the cases cover other format letters, a precision of three
    // digits, a signed precision and trailing text. Float and integer formatting have to refuse
    // the same set.
    for (const char* format : {"", "G", "X8", "N100", "N-1", "F2x", "D"}) {
        SCOPED_TRACE(format);
        EXPECT_THROW(en.FormatFloat(1.0f, format), Engine::FormatError);
        EXPECT_THROW(en.FormatInteger(1, format), Engine::FormatError);
    }
    // 99 is still accepted as a precision: one digit, the separator and 99 decimals make 101
    // characters.
    EXPECT_EQ(en.FormatFloat(1.0f, "F99").size(), 101u);
}

}  // namespace
