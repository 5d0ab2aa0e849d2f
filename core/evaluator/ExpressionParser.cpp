#include "core/evaluator/ExpressionParser.h"

#include "core/evaluator/TextRules.h"

namespace Core::Utils {
namespace {

constexpr const char* kBracketNotClosed = "Bracket not closed!";
constexpr const char* kBadToken = "Can't parse substitude token";
constexpr const char* kUnexpectedEnd = "Reached unexpected end within the parsing tree";
constexpr const char* kTooDeep = "Expression is nested too deeply";

using TextRules::IsBlank;
using TextRules::SplitAll;

bool Contains(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }

IValuePtr SumOf(ValueList list) {
    if (list.size() == 1) return list.front();
    return std::make_shared<OperationSum>(std::move(list));
}

class DepthGuard {
public:
    DepthGuard(int& depth, int limit) : _depth(depth) {
        if (++_depth > limit) {
            --_depth;
            throw ParseException(kTooDeep);
        }
    }
    ~DepthGuard() { --_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& _depth;
};

}  // namespace

void ExpressionParser::AddFunc(const std::string& aName, ExpressionDelegate aMethod) {
    m_Funcs[aName] = std::move(aMethod);
}

void ExpressionParser::AddConst(const std::string& aName, ConstantDelegate aMethod) {
    m_Consts[aName] = std::move(aMethod);
}

void ExpressionParser::RemoveFunc(const std::string& aName) { m_Funcs.erase(aName); }

void ExpressionParser::RemoveConst(const std::string& aName) { m_Consts.erase(aName); }

std::shared_ptr<Expression> ExpressionParser::EvaluateExpression(std::string_view aExpression) {
    std::shared_ptr<Expression> result = Expression::Create();
    m_Context = result;
    // The per-parse state is dropped also when the parse fails, so a failed parse leaves no
    // remembered groups behind for the next one.
    struct ResetAfterParse {
        ExpressionParser& parser;
        ~ResetAfterParse() {
            parser.m_Context.reset();
            parser.m_BracketHeap.clear();
            parser.m_BracketTaken.clear();
            parser.m_Depth = 0;
        }
    } reset{*this};
    result->SetExpressionTree(Parse(aExpression));
    return result;
}

mpz_class ExpressionParser::Evaluate(std::string_view aExpression) { return EvaluateExpression(aExpression)->Value(); }

mpz_class ExpressionParser::Eval(std::string_view aExpression) {
    ExpressionParser parser;
    return parser.Evaluate(aExpression);
}

std::ptrdiff_t ExpressionParser::FindClosingBracket(std::string_view text, std::ptrdiff_t start, char open, char close) {
    std::ptrdiff_t depth = 0;
    for (std::ptrdiff_t i = start < 0 ? 0 : start; i < static_cast<std::ptrdiff_t>(text.size()); ++i) {
        if (text[i] == open) ++depth;
        if (text[i] == close) --depth;
        if (depth == 0) return i;
    }
    return -1;
}

bool ExpressionParser::ValidIdentifier(std::string_view text) const {
    const std::string_view name = TextRules::Trim(text);
    if (name.empty() || Contains(name, ' ')) return false;
    char32_t first = 0;
    size_t length = 0;
    if (!TextRules::DecodeFirst(name, first, length)) return false;
    const char32_t lower = TextRules::LowerCaseInAscii(first);
    const bool allowed = (lower >= U'a' && lower <= U'z') || lower == U'$' || lower == U'\u00A7';
    if (!allowed) return false;
    return m_Consts.find(name) == m_Consts.end() && m_Funcs.find(name) == m_Funcs.end();
}

// Replaces each top-level bracketed group, left to right, by "&i;" and remembers its content as
// group i. One pass: after a group is replaced, the next "(" of the text is the next one after it.
std::string ExpressionParser::SubstitudeBrackets(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    size_t done = 0;
    for (size_t open = text.find('('); open != std::string_view::npos; open = text.find('(', done)) {
        const std::ptrdiff_t closing = FindClosingBracket(text, static_cast<std::ptrdiff_t>(open), '(', ')');
        if (closing <= static_cast<std::ptrdiff_t>(open) + 1) throw ParseException(kBracketNotClosed);
        const size_t close = static_cast<size_t>(closing);
        m_BracketHeap.emplace_back(text.substr(open + 1, close - open - 1));
        m_BracketTaken.push_back(false);
        result.append(text.substr(done, open - done));
        result += '&';
        result += std::to_string(m_BracketHeap.size() - 1);
        result += ';';
        done = close + 1;
    }
    result.append(text.substr(done));
    return result;
}

IValuePtr ExpressionParser::Parse(std::string_view aExpression) {
    DepthGuard depth(m_Depth, MaxParseDepth);
    std::string_view text = TextRules::Trim(aExpression);
    std::string substituted;
    if (Contains(text, '(')) {
        substituted = SubstitudeBrackets(text);
        text = substituted;
    }
    if (Contains(text, ',')) return ParseList(text);
    if (Contains(text, '+')) return ParseSum(text);
    if (Contains(text, '-')) return ParseDifference(text);
    if (Contains(text, '*')) return ParseProduct(text);
    if (Contains(text, '/')) return ParseQuotient(text);
    if (Contains(text, '^')) return ParsePower(text);
    if (IValuePtr function = ParseFunction(text)) return function;
    if (IValuePtr constant = ParseConstant(text)) return constant;
    if (IValuePtr group = ParsePlaceholder(text)) return group;
    mpz_class number;
    if (TextRules::TryParseBigInteger(text, number)) return std::make_shared<Number>(std::move(number));
    if (ValidIdentifier(text)) return ParseIdentifier(text);
    throw ParseException(kUnexpectedEnd);
}

IValuePtr ExpressionParser::ParseList(std::string_view text) {
    ValueList values;
    for (std::string_view piece : SplitAll(text, ',')) {
        if (!IsBlank(piece)) values.push_back(Parse(piece));
    }
    return std::make_shared<MultiParameterList>(std::move(values));
}

IValuePtr ExpressionParser::ParseSum(std::string_view text) {
    ValueList values;
    for (std::string_view piece : SplitAll(text, '+')) {
        if (!IsBlank(piece)) values.push_back(Parse(piece));
    }
    return SumOf(std::move(values));
}

// Every "-" negates the operand after it; minus signs in a row ("5 - -3") cancel in pairs.
IValuePtr ExpressionParser::ParseDifference(std::string_view text) {
    const std::vector<std::string_view> pieces = SplitAll(text, '-');
    ValueList values;
    if (!IsBlank(pieces.front())) values.push_back(Parse(pieces.front()));
    bool negate = false;
    for (size_t i = 1; i < pieces.size(); ++i) {
        negate = !negate;
        if (IsBlank(pieces[i])) continue;
        IValuePtr operand = Parse(pieces[i]);
        values.push_back(negate ? std::make_shared<OperationNegate>(std::move(operand)) : std::move(operand));
        negate = false;
    }
    return SumOf(std::move(values));
}

IValuePtr ExpressionParser::ParseProduct(std::string_view text) {
    ValueList values;
    for (std::string_view piece : SplitAll(text, '*')) values.push_back(Parse(piece));
    if (values.size() == 1) return values.front();
    return std::make_shared<OperationProduct>(std::move(values));
}

// a / b / c divides left to right, ( a / b ) / c, in one node however long the chain.
IValuePtr ExpressionParser::ParseQuotient(std::string_view text) {
    ValueList values;
    for (std::string_view piece : SplitAll(text, '/')) values.push_back(Parse(piece));
    return std::make_shared<OperationReciprocal>(std::move(values));
}

// Split at the first "^" only, so powers group to the right.
IValuePtr ExpressionParser::ParsePower(std::string_view text) {
    const size_t at = text.find('^');
    IValuePtr base = Parse(text.substr(0, at));
    IValuePtr power = Parse(text.substr(at + 1));
    return std::make_shared<OperationPower>(std::move(base), std::move(power));
}

// name&i; where name is a registered function: the group's values are the arguments.
IValuePtr ExpressionParser::ParseFunction(std::string_view text) {
    const size_t at = text.find('&');
    if (at == std::string_view::npos || at < 1) return nullptr;
    const auto function = m_Funcs.find(text.substr(0, at));
    if (function == m_Funcs.end()) return nullptr;
    IValuePtr arguments = Parse(text.substr(at));
    ValueList params;
    if (const auto* list = dynamic_cast<const MultiParameterList*>(arguments.get())) {
        params = list->Parameters();
    } else {
        params.push_back(std::move(arguments));
    }
    return std::make_shared<CustomFunction>(function->first, function->second, std::move(params));
}

IValuePtr ExpressionParser::ParseConstant(std::string_view text) const {
    const auto constant = m_Consts.find(text);
    if (constant == m_Consts.end()) return nullptr;
    ConstantDelegate read = constant->second;
    return std::make_shared<CustomFunction>(
        constant->first, [read](const std::vector<mpz_class>&) { return read(); }, std::nullopt);
}

// "&i;" refers to remembered group i. Each group is parsed at most once per parse: a second use can
// only come from a placeholder typed into the text, and would otherwise allow cycles ("(&0;)") and
// trees that grow exponentially with the text.
IValuePtr ExpressionParser::ParsePlaceholder(std::string_view text) {
    const size_t amp = text.find('&');
    const size_t semi = text.find(';');
    if (amp == std::string_view::npos || semi == std::string_view::npos || semi < 2) return nullptr;
    if (semi < amp) throw ParseException(kBadToken);
    int index = -1;
    if (!TextRules::TryParseInt32(text.substr(amp + 1, semi - amp - 1), index) || index < 0 ||
        static_cast<size_t>(index) >= m_BracketHeap.size() || m_BracketTaken[index]) {
        throw ParseException(kBadToken);
    }
    m_BracketTaken[index] = true;
    const std::string content = m_BracketHeap[index];  // the heap may grow while the content is parsed
    return Parse(content);
}

IValuePtr ExpressionParser::ParseIdentifier(std::string_view text) {
    const std::string name(TextRules::Trim(text));
    auto& parameters = m_Context->Parameters;
    auto found = parameters.find(name);
    if (found == parameters.end()) found = parameters.emplace(name, std::make_shared<Parameter>(name)).first;
    return found->second;
}

}  // namespace Core::Utils
