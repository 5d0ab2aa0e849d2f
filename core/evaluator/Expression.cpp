/*
 * Evaluates a parsed expression through its tree, directly or through delegates that first assign
 * arguments to the named parameters. The parameter nodes are shared between the tree and the
 * Parameters map, so assigning to a node is what changes the next evaluation. Those values belong
 * to the expression, not to a call: all delegates of one expression write to the same nodes.
 */
#include "core/evaluator/Expression.h"

#include "core/evaluator/ExpressionParser.h"

#include <algorithm>

namespace Core::Utils {

std::shared_ptr<Expression> Expression::Create() { return std::shared_ptr<Expression>(new Expression()); }

std::shared_ptr<Expression> Expression::Parse(std::string_view aExpression) {
    ExpressionParser parser;
    return parser.EvaluateExpression(aExpression);
}

mpz_class Expression::Value() const {
    if (!m_ExpressionTree) throw std::logic_error("The expression has no tree.");
    return m_ExpressionTree->Value();
}

std::vector<mpz_class> Expression::MultiValue() const {
    if (!m_ExpressionTree) throw std::logic_error("The expression has no tree.");
    // Only a list at the root is spread into several values; any other root gives a vector of one.
    const auto* list = dynamic_cast<const MultiParameterList*>(m_ExpressionTree.get());
    if (!list) return {m_ExpressionTree->Value()};
    std::vector<mpz_class> values;
    values.reserve(list->Parameters().size());
    for (const auto& node : list->Parameters()) values.push_back(node->Value());
    return values;
}

std::string Expression::ToString() const { return m_ExpressionTree ? m_ExpressionTree->ToString() : std::string(); }

Expression::ParameterList Expression::Slots(const std::vector<std::string>& aParamOrder) const {
    ParameterList slots;
    slots.reserve(aParamOrder.size());
    for (const auto& name : aParamOrder) {
        // Uses find rather than operator[], which would add an empty entry to Parameters for an
        // unknown name. The null slot keeps later arguments at their positions: for {"a", "zz",
        // "b"} with no "zz", b still takes the third argument.
        auto it = Parameters.find(name);
        slots.push_back(it == Parameters.end() ? nullptr : it->second);
    }
    return slots;
}

Expression::ExpressionDelegate Expression::ToDelegate(const std::vector<std::string>& aParamOrder) {
    // The slots are resolved once, here, so parameters added to or replaced in the map later are
    // not picked up, whereas the tree is read on each call.
    return [self = shared_from_this(), slots = Slots(aParamOrder)](const std::vector<mpz_class>& params) {
        return self->Invoke(params, slots);
    };
}

Expression::MultiResultDelegate Expression::ToMultiResultDelegate(const std::vector<std::string>& aParamOrder) {
    return [self = shared_from_this(), slots = Slots(aParamOrder)](const std::vector<mpz_class>& params) {
        return self->InvokeMultiResult(params, slots);
    };
}

void Expression::Assign(const std::vector<mpz_class>& aParams, const ParameterList& aParamList) {
    // Surplus arguments are ignored. A name listed twice fills two slots with the same node, so
    // its last argument wins: {"x", "x"} called with (1, 2) leaves x at 2.
    const size_t count = std::min(aParams.size(), aParamList.size());
    for (size_t i = 0; i < count; ++i) {
        if (aParamList[i]) aParamList[i]->SetValue(aParams[i]);
    }
}

mpz_class Expression::Invoke(const std::vector<mpz_class>& aParams, const ParameterList& aParamList) {
    Assign(aParams, aParamList);
    return Value();
}

std::vector<mpz_class> Expression::InvokeMultiResult(const std::vector<mpz_class>& aParams,
                                                     const ParameterList& aParamList) {
    Assign(aParams, aParamList);
    return MultiValue();
}

}  // namespace Core::Utils
