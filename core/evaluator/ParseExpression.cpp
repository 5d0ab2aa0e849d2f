/*
 * Fills the arguments into the text first, so that the parser sees one finished expression, then
 * returns the tree's value.
 */
#include "core/evaluator/ParseExpression.h"

#include "core/evaluator/ExpressionParser.h"

namespace Core::Utils::BigIntegerExtensions {

mpz_class ParseExpression(std::string_view str, const std::vector<Composite::FormatArgument>& param) {
    const std::string text = Composite::Format(str, param);
    ExpressionParser parser;
    return parser.EvaluateExpression(text)->Value();
}

}  // namespace Core::Utils::BigIntegerExtensions
