#include "core/evaluator/ExpressionParser.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace Core::Utils;

namespace {

struct ValueCase {
    const char* text;
    const char* value;
};

std::string ValueOf(const std::string& text) { return ExpressionParser::Eval(text).get_str(); }

std::string TextOf(const std::string& text) { return ExpressionParser().EvaluateExpression(text)->ToString(); }

void ExpectParseError(ExpressionParser& parser, const std::string& text, const std::string& message) {
    try {
        parser.EvaluateExpression(text);
        ADD_FAILURE() << "no ParseException for \"" << text << "\"";
    } catch (const ParseException& e) {
        EXPECT_EQ(e.what(), message) << "for \"" << text << "\"";
    }
}

void ExpectParseError(const std::string& text, const std::string& message) {
    ExpressionParser parser;
    ExpectParseError(parser, text, message);
}

template <class Node>
bool RootIs(const char* text) {
    return dynamic_cast<const Node*>(ExpressionParser().EvaluateExpression(text)->ExpressionTree().get()) != nullptr;
}

}  // namespace

TEST(ExpressionParserTest, ValuesFollowTheSplitOrder) {
    const ValueCase cases[] = {
        {"2 ^ 10 - (3 + 4) * 5", "989"},
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"10 - 2 - 3", "5"},
        {"7 / 2", "3"},
        {"-7 / 2", "-3"},           // the negation of 7 / 2
        {"(0 - 7) / 2", "-3"},      // truncation toward zero, not -4
        {"7 / (0 - 2)", "-3"},
        {"(0 - 7) / (0 - 2)", "3"},
        {"2 * 3 / 4", "0"},         // 2 * (3 / 4): "*" is split before "/"
        {"(2 * 3) / 4", "1"},
        {"2 ^ 3 ^ 2", "512"},       // powers group to the right
        {"-2 ^ 2", "-4"},
        {"2 * (3 + 4) ^ 2", "98"},
        {"0 ^ 0", "1"},
        {"2 ^ 100", "1267650600228229401496703205376"},
        {"1, 2, 3", "1"},
        {"-5", "-5"},
        {"  42  ", "42"},
        {"007", "7"},
        {"((((1))))", "1"},
        {"f(4)", "4"},              // an unregistered name before a bracket is dropped
        {"2(3)", "3"},
        {"+", "0"},                 // an empty sum
        {",", "0"},                 // an empty list
        {"$x + 1", "1"},
        {"\xC2\xA0" "42\xE3\x80\x80", "42"},  // Unicode white space is trimmed
        {"\xE2\x80\x89" "7 +\xC2\x85" "1\xE2\x80\xAF", "8"},
        {"99999999999999999999999999 * 99999999999999999999999999",
         "9999999999999999999999999800000000000000000000000001"},
        // Operators right after and before long runs of digits.
        {"1234567890123456789012345678901234567890-1234567890123456789012345678901234567889", "1"},
        {"10000000000000000000000000000000000000000/10000000000000000000000000000000000000000*3", "3"},
    };
    for (const auto& c : cases) EXPECT_EQ(ValueOf(c.text), c.value) << c.text;
}

// The split rules would drop the operands after the second "/" and lose the sign of a negated operand
// after a "-"; both are evaluated as arithmetic has it.
TEST(ExpressionParserTest, ChainedDivisionsAndRepeatedMinusSignsKeepEveryOperand) {
    const ValueCase cases[] = {
        {"8 / 2 / 2", "2"},
        {"100 / 5 / 2 / 3", "3"},
        {"5 - -3", "8"},
        {"5 - - - 3", "2"},
        {"--5", "5"},
        {"- -5", "5"},
        {"5 -", "5"},  // a trailing sign without operand is dropped, as a trailing "+" is
    };
    for (const auto& c : cases) EXPECT_EQ(ValueOf(c.text), c.value) << c.text;
    EXPECT_EQ(TextOf("8 / 2 / 2"), "( ( 8 / 2 ) / 2 )");
    EXPECT_EQ(TextOf("5 - -3"), "( 5 + 3 )");
}

TEST(ExpressionParserTest, TextForms) {
    const ValueCase cases[] = {
        {"1 + 2", "( 1 + 2 )"},
        {"1 - 2", "( 1 + ( -2 ) )"},
        {"2 * 3 * 4", "( 2 * 3 * 4 )"},
        {"-5", "( -5 )"},
        {"2 ^ 3 ^ 2", "( 2^( 3^2 ) )"},
        {"7 / 2", "( 7 / 2 )"},
        {"1, 2 + 3, 4", "1, ( 2 + 3 ), 4"},
        {"a * a", "( a[0] * a[0] )"},
        {"+", "(  )"},
        {"0 - 5", "( 0 + ( -5 ) )"},
    };
    for (const auto& c : cases) EXPECT_EQ(TextOf(c.text), c.value) << c.text;
}

TEST(ExpressionParserTest, BracketErrors) {
    for (const char* text : {"()", "(1 + 2", "1 + (", ")(", "(())", "f()"}) {
        ExpectParseError(text, "Bracket not closed!");
    }
}

TEST(ExpressionParserTest, PlaceholderErrors) {
    for (const char* text : {"&0;", "(1) + &5;", "x&y;", "&1x;", "ab;&0;"}) {
        ExpectParseError(text, "Can't parse substitude token");
    }
}

// A group can be taken only once: a placeholder typed into the text that names a group again would
// otherwise recurse forever ("(&0;)") or build trees exponential in the text's length.
TEST(ExpressionParserTest, TypedPlaceholdersCannotReuseAGroup) {
    for (const char* text : {"(&0;)", "(5) + &0;", "(1) + (&0; + &0;)", "((&1;))"}) {
        ExpectParseError(text, "Can't parse substitude token");
    }
}

TEST(ExpressionParserTest, UnparsablePieces) {
    for (const char* text : {"", "2 *", "2 * * 3", "8 /", "8 / 2 /", "2 ^", "1 2", "a b", "#", "7 / -2", "_a", "9x",
                             "\xE2\x80\x8B" "1",
                             // Two bytes of a three-byte space and an ASCII character are no white space,
                             // neither is a three-byte space cut off by the end of the text.
                             "\xE2\x80" "+1", "\xE2\x80", "1 + \xE2\x80"}) {
        ExpectParseError(text, "Reached unexpected end within the parsing tree");
    }
}

// Groups are numbered as they are replaced, level by level: the groups inside group i get their
// numbers when group i is parsed. A placeholder typed into the text can name a group whose own
// placeholder the parse never reads (only the first one of a piece counts).
TEST(ExpressionParserTest, GroupsAreNumberedLevelByLevel) {
    const ValueCase cases[] = {
        {"(1)(2) + &1;", "3"},
        {"((1)(2))(3) + &3;", "3"},  // group 0 holds groups 2 and 3
        {"((1)(2))(3) + &1;", "4"},
        {"(9)(10) + (&1;)", "19"},
    };
    for (const auto& c : cases) EXPECT_EQ(ValueOf(c.text), c.value) << c.text;
    for (const char* text : {"(1)(2) + &0;", "((1)(2))(3) + &2;", "(1 + &1;) + (2)", "((4) * &2;) + (5)"}) {
        ExpectParseError(text, "Can't parse substitude token");
    }
}

TEST(ExpressionParserTest, NestingDepthIsBounded) {
    const std::string deep = std::string(300, '(') + "1" + std::string(300, ')');
    ExpectParseError(deep, "Expression is nested too deeply");
    std::string powers = "1";
    for (int i = 0; i < 300; ++i) powers += " ^ 1";
    ExpectParseError(powers, "Expression is nested too deeply");

    const std::string nested = std::string(100, '(') + "1" + std::string(100, ')');
    EXPECT_EQ(ValueOf(nested), "1");
}

// Long flat chains are ordinary input: they evaluate, print and are destroyed without one nested call
// per operand (a chain of divisions once built a tree as deep as the chain).
TEST(ExpressionParserTest, LongChainsOfEveryOperatorEvaluate) {
    struct ChainCase {
        const char* first;
        const char* link;  // operator and operand repeated after the first operand
        size_t links;
        const char* value;
    };
    const ChainCase cases[] = {
        {"1", " / 1", 999999, "1"},
        {"1", "/1", 99999, "1"},
        {"1", " + 1", 99999, "100000"},
        {"100000", " - 1", 99999, "1"},
        {"1", " * 1", 99999, "1"},
        {"0", " + 2 * 3 / 2 - 1", 99999, "99999"},  // every link is 2 * (3 / 2) - 1
    };
    for (const auto& c : cases) {
        std::string text = c.first;
        for (size_t i = 0; i < c.links; ++i) text += c.link;
        {
            const auto expression = ExpressionParser().EvaluateExpression(text);
            EXPECT_EQ(expression->Value().get_str(), c.value) << c.first << c.link << " x " << c.links;
            EXPECT_GT(expression->ToString().size(), c.links) << c.first << c.link << " x " << c.links;
        }
    }

    // A long chain keeps the text form and the left-to-right order of two-operand divisions.
    std::string halvings = "1";
    for (int i = 0; i < 100; ++i) halvings += "0";
    for (int i = 0; i < 300; ++i) halvings += " / 2";
    EXPECT_EQ(ValueOf(halvings), "4909093465");
    EXPECT_EQ(TextOf("8 / (4 / 2) / 2 / 1"), "( ( ( 8 / ( 4 / 2 ) ) / 2 ) / 1 )");
    EXPECT_THROW(ExpressionParser::Eval("1 / 1 / 0 / 1"), std::domain_error);
}

// What a caller can reach of a parsed tree (the root, the items of a root list) are the node classes
// of Values.h, and they stay valid without the expression and the parser.
TEST(ExpressionParserTest, ReachableNodesAreNodeClassesThatOutliveTheParse) {
    EXPECT_TRUE(RootIs<Number>("5"));
    EXPECT_TRUE(RootIs<Number>("((5))"));
    EXPECT_TRUE(RootIs<OperationSum>("1 + 2"));
    EXPECT_TRUE(RootIs<OperationSum>("1 - 2"));
    EXPECT_TRUE(RootIs<OperationNegate>("-2"));
    EXPECT_TRUE(RootIs<OperationProduct>("2 * 3"));
    EXPECT_TRUE(RootIs<OperationReciprocal>("8 / 2"));
    EXPECT_TRUE(RootIs<OperationPower>("2 ^ 3"));
    EXPECT_TRUE(RootIs<Parameter>("a"));

    ValueList items;
    ValueList inner;
    {
        ExpressionParser parser;
        const auto expression = parser.EvaluateExpression("(a + 1) * 3, (7, a ^ 2), a");
        const auto* list = dynamic_cast<const MultiParameterList*>(expression->ExpressionTree().get());
        ASSERT_NE(list, nullptr);
        items = list->Parameters();
        ASSERT_EQ(items.size(), 3u);
        EXPECT_NE(dynamic_cast<const OperationProduct*>(items[0].get()), nullptr);
        EXPECT_EQ(items[2], expression->Parameters.at("a"));
        const auto* nested = dynamic_cast<const MultiParameterList*>(items[1].get());
        ASSERT_NE(nested, nullptr);
        inner = nested->Parameters();
        EXPECT_NE(dynamic_cast<const Number*>(inner[0].get()), nullptr);
        EXPECT_NE(dynamic_cast<const OperationPower*>(inner[1].get()), nullptr);
    }
    std::dynamic_pointer_cast<Parameter>(items[2])->SetValue(4);
    items.erase(items.begin() + 1);
    EXPECT_EQ(items[0]->Value().get_str(), "15");
    EXPECT_EQ(items[0]->ToString(), "( ( a[4] + 1 ) * 3 )");
    items.clear();
    EXPECT_EQ(inner[1]->Value().get_str(), "16");
    EXPECT_EQ(inner[0]->ToString(), "7");
}

TEST(ExpressionParserTest, AFailedParseLeavesNoGroupsBehind) {
    ExpressionParser parser;
    ExpectParseError(parser, "(1) + (", "Bracket not closed!");
    ExpectParseError(parser, "&0;", "Can't parse substitude token");
    EXPECT_EQ(parser.Evaluate("(2) * (3)").get_str(), "6");
}

TEST(ExpressionParserTest, ArithmeticErrorsSurfaceWhenTheValueIsRead) {
    const auto division = ExpressionParser().EvaluateExpression("1 / (a - a)");
    EXPECT_THROW(division->Value(), std::domain_error);
    EXPECT_THROW(ExpressionParser::Eval("2 ^ (0 - 1)"), std::out_of_range);
    EXPECT_THROW(ExpressionParser::Eval("2 ^ 2147483648"), std::overflow_error);
    EXPECT_THROW(ExpressionParser::Eval("2 ^ (0 - 2147483649)"), std::overflow_error);
}

// Results beyond MaxValueBits fail before they are computed instead of exhausting memory.
TEST(ExpressionParserTest, HugeResultsAreRefused) {
    EXPECT_THROW(ExpressionParser::Eval("9 ^ 2147483647"), std::overflow_error);
    EXPECT_THROW(ExpressionParser::Eval("2 ^ 268435457"), std::overflow_error);
    EXPECT_THROW(ExpressionParser::Eval("(2 ^ 200000000) * (2 ^ 200000000)"), std::overflow_error);
    EXPECT_EQ(ValueOf("1 ^ 2147483647"), "1");
    EXPECT_EQ(ValueOf("(0 - 1) ^ 2147483647"), "-1");
    EXPECT_EQ(ValueOf("0 ^ 2147483647"), "0");
}

TEST(ExpressionParserTest, FunctionsReceiveTheirArgumentsValues) {
    ExpressionParser parser;
    parser.AddFunc("max", [](const std::vector<mpz_class>& args) {
        mpz_class best = args.at(0);
        for (const auto& a : args) best = a > best ? a : best;
        return best;
    });
    parser.AddFunc("sq", [](const std::vector<mpz_class>& args) { return mpz_class(args.at(0) * args.at(0)); });
    parser.AddFunc("count", [](const std::vector<mpz_class>& args) { return mpz_class(args.size()); });

    EXPECT_EQ(parser.Evaluate("max(3, 9, 4)").get_str(), "9");
    EXPECT_EQ(parser.Evaluate("sq(sq(3)) - 1").get_str(), "80");
    EXPECT_EQ(parser.Evaluate("sq((2, 5))").get_str(), "4");  // a nested list still gives the arguments
    EXPECT_EQ(parser.Evaluate("count(,)").get_str(), "0");
    EXPECT_EQ(parser.Evaluate("sq (4)").get_str(), "4");       // the name must end at the bracket
    EXPECT_EQ(parser.EvaluateExpression("max(1, sq(2))")->ToString(), "max( 1, sq( 2 ) )");
    ExpectParseError(parser, "sq", "Reached unexpected end within the parsing tree");

    const auto call = parser.EvaluateExpression("sq(a) + a");  // arguments are read at every evaluation
    call->Parameters.at("a")->SetValue(3);
    EXPECT_EQ(call->Value().get_str(), "12");
    call->Parameters.at("a")->SetValue(-4);
    EXPECT_EQ(call->Value().get_str(), "12");
    call->Parameters.at("a")->SetValue(5);
    EXPECT_EQ(call->Value().get_str(), "30");

    parser.AddFunc("sq", [](const std::vector<mpz_class>& args) { return mpz_class(args.at(0) + 1); });
    EXPECT_EQ(parser.Evaluate("sq(4)").get_str(), "5");
    parser.RemoveFunc("sq");
    EXPECT_EQ(parser.Evaluate("sq(4)").get_str(), "4");
}

TEST(ExpressionParserTest, ConstantsAreReadAtEveryEvaluation) {
    ExpressionParser parser;
    mpz_class ten = 10;
    parser.AddConst("ten", [&ten] { return ten; });
    const auto expression = parser.EvaluateExpression("ten * 2");
    EXPECT_EQ(expression->ToString(), "( ten * 2 )");
    EXPECT_EQ(expression->Value().get_str(), "20");
    ten = 11;
    EXPECT_EQ(expression->Value().get_str(), "22");
    EXPECT_TRUE(expression->Parameters.empty());
    EXPECT_FALSE(parser.ValidIdentifier("ten"));

    parser.RemoveConst("ten");
    const auto plain = parser.EvaluateExpression("ten * 2");
    EXPECT_EQ(plain->Parameters.count("ten"), 1u);
    EXPECT_EQ(plain->Value().get_str(), "0");
}

// The first character counts by its lower-case form, decoded from UTF-8.
TEST(ExpressionParserTest, ValidIdentifier) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"a", true},
        {"Abc", true},
        {"Z", true},
        {"$x", true},
        {"\xC2\xA7" "a", true},             // U+00A7 section sign
        {"  z9  ", true},
        {"a)", true},
        {"q\t1", true},
        {"\xE2\x84\xAA", true},             // U+212A Kelvin sign: lower-case k
        {"\xE2\x84\xAA" "elvin", true},
        {"\xC4\xB0" "x", true},             // U+0130 capital I with dot above: lower-case i
        {"a\xC3\xA9", true},                // any character may follow the first
        {"", false},
        {"   ", false},
        {"a b", false},
        {"1a", false},
        {"_a", false},
        {"&0;", false},
        {"\xC3\xA9", false},                // U+00E9: its own lower-case form
        {"\xC3\x89", false},                // U+00C9: lower-case U+00E9
        {"\xC4\xB1", false},                // U+0131 dotless i
        {"\xE2\x84\xAB", false},            // U+212B Angstrom sign: lower-case U+00E5
        {"\xEF\xBC\xA1", false},            // U+FF21 full-width A: lower-case U+FF41
        {"\xC1\xA1", false},                // overlong "a"
        {"\xC0\xA4", false},                // overlong "$"
        {"\xE0\x81\xAB", false},            // overlong "k"
        {"\xE2\x84", false},                // a cut-off Kelvin sign
        {"\x84\xAA", false},                // continuation bytes alone
        {"\xC2", false},                    // a lead byte alone
        {"\xF8\x88\x80\x80\x80", false},    // a five-byte form
        {"\xED\xA0\x80", false},            // a surrogate
        {"\xF4\x90\x80\x80", false},        // past U+10FFFF
    };
    ExpressionParser parser;
    for (const auto& c : cases) EXPECT_EQ(parser.ValidIdentifier(c.text), c.valid) << c.text;
}

TEST(ExpressionParserTest, IdentifiersOutsideAsciiAreParameters) {
    const auto expression = ExpressionParser().EvaluateExpression("\xE2\x84\xAA * 2 + \xC4\xB0 + k");
    ASSERT_EQ(expression->Parameters.size(), 3u);  // names are kept as written, not lower-cased
    expression->Parameters.at("\xE2\x84\xAA")->SetValue(273);
    expression->Parameters.at("\xC4\xB0")->SetValue(1);
    EXPECT_EQ(expression->Value().get_str(), "547");
    ExpectParseError("\xE2\x84\xAB + 1", "Reached unexpected end within the parsing tree");
}

TEST(ExpressionParserTest, FindClosingBracket) {
    EXPECT_EQ(ExpressionParser::FindClosingBracket("(a(b)c)", 0, '(', ')'), 6);
    EXPECT_EQ(ExpressionParser::FindClosingBracket("(a(b)c)", 2, '(', ')'), 4);
    EXPECT_EQ(ExpressionParser::FindClosingBracket("x(y)", 1, '(', ')'), 3);
    EXPECT_EQ(ExpressionParser::FindClosingBracket("(()", 0, '(', ')'), -1);
    EXPECT_EQ(ExpressionParser::FindClosingBracket("[[]]", 0, '[', ']'), 3);
}
