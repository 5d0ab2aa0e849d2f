/*
 * Checks the text helpers: money formatting for integers and floats, the empty test, and the
 * decimal digit test. Most cases are tables of input and expected result, run through
 * parameterized tests, with a PrintTo for each table type so that a failure shows a readable case.
 * Expected texts with digit groups are written with a visible dot and pass through one helper that
 * puts in the real separator.
 */
#include "core/utils/StringExtensions.h"

#include "platform/base/Errors.h"
#include "tests/support/ShortestNumber.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <iomanip>
#include <ostream>
#include <string>

using namespace Core::Utils::StringExtensions;

namespace {

// "·" in the expectations stands for U+00A0, the no-break space of the Russian digit groups.
std::string Nbsp(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The dot is two bytes in UTF-8, hence the length of 2 and the extra step of i. At the
        // last byte compare sees just one byte, so it cannot match or run past the end.
        if (text.compare(i, 2, "\xC2\xB7") == 0) {
            out += "\xC2\xA0";
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

struct IntMoney {
    int value;
    const char* expected;
};
void PrintTo(const IntMoney& c, std::ostream* os) { *os << c.value << " -> " << std::quoted(c.expected); }
class ToCurrency : public ::testing::TestWithParam<IntMoney> {};
TEST_P(ToCurrency, GroupedIntegerWithNoBreakSpaces) {
    EXPECT_EQ(ToCurrencyString(GetParam().value), Nbsp(GetParam().expected));
}
// 999 and 1000 sit on either side of the first separator. INT_MIN matters because its magnitude
// does not fit in an int, so a formatter that simply negates the value would overflow.
INSTANTIATE_TEST_SUITE_P(Examples, ToCurrency,
                         ::testing::Values(IntMoney{1234567, "1·234·567"}, IntMoney{-1500, "-1·500"}, IntMoney{999, "999"},
                                           IntMoney{0, "0"}, IntMoney{1000, "1·000"},
                                           IntMoney{INT_MIN, "-2·147·483·648"}, IntMoney{INT_MAX, "2·147·483·647"}));

// Shared by both float suites. Only the integer suite passes the expected text through Nbsp, as
// the two-decimal form has no digit groups.
struct FloatMoney {
    float value;
    const char* expected;
};
void PrintTo(const FloatMoney& c, std::ostream* os) {
    *os << Testing::Shortest(c.value) << " -> " << std::quoted(c.expected);
}
class FloatToCurrency : public ::testing::TestWithParam<FloatMoney> {};
TEST_P(FloatToCurrency, FixedPointTwoDecimals) {
    EXPECT_EQ(FloatToCurrencyString(GetParam().value), GetParam().expected);
}
// Rounding works on about seven significant decimal digits, not on the exact binary value. The
// float 1.005f is slightly below 1.005 yet gives 1.01, and 123456789 gives 123456800.00. A
// negative value that rounds to zero loses its sign.
INSTANTIATE_TEST_SUITE_P(Examples, FloatToCurrency,
                         ::testing::Values(FloatMoney{12.5f, "12.50"}, FloatMoney{1.005f, "1.01"},
                                           FloatMoney{123456789.0f, "123456800.00"}, FloatMoney{-3.25f, "-3.25"},
                                           FloatMoney{1234567.0f, "1234567.00"}, FloatMoney{-0.001f, "0.00"},
                                           FloatMoney{0.0f, "0.00"}));

class FloatToIntCurrency : public ::testing::TestWithParam<FloatMoney> {};
TEST_P(FloatToIntCurrency, GroupedIntegerPartOfTheTwoDecimalText) {
    EXPECT_EQ(FloatToIntCurrencyString(GetParam().value), Nbsp(GetParam().expected));
}
// The value is rounded to two decimals first and then cut at the point. So 2.999 becomes 3.00 and
// gives 3, while 2.5 becomes 2.50 and gives 2. In the same way 999.995 becomes 1000.00 and gains a
// separator.
INSTANTIATE_TEST_SUITE_P(Examples, FloatToIntCurrency,
                         ::testing::Values(FloatMoney{1234.567f, "1·234"}, FloatMoney{2.5f, "2"}, FloatMoney{2.999f, "3"},
                                           FloatMoney{0.999f, "1"}, FloatMoney{123456789.0f, "123·456·800"},
                                           FloatMoney{-1234.567f, "-1·234"}, FloatMoney{-0.001f, "0"},
                                           FloatMoney{999.995f, "1·000"}));

TEST(IsNullOrEmpty, AbsentAndEmptyAreTrue) {
    std::string empty, text = "x";
    EXPECT_TRUE(IsNullOrEmpty(nullptr));
    EXPECT_TRUE(IsNullOrEmpty(&empty));
    EXPECT_FALSE(IsNullOrEmpty(&text));
    EXPECT_TRUE(IsNullOrEmpty(""));
    // A space is content, so blank text does not count as empty.
    EXPECT_FALSE(IsNullOrEmpty(" "));
    EXPECT_FALSE(IsNullOrEmpty(text));
}

struct NumericCase {
    const char* text;
    bool numeric;
};
// Bytes outside printable ASCII print as \xNN: some of the texts are broken UTF-8 on purpose.
void PrintTo(const NumericCase& c, std::ostream* os) {
    *os << '"';
    for (const char* p = c.text; *p != '\0'; ++p) {
        // Without the unsigned cast, a byte from 0x80 up could be negative where char is signed,
        // and would print as a long sign-extended hex number.
        auto byte = static_cast<unsigned char>(*p);
        // Room for the backslash, the x, two hex digits and the terminator.
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        *os << (byte >= 0x20 && byte < 0x7F ? std::string(1, *p) : std::string(escaped));
    }
    *os << (c.numeric ? "\" is numeric" : "\" is not numeric");
}
class IsNumericText : public ::testing::TestWithParam<NumericCase> {};
TEST_P(IsNumericText, EveryCodePointIsADecimalDigit) {
    EXPECT_EQ(IsNumeric(std::string_view(GetParam().text)), GetParam().numeric) << GetParam().text;
}
// The empty text is numeric because it has no code point that fails. Number characters outside
// category Nd and malformed UTF-8 give false, not an exception.
INSTANTIATE_TEST_SUITE_P(
    Texts, IsNumericText,
    ::testing::Values(NumericCase{"", true}, NumericCase{"0123456789", true},
                      NumericCase{"\u0663\u0664", true},            // Arabic-Indic three, four
                      NumericCase{"\u096A\u096B", true},            // Devanagari four, five
                      NumericCase{"\uFF11\uFF12", true},            // fullwidth one, two
                      NumericCase{"7\U0001D7D8", true},             // mathematical double-struck zero
                      NumericCase{"\U00011F50\U0001E4F9", true},    // Kawi zero, Nag Mundari nine (Unicode 15)
                      NumericCase{"12a", false}, NumericCase{"-1", false}, NumericCase{"1.5", false},
                      NumericCase{" 1", false}, NumericCase{"\u00BD", false},  // vulgar fraction one half: No
                      NumericCase{"\u00B2", false},                            // superscript two: No
                      NumericCase{"\u216B", false},                            // roman numeral twelve: Nl
                      NumericCase{"\u0BF0", false},                            // Tamil number ten: No
                      NumericCase{"\u4E09", false},                            // CJK three: Lo
                      NumericCase{"1\xC0\xB1", false},                         // overlong '1'
                      NumericCase{"\xB1", false},                              // lone continuation byte
                      NumericCase{"\xD9", false},                              // truncated sequence
                      NumericCase{"\xED\xA0\x80", false}));                    // encoded surrogate

TEST(IsNumeric, AbsentStringFails) {
    // The cast selects the pointer overload. Unlike IsNullOrEmpty, which accepts null, this one
    // throws.
    EXPECT_THROW(IsNumeric(static_cast<const std::string*>(nullptr)), Engine::MissingObjectError);
    std::string digits = "42";
    EXPECT_TRUE(IsNumeric(&digits));
}

TEST(IsDecimalDigitTable, RunEdgesAndTheUnicode15Count) {
    EXPECT_TRUE(IsDecimalDigit(U'0'));
    EXPECT_TRUE(IsDecimalDigit(U'9'));
    EXPECT_FALSE(IsDecimalDigit(U'/'));
    EXPECT_FALSE(IsDecimalDigit(U':'));
    // 0x065F and 0x066A are the direct neighbours of the run 0x0660 to 0x0669, so a table bound
    // that is off by one shows up here.
    EXPECT_FALSE(IsDecimalDigit(0x065F));
    EXPECT_TRUE(IsDecimalDigit(0x0660));
    EXPECT_TRUE(IsDecimalDigit(0x0669));
    EXPECT_FALSE(IsDecimalDigit(0x066A));
    EXPECT_TRUE(IsDecimalDigit(0x1D7FF));
    EXPECT_FALSE(IsDecimalDigit(0x1D800));
    EXPECT_TRUE(IsDecimalDigit(0x1FBF9));
    EXPECT_FALSE(IsDecimalDigit(0x10FFFF));
    // Unicode 15.0 has 680 code points of category Nd.
    int count = 0;
    // The total catches a missing or extra run that the edge checks above do not touch. char32_t
    // can hold values above 0x10FFFF, so the loop ends.
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) count += IsDecimalDigit(cp) ? 1 : 0;
    EXPECT_EQ(count, 680);
}

}  // namespace
