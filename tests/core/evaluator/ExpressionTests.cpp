/*
 * Checks how parsed expressions are evaluated, printed and called with arguments, and how single
 * nodes compute when built by hand. An expression's Parameters map holds the same parameter
 * objects that its tree reads, so a value set there, by a delegate or by Invoke stays in place and
 * shows in the next evaluation. Several expectations therefore depend on the calls before them,
 * and their order matters. Results are compared as decimal text, which has no size limit.
 */
#include "core/evaluator/Expression.h"
#include "core/evaluator/ExpressionParser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Core::Utils;

namespace {

// Converts a whole result list to decimal text, so one comparison covers both the length and the
// order of the values.
std::vector<std::string> Texts(const std::vector<mpz_class>& values) {
    std::vector<std::string> texts;
    for (const auto& v : values) texts.push_back(v.get_str());
    return texts;
}

using Strings = std::vector<std::string>;

}  // namespace

TEST(ExpressionTest, ParametersAreSharedAndReadAtEveryEvaluation) {
    const auto expression = Expression::Parse("a * a + b");
    ASSERT_EQ(expression->Parameters.size(), 2u);
    // A parameter starts at zero, so this is 0 * 0 + 0.
    EXPECT_EQ(expression->Value().get_str(), "0");
    expression->Parameters.at("a")->SetValue(3);
    expression->Parameters.at("b")->SetValue(1);
    EXPECT_EQ(expression->Value().get_str(), "10");
    // The printed form shows each parameter's current value in brackets, and both uses of a show 3
    // because they are one object.
    EXPECT_EQ(expression->ToString(), "( ( a[3] * a[3] ) + b[1] )");
    // Now 3 * 3 - 20 gives -11; a kept its 3 from before.
    expression->Parameters.at("b")->SetValue(-20);
    EXPECT_EQ(expression->Value().get_str(), "-11");

    // The section sign is the two UTF-8 bytes C2 A7. The y after it is no hex digit, so it ends
    // the escape and becomes part of the name.
    const auto symbols = Expression::Parse("$x * \xC2\xA7y + $x");
    EXPECT_EQ(symbols->Parameters.size(), 2u);
    symbols->Parameters.at("$x")->SetValue(2);
    symbols->Parameters.at("\xC2\xA7y")->SetValue(10);
    EXPECT_EQ(symbols->Value().get_str(), "22");
}

TEST(ExpressionTest, DelegateAssignsNamedParametersInOrder) {
    const auto square = Expression::Parse("a * a");
    const auto delegate = square->ToDelegate({"a"});
    EXPECT_EQ(delegate({mpz_class(5)}).get_str(), "25");
    EXPECT_EQ(square->Parameters.size(), 1u);
    // The argument of the call stays in the parameter after the delegate returns.
    EXPECT_EQ(square->ToString(), "( a[5] * a[5] )");

    // An unknown name takes an empty slot; parameters the call does not reach keep their values.
    const auto difference = Expression::Parse("a - b");
    const auto call = difference->ToDelegate({"x", "a", "b"});
    // 100 goes to the unknown x and is dropped; a = 7 and b = 2 give 5.
    EXPECT_EQ(call({mpz_class(100), mpz_class(7), mpz_class(2)}).get_str(), "5");
    // Two arguments reach only x and a: a becomes 9, b keeps 2, and the result is 7.
    EXPECT_EQ(call({mpz_class(0), mpz_class(9)}).get_str(), "7");
    // Nothing is assigned, so 9 - 2 is computed again.
    EXPECT_EQ(call({}).get_str(), "7");
    EXPECT_EQ(difference->Parameters.count("x"), 0u);
}

TEST(ExpressionTest, DelegateOutlivesItsHandleAndSeesTheCurrentTree) {
    Expression::ExpressionDelegate delegate;
    std::shared_ptr<Expression> kept;
    {
        const auto expression = Expression::Parse("n + 1");
        delegate = expression->ToDelegate({"n"});
        kept = expression;
    }
    EXPECT_EQ(delegate({mpz_class(41)}).get_str(), "42");
    // The delegate evaluates whatever tree the expression has at the time of the call, not the one
    // it was made from, so 41 no longer matters.
    kept->SetExpressionTree(std::make_shared<Number>(7));
    EXPECT_EQ(delegate({mpz_class(41)}).get_str(), "7");
}

TEST(ExpressionTest, MultiValue) {
    const auto list = Expression::Parse("1, 2, 3");
    // As a single value, a list stands for its first element.
    EXPECT_EQ(list->Value().get_str(), "1");
    EXPECT_EQ(Texts(list->MultiValue()), (Strings{"1", "2", "3"}));
    EXPECT_EQ(Texts(Expression::Parse("6 * 7")->MultiValue()), (Strings{"42"}));
    // A lone comma is a valid list without elements, not a parse error.
    EXPECT_EQ(Texts(Expression::Parse(",")->MultiValue()), Strings{});

    const auto powers = Expression::Parse("a, a * 2, a ^ 2");
    const auto delegate = powers->ToMultiResultDelegate({"a"});
    EXPECT_EQ(Texts(delegate({mpz_class(3)})), (Strings{"3", "6", "9"}));
}

TEST(ExpressionTest, InvokeAssignsUpToTheShorterLength) {
    const auto expression = Expression::Parse("a + 10 * b");
    // Arguments and slots are paired by position, and a null slot swallows its argument.
    const Expression::ParameterList slots{expression->Parameters.at("a"), nullptr, expression->Parameters.at("b")};
    // a = 1, the 2 is dropped, b = 3 and the 4 has no slot: 1 + 10 * 3 = 31.
    EXPECT_EQ(expression->Invoke({mpz_class(1), mpz_class(2), mpz_class(3), mpz_class(4)}, slots).get_str(), "31");
    // Only a is reached; b still holds 3, so 5 + 30 = 35.
    EXPECT_EQ(expression->Invoke({mpz_class(5)}, slots).get_str(), "35");
    EXPECT_EQ(Texts(expression->InvokeMultiResult({mpz_class(0)}, slots)), (Strings{"30"}));
}

TEST(ExpressionTest, EachParseGivesANewExpression) {
    // One parser serves both calls, so any parameter it carried over would show up as a 4 in the
    // second expression.
    ExpressionParser parser;
    const auto first = parser.EvaluateExpression("a");
    const auto second = parser.EvaluateExpression("a");
    first->Parameters.at("a")->SetValue(4);
    EXPECT_EQ(first->Value().get_str(), "4");
    EXPECT_EQ(second->Value().get_str(), "0");
}

// The nodes read their children through ValueInto, which is Value unless a node overrides it: a node
// derived from Number, or written from scratch, that computes its Value is read by that.
TEST(ExpressionTest, NodesReadTheirChildrenThroughValue) {
    // Live inherits the stored number of Number but computes 7, so a parent that took the stored
    // number directly would give a wrong result here.
    struct Live : Number {
        mpz_class Value() const override { return 7; }
    };
    struct Seven : IValue {
        mpz_class Value() const override { return 7; }
        std::string ToString() const override { return "seven"; }
    };
    const IValuePtr live = std::make_shared<Live>();
    const IValuePtr seven = std::make_shared<Seven>();
    const IValuePtr two = std::make_shared<Number>(2);
    const struct {
        IValuePtr node;
        const char* value;
    } cases[] = {
        {std::make_shared<OperationSum>(ValueList{live, seven}), "14"},
        {std::make_shared<OperationProduct>(ValueList{live, seven, two}), "98"},
        {std::make_shared<OperationReciprocal>(ValueList{live, seven}), "1"},
        {std::make_shared<OperationNegate>(live), "-7"},
        {std::make_shared<OperationPower>(seven, two), "49"},
        {std::make_shared<OperationPower>(two, live), "128"},
        {std::make_shared<MultiParameterList>(ValueList{live, two}), "7"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.node->Value().get_str(), c.value) << c.node->ToString();
}

TEST(ExpressionTest, HandBuiltNodes) {
    // Without operands a product gives 1 and a sum gives 0, the values that leave other operands
    // unchanged.
    EXPECT_EQ(OperationProduct({}).Value().get_str(), "1");
    EXPECT_EQ(OperationSum({}).Value().get_str(), "0");
    EXPECT_EQ(MultiParameterList({}).Value().get_str(), "0");

    Parameter p("p");
    p.SetValue(-12);
    EXPECT_EQ(p.ToString(), "p[-12]");
    EXPECT_EQ(Number(mpz_class("-123456789012345678901234567890")).ToString(), "-123456789012345678901234567890");

    int calls = 0;
    // With no argument list the function prints as its bare name and receives an empty vector,
    // hence 0 + 5.
    CustomFunction constant("k", [&calls](const std::vector<mpz_class>& args) {
        ++calls;
        return mpz_class(args.size() + 5);
    }, std::nullopt);
    EXPECT_EQ(constant.ToString(), "k");
    EXPECT_EQ(constant.Value().get_str(), "5");
    EXPECT_EQ(constant.Value().get_str(), "5");
    // Two evaluations make two calls: the result is not cached.
    EXPECT_EQ(calls, 2);

    const auto empty = Expression::Create();
    EXPECT_EQ(empty->ToString(), "");
    // An expression without a tree prints as empty text, but evaluating it is an error rather than
    // zero.
    EXPECT_THROW(empty->Value(), std::logic_error);
}
