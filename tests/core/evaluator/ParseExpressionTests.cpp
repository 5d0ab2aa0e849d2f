/*
 * Checks two layers that work in sequence: Format replaces the numbered items of a string with its
 * arguments, and ParseExpression parses and evaluates the text that results. An argument is
 * inserted as plain text before parsing, so it can bring in a parameter name or even break the
 * syntax. Errors can thus come from formatting, parsing or evaluation, each with its own exception
 * type. The format tests are tables of one-argument cases, followed by exact error messages and
 * size limits.
 */
#include "core/evaluator/ParseExpression.h"

#include "core/evaluator/CompositeFormat.h"
#include "core/evaluator/Expression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

using Core::Utils::ParseException;
using Core::Utils::BigIntegerExtensions::ParseExpression;
using Core::Utils::Composite::Format;
using Core::Utils::Composite::FormatArgument;
using Core::Utils::Composite::FormatException;

namespace {

// One row holds a format, its single argument and the expected text. FormatArgument converts from
// many types, so one table can mix integers, floating-point numbers, texts and bools.
struct FormatCase {
    const char* format;
    FormatArgument argument;
    const char* text;
};

// Compares the whole message, not just the exception type. A missing exception is recorded without
// stopping, so the remaining rows of a table still run; an exception of another type is not caught
// here.
void ExpectFormatError(const std::string& format, const std::vector<FormatArgument>& args, const std::string& message) {
    try {
        Format(format, args);
        ADD_FAILURE() << "no FormatException for \"" << format << "\"";
    } catch (const FormatException& e) {
        EXPECT_EQ(e.what(), message) << "for \"" << format << "\"";
    }
}

}  // namespace

TEST(ParseExpressionTest, FillsTheItemsAndEvaluates) {
    EXPECT_EQ(ParseExpression("{0} * {1}", {6, 7}).get_str(), "42");
    // The text becomes "5 - -3", so a negative argument needs no parentheses after an operator.
    EXPECT_EQ(ParseExpression("{0} - {1}", {5, -3}).get_str(), "8");
    // Items may appear in any order: this evaluates 2 ^ 100.
    EXPECT_EQ(ParseExpression("{1} ^ {0}", {100, mpz_class(2)}).get_str(), "1267650600228229401496703205376");
    // The text "a" turns into a parameter, which starts at zero: 0 + 5 + 0.
    EXPECT_EQ(ParseExpression("{0} + {1} + {0}", {"a", 5u}).get_str(), "5");
    // The parser sees "(007) *    3": leading zeros and padding blanks do no harm, and 3.0 is
    // written as "3".
    EXPECT_EQ(ParseExpression("({0:D3}) * {1,4}", {7, 3.0}).get_str(), "21");
    EXPECT_EQ(ParseExpression("1 + 1", {}).get_str(), "2");
}

TEST(ParseExpressionTest, ErrorsReachTheCaller) {
    // This text parses well and fails only when the division is evaluated.
    EXPECT_THROW(ParseExpression("{0} / {1}", {1, 0}), std::domain_error);
    EXPECT_THROW(ParseExpression("{0}", {"("}), ParseException);
    // Item 1 has no argument, so formatting fails before anything is parsed.
    EXPECT_THROW(ParseExpression("{0} * {1}", {6}), FormatException);
    EXPECT_THROW(ParseExpression("{0}", {2.5}), ParseException);  // "2.5" is no integer
}

TEST(CompositeFormatTest, BracesAndAlignment) {
    // The outer doubled braces are literal and the inner pair is the item.
    EXPECT_EQ(Format("{{{0}}}", {5}), "{5}");
    // Here both pairs are literal, so the argument goes unused.
    EXPECT_EQ(Format("{{0}}", {5}), "{0}");
    EXPECT_EQ(Format("[{0,5}]", {42}), "[   42]");
    EXPECT_EQ(Format("[{0,-5}]", {42}), "[42   ]");
    // Blanks are accepted around the comma and before the colon. D2 gives "07", then width -4 pads
    // it on the right.
    EXPECT_EQ(Format("[{0 , -4 :D2}]", {7}), "[07  ]");
    // The width is a minimum; a longer text is not cut.
    EXPECT_EQ(Format("[{0,2}]", {"long"}), "[long]");
    EXPECT_EQ(Format("[{0,3}]", {"\xC3\xA9"}), "[  \xC3\xA9]");  // counted in characters, not bytes
    EXPECT_EQ(Format("{0}{1}{0}", {"a", "b"}), "aba");
    EXPECT_EQ(Format("no items", {}), "no items");
}

TEST(CompositeFormatTest, DefaultTexts) {
    // Size alone does not decide when an exponent appears: 1e15 becomes "1E+15", while the larger
    // 12345678901234567.0, with 17 significant digits of its own, stays plain. 1e7f and
    // 16777216.0f show the same for float. A float is written at its own precision, so 0.1f gives
    // "0.1" and not the longer digits it would have as a double. The lowest 64-bit integer is
    // built by subtraction because its magnitude does not fit a signed literal.
    const FormatCase cases[] = {
        {"{0}", FormatArgument(), ""},
        {"{0}", nullptr, ""},
        {"{0}", true, "True"},
        {"{0}", false, "False"},
        {"{0}", 'c', "c"},
        {"{0}", std::string("text"), "text"},
        {"{0}", -9223372036854775807LL - 1, "-9223372036854775808"},
        {"{0}", 18446744073709551615ULL, "18446744073709551615"},
        {"{0}", mpz_class("-123456789012345678901234567890"), "-123456789012345678901234567890"},
        {"{0}", 2.5, "2.5"},
        {"{0}", 0.1, "0.1"},
        {"{0}", 1.0 / 3.0, "0.3333333333333333"},
        {"{0}", 3.0, "3"},
        {"{0}", -0.0, "-0"},
        {"{0}", 1e15, "1E+15"},
        {"{0}", 123456789012345.0, "123456789012345"},
        {"{0}", 12345678901234567.0, "12345678901234568"},
        {"{0}", 1.5e300, "1.5E+300"},
        {"{0}", 0.0001, "0.0001"},
        {"{0}", 0.00001, "1E-05"},
        {"{0:R}", 0.00001, "1E-05"},
        {"{0:g}", 0.00001, "1e-05"},
        {"{0}", std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {"{0}", -std::numeric_limits<double>::infinity(), "-Infinity"},
        {"{0}", 0.1f, "0.1"},
        {"{0}", 16777216.0f, "16777216"},
        {"{0}", 1e7f, "1E+07"},
        {"{0}", 1234567.0f, "1234567"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format(c.format, {c.argument}), c.text) << c.format << " -> " << c.text;
}

TEST(CompositeFormatTest, NumericFormats) {
    // The precision of D counts digits without the sign, so -7 with d3 gives "-007". For G it
    // counts significant digits: 123456 with G3 needs more than three before the point and becomes
    // "1.23E+05", and 999 with G2 rounds up to "1E+03". The case of X and G carries over to the
    // letters in the output. 0.125 and 0.25 are exact in binary, so they are true halves and round
    // up in magnitude.
    const FormatCase cases[] = {
        {"{0:D5}", 42, "00042"},
        {"{0:d3}", -7, "-007"},
        {"{0:D}", -7, "-7"},
        {"{0:N}", 1234567, "1,234,567.00"},
        {"{0:N0}", -1234, "-1,234"},
        {"{0:N1}", 999, "999.0"},
        {"{0:F1}", 5, "5.0"},
        {"{0:F}", mpz_class("-100000000000000000000"), "-100000000000000000000.00"},
        {"{0:X}", 255, "FF"},
        {"{0:x4}", 255, "00ff"},
        {"{0:G}", 123456, "123456"},
        {"{0:G3}", 123456, "1.23E+05"},
        {"{0:g3}", -123556, "-1.24e+05"},
        {"{0:G2}", 999, "1E+03"},
        {"{0:G6}", 123456, "123456"},
        {"{0:F0}", 2.5, "3"},        // halves round away from zero
        {"{0:F0}", -1.5, "-2"},
        {"{0:F2}", 0.125, "0.13"},
        {"{0:F2}", 1.005, "1.00"},   // the double is 1.00499999999999989...
        {"{0:F3}", 1.0, "1.000"},
        {"{0:N1}", 1234.5, "1,234.5"},
        {"{0:N}", 1234567.891, "1,234,567.89"},
        {"{0:F1}", 0.25f, "0.3"},
        {"{0:D2}", "text", "text"},  // texts ignore the item format
        {"{0:D2}", true, "True"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format(c.format, {c.argument}), c.text) << c.format << " -> " << c.text;
}

TEST(CompositeFormatTest, Errors) {
    const std::string badFormat = "Input string was not in a correct format.";
    // An eight-digit index already counts as malformed, while the seven-digit one below is read
    // and then found out of range.
    for (const char* format : {"{0", "{0}}", "}", "{", "{a}", "{0,}", "{0,-}", "{0:{}", "{0:D2", "{ 0}", "{0 1}",
                               "{10000000}"}) {
        ExpectFormatError(format, {1}, badFormat);
    }
    ExpectFormatError("{1000000}", {1}, "Index (zero based) must be greater than or equal to zero and less than the size "
                                  "of the argument list.");
    const std::string badSpecifier = "Format specifier was invalid.";
    // Unknown letters, custom digit patterns and E are refused, and so is a precision of ten
    // digits.
    for (const char* format : {"{0:Q}", "{0:#,##0}", "{0:E}", "{0:D1234567890}"}) {
        ExpectFormatError(format, {1}, badSpecifier);
    }
    // X has no form for a negative number, and D takes integers only.
    ExpectFormatError("{0:X}", {-1}, badSpecifier);
    ExpectFormatError("{0:D}", {1.5}, badSpecifier);
}

// A short format must not build a huge text: precisions and the items' text are bounded, the literal
// text of the format is the caller's and is not.
TEST(CompositeFormatTest, OutputIsBounded) {
    EXPECT_EQ(Format("{0:D999999}", {7}).size(), 999999u);
    // One digit, the point and 999999 decimals make 1000001 characters.
    EXPECT_EQ(Format("{0:N999999}", {mpz_class(1)}).size(), 1000001u);
    EXPECT_EQ(Format("{0,8388608}{0,-8388608}", {"x"}).size(), std::size_t{16} << 20);  // exactly the limit
    // The literal part alone is larger than the 16 MiB limit on items and still passes.
    EXPECT_EQ(Format(std::string(std::size_t{17} << 20, '1') + "{0}", {2}).size(), (std::size_t{17} << 20) + 1);

    // In the last row the padded item and six D items come to 9999999 + 6 * 999999 = 15999993
    // bytes. The seventh D item would pass 16777216, and it starts at offset 2 + 11 + 6 * 11 = 79.
    // In the row before it, 8388608 + 8388609 is one byte over.
    const struct {
        const char* format;
        FormatArgument argument;
        const char* message;
    } cases[] = {
        {"{0:D1000000}", 7, "Format specifier was invalid: the precision of \"D1000000\" is above 999999."},
        {"{0:D999999999}", 7, "Format specifier was invalid: the precision of \"D999999999\" is above 999999."},
        {"{0:x1000000}", 255u, "Format specifier was invalid: the precision of \"x1000000\" is above 999999."},
        {"{0:F1000000}", 0.5, "Format specifier was invalid: the precision of \"F1000000\" is above 999999."},
        {"{0:N9999999}", mpz_class(1), "Format specifier was invalid: the precision of \"N9999999\" is above 999999."},
        {"{0,8388608}{0,8388609}", "x",
         "The format items' text would exceed 16777216 bytes at the item at offset 11 of the format."},
        {"ab{0,9999999}{0:D999999}{0:D999999}{0:D999999}{0:D999999}{0:D999999}{0:D999999}{0:D999999}", 1,
         "The format items' text would exceed 16777216 bytes at the item at offset 79 of the format."},
    };
    for (const auto& c : cases) ExpectFormatError(c.format, {c.argument}, c.message);
}
