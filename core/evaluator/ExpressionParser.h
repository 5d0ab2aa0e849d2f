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
// Groups are numbered in the order they are replaced: a level's own groups left to right when the
// parse reaches that level, so the groups inside group i are numbered when group i is parsed.
//
// Failures are ParseException with one of these messages:
//   "Bracket not closed!"                             unbalanced or empty brackets
//   "Can't parse substitude token"                    a placeholder naming no unused remembered group
//   "Reached unexpected end within the parsing tree"  a piece that is nothing the parser knows
//   "Expression is nested too deeply"                 more than MaxParseDepth nested parse steps
//
// Cost is linear in the text, however deep the brackets: the matching brackets are found once per
// parse, a group is remembered as its place in the text (not copied) and only a level's own text is
// rewritten with placeholders; each piece carries the set of operators it contains, found while it
// was split off, so it is not searched again.
//
// Memory: the nodes of one parse live in one NodeArena and are linked by plain pointers. Where no
// caller can reach them (below the root, outside the items of shown lists) they are the parser's
// compact nodes of ParsedNodes.h; the nodes a caller can reach (the root, the items of a root list
// and of the lists among them, the parameters) are the node classes of Values.h. A pointer into a
// parsed tree keeps the whole arena of its parse alive.
//
// One parser is not re-entrant: parse on one thread at a time. The expressions it returns are
// independent of it.
#include "core/evaluator/Expression.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Core::Utils {

class ExpressionParser {
public:
    using ConstantDelegate = std::function<mpz_class()>;

    // Bound on nested parse steps, so hostile input cannot exhaust the stack while parsing or later
    // while evaluating the tree. Each group's content, each piece split off at an operator and each
    // function's arguments is one step deeper than the text it came from.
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
    struct ParseState;

    // The nodes of a parse live in its NodeArena and are linked by plain pointers; Shown makes the
    // pointers that the caller gets.
    IValuePtr Shown(IValue* node);

    // The whole text or a group's content: a text of the original that may still hold brackets.
    IValue* ParseText(std::string_view text, size_t firstBracket);
    // A trimmed piece of a text whose groups are placeholders; `operators` tells which operator
    // characters (and "&", ";") it holds, found when it was split off.
    IValue* ParsePiece(std::string_view trimmed, unsigned operators);
    IValue* ParseTrimmed(std::string_view text, unsigned operators);
    std::string_view SubstitudeBrackets(std::string_view text, size_t firstBracket, unsigned& operators);

    IValue* ParseList(std::string_view text);
    IValue* ParseSum(std::string_view text);
    IValue* ParseDifference(std::string_view text);
    IValue* ParseProduct(std::string_view text);
    IValue* ParseQuotient(std::string_view text);
    IValue* ParsePower(std::string_view text, unsigned operators);
    IValue* ParseLonePlaceholder(std::string_view text);
    IValue* ParseFunction(std::string_view text);
    IValue* ParseConstant(std::string_view text) const;
    IValue* ParsePlaceholder(std::string_view text);
    IValue* ParseIdentifier(std::string_view text);
    IValue* TakeGroup(size_t index);
    IValue* SumOf(size_t mark);
    std::span<IValue* const> TakeOperands(size_t mark);
    ValueList TakeOperandList(size_t mark);

    std::map<std::string, ConstantDelegate, std::less<>> m_Consts;
    std::map<std::string, ExpressionDelegate, std::less<>> m_Funcs;
    ParseState* m_State = nullptr;  // only during EvaluateExpression
};

}  // namespace Core::Utils
