#pragma once
// Evaluation of a composite-formatted expression text: ParseExpression("{0} * {1}", {6, 7}) is 42.
#include "core/evaluator/CompositeFormat.h"

#include <gmpxx.h>

#include <string_view>
#include <vector>

namespace Core::Utils::BigIntegerExtensions {

// Fills the format items of `str` with the texts of `param` (see CompositeFormat.h), parses the result
// with a new parser and returns its value. Formatting (Composite::FormatException), parse
// (ParseException) and arithmetic errors reach the caller.
mpz_class ParseExpression(std::string_view str, const std::vector<Composite::FormatArgument>& param);

}  // namespace Core::Utils::BigIntegerExtensions
