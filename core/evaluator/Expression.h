#pragma once
// The result of parsing an expression: its tree and its named parameters.
// Expressions are shared objects (std::shared_ptr): the delegates made by ToDelegate keep their
// expression alive and always read its current tree.
#include "core/evaluator/Values.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Core::Utils {

// A text that cannot be turned into an expression tree.
class ParseException : public std::runtime_error {
public:
    explicit ParseException(const std::string& message) : std::runtime_error(message) {}
};

class Expression : public std::enable_shared_from_this<Expression> {
public:
    using ExpressionDelegate = Core::Utils::ExpressionDelegate;
    using MultiResultDelegate = Core::Utils::MultiResultDelegate;
    using ParameterList = std::vector<std::shared_ptr<Parameter>>;

    // A new expression with no parameters and no tree.
    static std::shared_ptr<Expression> Create();
    // A new parser's EvaluateExpression(aExpression).
    static std::shared_ptr<Expression> Parse(std::string_view aExpression);

    // Every identifier met while parsing, by name; one node per name, shared by all its occurrences.
    std::map<std::string, std::shared_ptr<Parameter>> Parameters;

    const IValuePtr& ExpressionTree() const { return m_ExpressionTree; }
    void SetExpressionTree(IValuePtr aTree) { m_ExpressionTree = std::move(aTree); }

    // The root's value. Throws std::logic_error when there is no tree.
    mpz_class Value() const;
    // The value of each node of a root MultiParameterList, else the root's value alone.
    std::vector<mpz_class> MultiValue() const;
    std::string ToString() const;

    // A delegate that assigns its i-th argument to the parameter named aParamOrder[i] (names the
    // expression does not contain take an empty slot) and returns Value. Parameters that the call
    // does not reach keep their values.
    ExpressionDelegate ToDelegate(const std::vector<std::string>& aParamOrder);
    MultiResultDelegate ToMultiResultDelegate(const std::vector<std::string>& aParamOrder);

    // Assigns aParams[i] to aParamList[i] for every i below both lengths (null slots are skipped).
    mpz_class Invoke(const std::vector<mpz_class>& aParams, const ParameterList& aParamList);
    std::vector<mpz_class> InvokeMultiResult(const std::vector<mpz_class>& aParams, const ParameterList& aParamList);

private:
    Expression() = default;
    ParameterList Slots(const std::vector<std::string>& aParamOrder) const;
    static void Assign(const std::vector<mpz_class>& aParams, const ParameterList& aParamList);

    IValuePtr m_ExpressionTree;
};

}  // namespace Core::Utils
