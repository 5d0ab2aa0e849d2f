#include "core/evaluator/ExpressionParser.h"

#include "core/evaluator/NodeArena.h"
#include "core/evaluator/ParsedNodes.h"
#include "core/evaluator/TextRules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#if __has_include(<memory_resource>)
#include <memory_resource>
#else
#include <memory>
#include <vector>
#endif

namespace Core::Utils {
namespace {

#if __has_include(<memory_resource>)
using TextBuffers = std::pmr::monotonic_buffer_resource;
#else
// The part of monotonic_buffer_resource used here, for a library without <memory_resource>
// (the browser build's libc++): blocks that live as long as the parse.
class TextBuffers {
public:
    void* allocate(size_t bytes, size_t) {
        _blocks.push_back(std::make_unique<char[]>(bytes ? bytes : 1));
        return _blocks.back().get();
    }

private:
    std::vector<std::unique_ptr<char[]>> _blocks;
};
#endif

constexpr const char* kBracketNotClosed = "Bracket not closed!";
constexpr const char* kBadToken = "Can't parse substitude token";
constexpr const char* kUnexpectedEnd = "Reached unexpected end within the parsing tree";
constexpr const char* kTooDeep = "Expression is nested too deeply";

constexpr size_t kNone = static_cast<size_t>(-1);

// The characters the parser splits at, and the two a placeholder is made of. Trimming never removes
// one of them (white space is ASCII white space or bytes above 0x7F), so a piece's set stays right
// after it is trimmed.
enum OperatorBit : unsigned {
    kComma = 1u << 0,
    kPlus = 1u << 1,
    kMinus = 1u << 2,
    kStar = 1u << 3,
    kSlash = 1u << 4,
    kCaret = 1u << 5,
    kAmpersand = 1u << 6,
    kSemicolon = 1u << 7,
};
constexpr unsigned kPlaceholderBits = kAmpersand | kSemicolon;

constexpr std::array<unsigned char, 256> kBitOf = [] {
    std::array<unsigned char, 256> bits{};
    bits[','] = kComma;
    bits['+'] = kPlus;
    bits['-'] = kMinus;
    bits['*'] = kStar;
    bits['/'] = kSlash;
    bits['^'] = kCaret;
    bits['&'] = kAmpersand;
    bits[';'] = kSemicolon;
    return bits;
}();

bool Contains(std::string_view text, char c) {
    return !text.empty() && std::memchr(text.data(), c, text.size()) != nullptr;
}

// The weakest operator in a text not yet split, found with the fast search; "&" and ";" are assumed
// present, which only costs the leaf rules their own search.
unsigned WeakestOperatorOf(std::string_view text) {
    static constexpr std::pair<char, unsigned> kOrder[] = {
        {',', kComma}, {'+', kPlus}, {'-', kMinus}, {'*', kStar}, {'/', kSlash}, {'^', kCaret}};
    for (const auto& [c, bit] : kOrder) {
        if (Contains(text, c)) return bit | kPlaceholderBits;
    }
    return kPlaceholderBits;
}

bool IsAsciiBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// TextRules::Trim, which it calls only where a piece has a byte outside ASCII at an end once its
// ASCII white space is gone.
std::string_view TrimPiece(std::string_view text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin != end && IsAsciiBlank(*begin)) ++begin;
    while (end != begin && IsAsciiBlank(end[-1])) --end;
    text = std::string_view(begin, static_cast<size_t>(end - begin));
    if (begin != end && (static_cast<unsigned char>(*begin) >= 0x80 || static_cast<unsigned char>(end[-1]) >= 0x80)) {
        return TextRules::Trim(text);
    }
    return text;
}

// Whether all eight bytes of `word` are ASCII digits: a byte below '0' borrows, one above '9' carries
// into its top bit, one above 0x7F has it set; the lowest such byte gets no borrow or carry from below.
bool AllDigits(std::uint64_t word) {
    return (((word - 0x3030303030303030ull) | (word + 0x4646464646464646ull) | word) & 0x8080808080808080ull) == 0;
}

// Calls visit(piece, operators of the piece) for every piece between separators, trimmed, empty
// pieces included, left to right. A long run of digits (a huge number) is passed over eight at a time.
template <class Visit>
void ForEachPiece(std::string_view text, unsigned separator, Visit&& visit) {
    const char* start = text.data();
    const char* const end = start + text.size();
    unsigned operators = 0;
    size_t digits = 0;
    for (const char* p = start; p != end; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            if (++digits < 8) continue;
            std::uint64_t word;
            while (end - p > 8 && (std::memcpy(&word, p + 1, 8), AllDigits(word))) p += 8;
            continue;
        }
        digits = 0;
        const unsigned bit = kBitOf[static_cast<unsigned char>(c)];
        if (bit == separator) {
            visit(TrimPiece(std::string_view(start, static_cast<size_t>(p - start))), operators);
            start = p + 1;
            operators = 0;
        } else {
            operators |= bit;
        }
    }
    visit(TrimPiece(std::string_view(start, static_cast<size_t>(end - start))), operators);
}

bool IsBlankPiece(std::string_view trimmed, unsigned operators) { return operators == 0 && trimmed.empty(); }

// The value of a text of 1 to 19 ASCII digits when it fits an unsigned long.
bool ParseSmallNumber(std::string_view text, unsigned long& value) {
    if (text.empty() || text.size() > 19) return false;
    unsigned long long number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + static_cast<unsigned>(c - '0');
    }
    if (number > ULONG_MAX) return false;
    value = static_cast<unsigned long>(number);
    return true;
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

IValuePtr Ref(IValue* node) { return NodeArena::Ref(node); }

}  // namespace

// What one parse works with; it lives for the call of EvaluateExpression.
struct ExpressionParser::ParseState {
    // A "(" of the text, the ")" that closes it (kNone if none does) and the index of the first
    // bracket after that ")", where the next group of the same level may start.
    struct Bracket {
        size_t open;
        size_t close;
        size_t next;
    };
    // A remembered group: its content's place in the text, the first bracket after its "(", and
    // whether a placeholder took it.
    struct Group {
        size_t begin;
        size_t end;
        size_t firstBracket;
        bool taken;
    };

    ParseState(std::string_view aText, std::shared_ptr<Expression> aContext)
        : text(aText), nodes(std::make_shared<NodeArena>(aText.size() * 8)), context(std::move(aContext)) {
        if (!Contains(text, '(')) return;
        std::vector<size_t> open;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '(') {
                open.push_back(brackets.size());
                brackets.push_back({i, kNone, kNone});
            } else if (text[i] == ')' && !open.empty()) {
                Bracket& bracket = brackets[open.back()];
                open.pop_back();
                bracket.close = i;
                bracket.next = brackets.size();
            }
        }
        groups.reserve(brackets.size());
    }

    size_t Offset(std::string_view part) const { return static_cast<size_t>(part.data() - text.data()); }

    std::string_view text;
    std::vector<Bracket> brackets;
    std::vector<Group> groups;
    std::vector<IValue*> operands;  // a stack: each chain collects its operands above the mark it took
    TextBuffers substituted;  // the levels' texts with placeholders
    std::shared_ptr<NodeArena> nodes;
    std::shared_ptr<Expression> context;
    int depth = 0;
};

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
    ParseState state(aExpression, result);
    m_State = &state;
    // The per-parse state is dropped also when the parse fails, so a failed parse leaves no
    // remembered groups behind for the next one.
    struct ResetAfterParse {
        ExpressionParser& parser;
        ~ResetAfterParse() { parser.m_State = nullptr; }
    } reset{*this};
    IValue* tree = ParseText(aExpression, 0);
    result->SetExpressionTree(Shown(tree));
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
    if (name.empty() || name.find(' ') != std::string_view::npos) return false;
    char32_t first = 0;
    size_t length = 0;
    if (!TextRules::DecodeFirst(name, first, length)) return false;
    const char32_t lower = TextRules::LowerCaseInAscii(first);
    const bool allowed = (lower >= U'a' && lower <= U'z') || lower == U'$' || lower == U'\u00A7';
    if (!allowed) return false;
    return m_Consts.find(name) == m_Consts.end() && m_Funcs.find(name) == m_Funcs.end();
}

// The node as the caller may see and keep it: the root, and the items of a list that is shown. It
// comes with a pointer that keeps the arena alive; the parser's own nodes become the node classes
// of Values.h; a list is made anew outside the arena with its items shown, so that no node of the
// arena holds the arena; a parameter is the expression's own.
IValuePtr ExpressionParser::Shown(IValue* node) {
    NodeArena& nodes = *m_State->nodes;
    IValue* shown = node;
    if (const auto* list = dynamic_cast<const MultiParameterList*>(node)) {
        ValueList items;
        items.reserve(list->Parameters().size());
        for (const IValuePtr& item : list->Parameters()) items.push_back(Shown(item.get()));
        return std::make_shared<MultiParameterList>(std::move(items));
    }
    if (const auto* parameter = dynamic_cast<const Parameter*>(node)) {
        return m_State->context->Parameters.at(parameter->Name);
    }
    const auto listOf = [](Parsed::Items items) {
        ValueList list;
        list.reserve(items.size());
        for (IValue* item : items) list.push_back(Ref(item));
        return list;
    };
    if (const auto* small = dynamic_cast<const Parsed::SmallNumber*>(node)) {
        shown = nodes.Make<Number>(mpz_class(small->Get()));
    } else if (const auto* sum = dynamic_cast<const Parsed::Sum*>(node)) {
        shown = nodes.Make<OperationSum>(listOf(sum->Children()));
    } else if (const auto* product = dynamic_cast<const Parsed::Product*>(node)) {
        shown = nodes.Make<OperationProduct>(listOf(product->Children()));
    } else if (const auto* quotient = dynamic_cast<const Parsed::Quotient*>(node)) {
        shown = nodes.Make<OperationReciprocal>(listOf(quotient->Children()));
    } else if (const auto* negate = dynamic_cast<const Parsed::Negate*>(node)) {
        shown = nodes.Make<OperationNegate>(Ref(negate->Child()));
    } else if (const auto* power = dynamic_cast<const Parsed::Power*>(node)) {
        shown = nodes.Make<OperationPower>(Ref(power->Base()), Ref(power->Exponent()));
    }
    return NodeArena::Share(m_State->nodes, shown);
}

// Replaces each top-level group of `text`, left to right, by "&i;" and remembers its content as group
// i. `firstBracket` is the first bracket inside `text`; from one group the next is found through the
// bracket table, so the groups' contents are not read here.
std::string_view ExpressionParser::SubstitudeBrackets(std::string_view text, size_t firstBracket, unsigned& operators) {
    ParseState& state = *m_State;
    const size_t begin = state.Offset(text);
    const size_t end = begin + text.size();
    const size_t firstGroup = state.groups.size();
    size_t removed = 0;
    for (size_t i = firstBracket; i < state.brackets.size() && state.brackets[i].open < end;
         i = state.brackets[i].next) {
        const ParseState::Bracket& bracket = state.brackets[i];
        if (bracket.close == kNone || bracket.close >= end || bracket.close <= bracket.open + 1) {
            throw ParseException(kBracketNotClosed);
        }
        state.groups.push_back({bracket.open + 1, bracket.close, i + 1, false});
        removed += bracket.close + 1 - bracket.open;
    }

    // Placeholders are at most 2 + 20 characters.
    const size_t groupCount = state.groups.size() - firstGroup;
    const size_t capacity = text.size() - removed + groupCount * 22;
    char* const out = static_cast<char*>(state.substituted.allocate(capacity, 1));
    char* write = out;
    unsigned found = kPlaceholderBits;
    size_t done = begin;
    const auto copy = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            const char c = state.text[i];
            found |= kBitOf[static_cast<unsigned char>(c)];
            *write++ = c;
        }
    };
    for (size_t g = firstGroup; g < state.groups.size(); ++g) {
        copy(done, state.groups[g].begin - 1);
        *write++ = '&';
        write = std::to_chars(write, out + capacity, g).ptr;
        *write++ = ';';
        done = state.groups[g].end + 1;
    }
    copy(done, end);
    operators = found;
    return std::string_view(out, static_cast<size_t>(write - out));
}

// The whole text or a group's content. `firstBracket` is the first bracket at or after its start
// (trimming never removes a bracket).
IValue* ExpressionParser::ParseText(std::string_view aExpression, size_t firstBracket) {
    DepthGuard depth(m_State->depth, MaxParseDepth);
    ParseState& state = *m_State;
    std::string_view text = TrimPiece(aExpression);
    const size_t begin = state.Offset(text);
    const size_t end = begin + text.size();
    if (firstBracket >= state.brackets.size() || state.brackets[firstBracket].open >= end) {
        return ParseTrimmed(text, WeakestOperatorOf(text));
    }
    const ParseState::Bracket& bracket = state.brackets[firstBracket];
    if (bracket.open == begin && bracket.close == end - 1 && bracket.close > bracket.open + 1 && m_Consts.empty()) {
        // The text is one group: its placeholder "&i;" alone would be no function and no constant,
        // and would take group i at once.
        state.groups.push_back({bracket.open + 1, bracket.close, firstBracket + 1, false});
        return TakeGroup(state.groups.size() - 1);
    }
    unsigned operators = 0;
    text = SubstitudeBrackets(text, firstBracket, operators);
    return ParseTrimmed(text, operators);
}

// A piece split off a text, trimmed.
IValue* ExpressionParser::ParsePiece(std::string_view trimmed, unsigned operators) {
    DepthGuard depth(m_State->depth, MaxParseDepth);
    return ParseTrimmed(trimmed, operators);
}

IValue* ExpressionParser::ParseTrimmed(std::string_view text, unsigned operators) {
    if (operators & kComma) return ParseList(text);
    if (operators & kPlus) return ParseSum(text);
    if (operators & kMinus) return ParseDifference(text);
    if (operators & kStar) return ParseProduct(text);
    if (operators & kSlash) return ParseQuotient(text);
    if (operators & kCaret) return ParsePower(text, operators);
    // No operator left: a function call, a constant, a placeholder, a number or a parameter, tried
    // in that order. Without "&" the text is no call and no placeholder.
    if (operators & kAmpersand) {
        if (IValue* group = ParseLonePlaceholder(text)) return group;
        if (IValue* function = ParseFunction(text)) return function;
    }
    if (!m_Consts.empty()) {
        if (IValue* constant = ParseConstant(text)) return constant;
    }
    if ((operators & kPlaceholderBits) == kPlaceholderBits) {
        if (IValue* group = ParsePlaceholder(text)) return group;
    }
    unsigned long small = 0;
    if (ParseSmallNumber(text, small)) return m_State->nodes->MakeBare<Parsed::SmallNumber>(small);
    mpz_class number;
    if (TextRules::TryParseBigInteger(text, number)) return m_State->nodes->Make<Number>(std::move(number));
    if (ValidIdentifier(text)) return ParseIdentifier(text);
    throw ParseException(kUnexpectedEnd);
}

// The operands pushed since `mark`, moved into the arena.
Parsed::Items ExpressionParser::TakeOperands(size_t mark) {
    std::vector<IValue*>& operands = m_State->operands;
    const size_t count = operands.size() - mark;
    IValue** items = m_State->nodes->Array<IValue*>(count);
    std::copy(operands.begin() + static_cast<std::ptrdiff_t>(mark), operands.end(), items);
    operands.resize(mark);
    return Parsed::Items(items, count);
}

ValueList ExpressionParser::TakeOperandList(size_t mark) {
    std::vector<IValue*>& operands = m_State->operands;
    ValueList list;
    list.reserve(operands.size() - mark);
    for (size_t i = mark; i < operands.size(); ++i) list.push_back(Ref(operands[i]));
    operands.resize(mark);
    return list;
}

IValue* ExpressionParser::ParseList(std::string_view text) {
    const size_t mark = m_State->operands.size();
    ForEachPiece(text, kComma, [&](std::string_view piece, unsigned operators) {
        if (IsBlankPiece(piece, operators)) return;
        IValue* value = ParsePiece(piece, operators);
        m_State->operands.push_back(value);
    });
    return m_State->nodes->Make<MultiParameterList>(TakeOperandList(mark));
}

IValue* ExpressionParser::ParseSum(std::string_view text) {
    const size_t mark = m_State->operands.size();
    ForEachPiece(text, kPlus, [&](std::string_view piece, unsigned operators) {
        if (IsBlankPiece(piece, operators)) return;
        IValue* value = ParsePiece(piece, operators);
        m_State->operands.push_back(value);
    });
    return SumOf(mark);
}

// Every "-" negates the operand after it; minus signs in a row ("5 - -3") cancel in pairs.
IValue* ExpressionParser::ParseDifference(std::string_view text) {
    const size_t mark = m_State->operands.size();
    bool first = true;
    bool negate = false;
    ForEachPiece(text, kMinus, [&](std::string_view piece, unsigned operators) {
        if (first) {
            first = false;
            if (IsBlankPiece(piece, operators)) return;
            IValue* value = ParsePiece(piece, operators);
            m_State->operands.push_back(value);
            return;
        }
        negate = !negate;
        if (IsBlankPiece(piece, operators)) return;
        IValue* operand = ParsePiece(piece, operators);
        if (negate) operand = m_State->nodes->MakeBare<Parsed::Negate>(operand);
        m_State->operands.push_back(operand);
        negate = false;
    });
    return SumOf(mark);
}

// One operand is itself, any other number of them a sum.
IValue* ExpressionParser::SumOf(size_t mark) {
    std::vector<IValue*>& operands = m_State->operands;
    if (operands.size() == mark + 1) {
        IValue* single = operands.back();
        operands.pop_back();
        return single;
    }
    return m_State->nodes->MakeBare<Parsed::Sum>(TakeOperands(mark));
}

IValue* ExpressionParser::ParseProduct(std::string_view text) {
    const size_t mark = m_State->operands.size();
    ForEachPiece(text, kStar, [&](std::string_view piece, unsigned operators) {
        IValue* value = ParsePiece(piece, operators);
        m_State->operands.push_back(value);
    });
    return m_State->nodes->MakeBare<Parsed::Product>(TakeOperands(mark));
}

// a / b / c divides left to right, ( a / b ) / c, in one node however long the chain.
IValue* ExpressionParser::ParseQuotient(std::string_view text) {
    const size_t mark = m_State->operands.size();
    ForEachPiece(text, kSlash, [&](std::string_view piece, unsigned operators) {
        IValue* value = ParsePiece(piece, operators);
        m_State->operands.push_back(value);
    });
    return m_State->nodes->MakeBare<Parsed::Quotient>(TakeOperands(mark));
}

// Split at the first "^" only, so powers group to the right. Only "^", "&" and ";" can be left in
// the text by now, and none of them before the first "^" but "&" and ";".
IValue* ExpressionParser::ParsePower(std::string_view text, unsigned operators) {
    const size_t at = text.find('^');
    const std::string_view power = text.substr(at + 1);
    const unsigned placeholders = operators & kPlaceholderBits;
    IValue* base = ParsePiece(TrimPiece(text.substr(0, at)), placeholders);
    IValue* exponent = ParsePiece(TrimPiece(power), placeholders | (Contains(power, '^') ? kCaret : 0u));
    return m_State->nodes->MakeBare<Parsed::Power>(base, exponent);
}

// "&i;" and nothing else, i of at most 9 digits, when no constant is registered: no function (it
// has no name) and no constant, and the placeholder rule reads exactly i.
IValue* ExpressionParser::ParseLonePlaceholder(std::string_view text) {
    if (!m_Consts.empty() || text.size() < 3 || text.size() > 11 || text.front() != '&' || text.back() != ';') {
        return nullptr;
    }
    size_t index = 0;
    for (char c : text.substr(1, text.size() - 2)) {
        if (c < '0' || c > '9') return nullptr;
        index = index * 10 + static_cast<size_t>(c - '0');
    }
    if (index >= m_State->groups.size() || m_State->groups[index].taken) throw ParseException(kBadToken);
    return TakeGroup(index);
}

// name&i; where name is a registered function: the group's values are the arguments.
IValue* ExpressionParser::ParseFunction(std::string_view text) {
    const size_t at = text.find('&');
    if (at == std::string_view::npos || at < 1) return nullptr;
    const auto function = m_Funcs.find(text.substr(0, at));
    if (function == m_Funcs.end()) return nullptr;
    IValue* arguments = ParsePiece(TrimPiece(text.substr(at)), kPlaceholderBits);
    ValueList params;
    if (const auto* list = dynamic_cast<const MultiParameterList*>(arguments)) {
        params = list->Parameters();
    } else {
        params.push_back(Ref(arguments));
    }
    return m_State->nodes->Make<CustomFunction>(function->first, function->second, std::move(params));
}

IValue* ExpressionParser::ParseConstant(std::string_view text) const {
    const auto constant = m_Consts.find(text);
    if (constant == m_Consts.end()) return nullptr;
    ConstantDelegate read = constant->second;
    return m_State->nodes->Make<CustomFunction>(
        constant->first, [read](const std::vector<mpz_class>&) { return read(); }, std::nullopt);
}

// "&i;" refers to remembered group i. Each group is parsed at most once per parse: a second use can
// only come from a placeholder typed into the text, and would otherwise allow cycles ("(&0;)") and
// trees that grow exponentially with the text.
IValue* ExpressionParser::ParsePlaceholder(std::string_view text) {
    const size_t amp = text.find('&');
    const size_t semi = text.find(';');
    if (amp == std::string_view::npos || semi == std::string_view::npos || semi < 2) return nullptr;
    if (semi < amp) throw ParseException(kBadToken);
    const auto& groups = m_State->groups;
    int index = -1;
    if (!TextRules::TryParseInt32(text.substr(amp + 1, semi - amp - 1), index) || index < 0 ||
        static_cast<size_t>(index) >= groups.size() || groups[index].taken) {
        throw ParseException(kBadToken);
    }
    return TakeGroup(static_cast<size_t>(index));
}

IValue* ExpressionParser::TakeGroup(size_t index) {
    ParseState::Group& group = m_State->groups[index];
    group.taken = true;
    const size_t firstBracket = group.firstBracket;
    return ParseText(m_State->text.substr(group.begin, group.end - group.begin), firstBracket);
}

IValue* ExpressionParser::ParseIdentifier(std::string_view text) {
    const std::string name(TextRules::Trim(text));
    auto& parameters = m_State->context->Parameters;
    auto found = parameters.find(name);
    if (found == parameters.end()) {
        found = parameters.emplace(name, std::make_shared<Parameter>(name)).first;
        m_State->nodes->Keep(found->second);  // the tree may outlive the expression
    }
    return found->second.get();
}

}  // namespace Core::Utils
