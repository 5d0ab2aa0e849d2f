/*
 * Checks the big-integer helpers for scaling by a double, integer square roots and spaced-out
 * printing, mostly from tables of worked examples. Operands and results are held as decimal text,
 * so values far beyond 64 bits can be stated exactly and are parsed only inside the test bodies.
 * Square roots are also compared with GMP's own on generated numbers. The tests share no state, so
 * they can run in any order.
 */
#include "core/utils/BigIntegerExtensions.h"

#include "platform/base/Errors.h"
#include "platform/base/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <ostream>

using namespace Core::Utils::BigIntegerExtensions;

namespace {

// GMP picks the base from the prefix here, so a literal with a leading zero would be read as
// octal; malformed text throws.
mpz_class Big(const char* text) { return mpz_class(text); }

struct MultiplyCase {
    const char* left;
    double right;
    const char* expected;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct; without it a failing case would be shown as raw bytes.
void PrintTo(const MultiplyCase& c, std::ostream* os) { *os << c.left << " x " << c.right << " -> " << c.expected; }
class MultiplyByDoubleCases : public ::testing::TestWithParam<MultiplyCase> {};
// The multiplier is scaled by 10000 and rounded to an integer before the big multiplication, so
// digits past the fourth decimal only matter through that rounding.
TEST_P(MultiplyByDoubleCases, FourDecimalMultiplierAndTruncatingDivision) {
    const MultiplyCase& c = GetParam();
    EXPECT_EQ(MultiplyByDouble(Big(c.left), c.right), Big(c.expected)) << c.left << " x " << c.right;
}
// A left operand of 10000 cancels the division, so those rows show the rounded multiplier itself.
// The negative rows tell truncation from flooring, which would give -4 instead of -3.
INSTANTIATE_TEST_SUITE_P(
    Examples, MultiplyByDoubleCases,
    ::testing::Values(MultiplyCase{"1000", 1.5, "1500"},
                      MultiplyCase{"7", 0.33333, "2"},   // 7 * 3333 = 23331, / 10000
                      MultiplyCase{"-7", 0.5, "-3"},     // -35000 / 10000 truncates toward zero
                      MultiplyCase{"7", -0.5, "-3"},
                      // right * 10000 landing exactly on a half rounds to the even neighbour.
                      MultiplyCase{"10000", 0.00025, "2"},    // 2.5 -> 2
                      MultiplyCase{"10000", 0.00035, "4"},    // 3.5 -> 4
                      MultiplyCase{"10000", 0.00005, "0"},    // 0.5 -> 0
                      MultiplyCase{"10000", -0.00025, "-2"},  // -2.5 -> -2
                      MultiplyCase{"10000", 0.50005, "5000"},  // 5000.5 -> 5000
                      MultiplyCase{"10000", 0.000049, "0"},   // 0.49 -> 0
                      MultiplyCase{"123456789012345678901234567890", 2.0, "246913578024691357802469135780"},
                      MultiplyCase{"5", 0.0, "0"}));

// 1.0 scales to exactly 10000, so multiplying and dividing cancel. The 39-digit value is 2^128 +
// 1, whose last digit would be lost if the number passed through a double.
TEST(MultiplyByDouble, ByOneGivesTheNumberBack) {
    for (const char* x : {"0", "1", "-1", "9999", "-123456789", "340282366920938463463374607431768211457",
                          "-98765432109876543210987654321"})
        EXPECT_EQ(MultiplyByDouble(Big(x), 1.0), Big(x)) << x;
}

// The last multiplier is finite but becomes infinite once scaled, so testing the argument alone
// for finiteness would not be enough.
TEST(MultiplyByDouble, NonFiniteMultiplierFails) {
    EXPECT_THROW(MultiplyByDouble(Big("3"), std::numeric_limits<double>::infinity()), Engine::Error);
    EXPECT_THROW(MultiplyByDouble(Big("3"), std::nan("")), Engine::Error);
    EXPECT_THROW(MultiplyByDouble(Big("3"), 1e306), Engine::Error);  // * 10000 overflows
}

struct SqrtCase {
    const char* n;
    const char* root;
};
void PrintTo(const SqrtCase& c, std::ostream* os) { *os << "sqrt " << c.n << " -> " << c.root; }
class SqrtCases : public ::testing::TestWithParam<SqrtCase> {};
TEST_P(SqrtCases, FloorOfTheRealRoot) { EXPECT_EQ(Sqrt(Big(GetParam().n)), Big(GetParam().root)) << GetParam().n; }
// Perfect squares sit beside their neighbours because an error of one shows there: 10^40 - 1 and
// 10^40 have different roots, yet are the same number as doubles.
INSTANTIATE_TEST_SUITE_P(
    Examples, SqrtCases,
    ::testing::Values(SqrtCase{"0", "0"}, SqrtCase{"1", "1"}, SqrtCase{"2", "1"}, SqrtCase{"3", "1"}, SqrtCase{"4", "2"},
                      SqrtCase{"8", "2"}, SqrtCase{"15", "3"}, SqrtCase{"16", "4"}, SqrtCase{"17", "4"},
                      SqrtCase{"99", "9"}, SqrtCase{"100", "10"}, SqrtCase{"536870912", "23170"},  // 2^29
                      SqrtCase{"18446744073709551616", "4294967296"},                            // 2^64
                      SqrtCase{"99999999999999999999999999999999999999999", "316227766016837933199"},
                      SqrtCase{"9999999999999999999999999999999999999999", "99999999999999999999"},  // 10^40 - 1
                      SqrtCase{"10000000000000000000000000000000000000000", "100000000000000000000"}));

// Widths grow from 1 to 2094 bits, and the fixed seed repeats the same numbers on every run.
TEST(Sqrt, AgreesWithGmpOnRandomNumbers) {
    gmp_randclass random(gmp_randinit_default);
    random.seed(20240601);
    for (int i = 0; i < 300; ++i) {
        mpz_class n = random.get_z_bits(1 + i * 7);
        mpz_class expected;
        mpz_sqrt(expected.get_mpz_t(), n.get_mpz_t());
        ASSERT_EQ(Sqrt(n), expected) << n.get_str();
    }
}

// The capture has to exist before the call to catch the message; the comparison also demands that
// it is the only error logged.
TEST(Sqrt, NegativeLogsAndGivesOne) {
    Engine::LogCapture capture;
    EXPECT_EQ(Sqrt(Big("-16")), 1);
    EXPECT_EQ(capture.Texts(Engine::LogLevel::Error), std::vector<std::string>{"Couldn't get sqrt"});
}

// A root r is accepted when r*r <= n < (r+1)*(r+1): for 3 that is 9 to 15, so 16 is refused, and 5
// fails for 24 because 25 is already too large.
TEST(IsSqrt, BracketsTheRoot) {
    EXPECT_TRUE(IsSqrt(Big("15"), Big("3")));
    EXPECT_FALSE(IsSqrt(Big("16"), Big("3")));
    EXPECT_TRUE(IsSqrt(Big("16"), Big("4")));
    EXPECT_FALSE(IsSqrt(Big("15"), Big("4")));
    EXPECT_TRUE(IsSqrt(Big("0"), Big("0")));
    EXPECT_FALSE(IsSqrt(Big("24"), Big("5")));
}

struct ReadableCase {
    const char* n;
    const char* text;
};
// Quoted: every text ends in a blank.
void PrintTo(const ReadableCase& c, std::ostream* os) { *os << c.n << " -> " << std::quoted(c.text); }
class ReadableCases : public ::testing::TestWithParam<ReadableCase> {};
TEST_P(ReadableCases, BlanksEveryThirdPositionFromTheEnd) {
    EXPECT_EQ(ToReadableString(Big(GetParam().n)), GetParam().text);
}
// A blank follows each character that has a multiple of three characters after it, zero included,
// hence the one at the end. The sign counts as a character: in -123 three follow it, giving "- 123
// ", while in -1234 four do, so it stays attached.
INSTANTIATE_TEST_SUITE_P(Examples, ReadableCases,
                         ::testing::Values(ReadableCase{"1234567", "1 234 567 "}, ReadableCase{"123", "123 "},
                                           ReadableCase{"-123", "- 123 "}, ReadableCase{"0", "0 "},
                                           ReadableCase{"12", "12 "}, ReadableCase{"1000", "1 000 "},
                                           ReadableCase{"-1234", "-1 234 "}, ReadableCase{"-123456", "- 123 456 "},
                                           ReadableCase{"123456789012", "123 456 789 012 "}));

}  // namespace
