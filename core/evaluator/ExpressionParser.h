#pragma once
// Parser of integer expressions such as "2 ^ 10 - (3 + 4) * 5".
//
// The parser works on text: it first replaces every bracketed group by a placeholder "&i;" that refers
// to the group's remembered content, then splits the text at the weakest operator present and parses
// the pieces. From weakest to strongest: ",", "+", "-", "*", "/", "^". Pieces that contain none of them
// are function calls, constants, placeholders, numbers or parameter names. A chain of "+", "-", "*" or
// "/", however long, is one node of the tree (a / b / c is one node that divides left to right), so
// the tree is only as deep as the nesting of brackets and powers, which MaxParseDepth bounds.
//
// Failures are ParseException with one of these messages:
//   "Bracket not closed!"                             unbalanced or empty brackets
//   "Can't parse substitude token"                    a placeholder naming no unused remembered group
//   "Reached unexpected end within the parsing tree"  a piece that is nothing the parser knows
//   "Expression is nested too deeply"                 more than MaxParseDepth nested parse steps
//
// One parser is not re-entrant: parse on one thread at a time. The expressions it returns are
// independent of it.
#include "core/evaluator/Expression.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Core::Utils {

class ExpressionParser {
public:
    using ConstantDelegate = std::function<mpz_class()>;

    // Bound on nested parse steps (each bracket level takes one or two), so hostile input cannot
    // exhaust the stack while parsing or later while evaluating the tree.
    static constexpr int MaxParseDepth = 256;

    ExpressionParser() = default;

    // Adds the function, or replaces the one of that name.
    void AddFunc(const std::string& aName, ExpressionDelegate aMethod);
    // Adds the constant, or replaces the one of that name. Trees read it anew at every evaluation.
    void AddConst(const std::string& aName, ConstantDelegate aMethod);
    void RemoveFunc(const std::string& aName);
    void RemoveConst(const std::string& aName);

    std::shared_ptr<Expression> EvaluateExpression(std::string_view aExpression);
    mpz_class Evaluate(std::string_view aExpression);
    static mpz_class Eval(std::string_view aExpression);

    // Index of the bracket that closes the one at `start` (depth counting from `start` on), or -1.
    static std::ptrdiff_t FindClosingBracket(std::string_view text, std::ptrdiff_t start, char open, char close);
    // Not blank after trimming, no ' ', a first character whose lower-case form is an ASCII letter, '$'
    // or '§' (so also U+212A, the Kelvin sign, and U+0130, capital I with dot above; see
    // TextRules::LowerCaseInAscii), and not a registered constant or function.
    bool ValidIdentifier(std::string_view text) const;

private:
    IValuePtr Parse(std::string_view aExpression);
    std::string SubstitudeBrackets(std::string_view text);

    IValuePtr ParseList(std::string_view text);
    IValuePtr ParseSum(std::string_view text);
    IValuePtr ParseDifference(std::string_view text);
    IValuePtr ParseProduct(std::string_view text);
    IValuePtr ParseQuotient(std::string_view text);
    IValuePtr ParsePower(std::string_view text);
    IValuePtr ParseFunction(std::string_view text);
    IValuePtr ParseConstant(std::string_view text) const;
    IValuePtr ParsePlaceholder(std::string_view text);
    IValuePtr ParseIdentifier(std::string_view text);

    std::vector<std::string> m_BracketHeap;
    std::vector<bool> m_BracketTaken;  // per remembered group: already parsed in this parse
    std::map<std::string, ConstantDelegate, std::less<>> m_Consts;
    std::map<std::string, ExpressionDelegate, std::less<>> m_Funcs;
    std::shared_ptr<Expression> m_Context;
    int m_Depth = 0;
};

}  // namespace Core::Utils
