/*
 * Parses .NET type names into a tree of name, generic arguments and array suffix, and writes such
 * a tree back as text. CanonicalTypeName chains the two and, in between, gives every core library
 * named in the arguments one spelling, so that names differing only in that compare equal. Text
 * that does not parse yields nullopt.
 */
#include "platform/io/nrbf/TypeName.h"

namespace Engine::Nrbf {
namespace {

constexpr int MaxNesting = 16;

class Parser {
public:
    explicit Parser(std::string_view text) : _text(text) {}

    std::optional<TypeName> Whole() {
        TypeName type;
        // Leftover text is a failure, so a name followed by ", Assembly" is refused at the
        // outermost level: Type stops at the comma.
        if (!Type(type, 0) || _pos != _text.size()) return std::nullopt;
        return type;
    }

private:
    bool At(char c) const { return _pos < _text.size() && _text[_pos] == c; }
    bool AtPair(char a, char b) const { return _pos + 1 < _text.size() && _text[_pos] == a && _text[_pos + 1] == b; }

    bool Type(TypeName& type, int depth) {
        // The outermost type has depth 0, so 16 levels of arguments pass and a 17th fails. This
        // also bounds the recursion of Canonicalize and Append on parsed names.
        if (depth > MaxNesting) return false;
        const size_t start = _pos;
        while (_pos < _text.size() && _text[_pos] != '[' && _text[_pos] != ']' && _text[_pos] != ',') {
            // The cast keeps UTF-8 bytes from 0x80 up from counting as negative, and so as control
            // characters, where char is signed.
            if (static_cast<unsigned char>(_text[_pos]) < 0x20) return false;
            ++_pos;
        }
        type.name = std::string(_text.substr(start, _pos - start));
        if (type.name.empty()) return false;
        // Two brackets open an argument list, while one begins an array suffix. Only the outer
        // bracket is consumed here, as Argument expects its own.
        if (AtPair('[', '[')) {
            ++_pos;
            for (;;) {
                if (!Argument(type, depth)) return false;
                if (!At(',')) break;
                ++_pos;
            }
            if (!At(']')) return false;
            ++_pos;
        }
        // Takes suffixes such as "[]" and "[,][]", kept as text in their order; "[*]" is refused.
        while (At('[')) {
            const size_t suffixStart = _pos++;
            while (At(',')) ++_pos;
            if (!At(']')) return false;
            ++_pos;
            type.arraySuffix += _text.substr(suffixStart, _pos - suffixStart);
        }
        return true;
    }

    // "[Type, Assembly]"
    bool Argument(TypeName& owner, int depth) {
        if (!At('[')) return false;
        ++_pos;
        TypeArgument argument;
        if (!Type(argument.type, depth + 1) || !At(',')) return false;
        ++_pos;
        while (At(' ')) ++_pos;
        const size_t start = _pos;
        while (_pos < _text.size() && _text[_pos] != ']' && _text[_pos] != '[') ++_pos;
        if (!At(']') || _pos == start) return false;
        argument.assembly = std::string(_text.substr(start, _pos - start));
        ++_pos;
        owner.arguments.push_back(std::move(argument));
        return true;
    }

    std::string_view _text;
    size_t _pos = 0;
};

void Append(std::string& out, const TypeName& type) {
    out += type.name;
    if (!type.arguments.empty()) {
        out += '[';
        for (size_t i = 0; i < type.arguments.size(); ++i) {
            if (i > 0) out += ',';
            out += '[';
            Append(out, type.arguments[i].type);
            out += ", ";
            out += type.arguments[i].assembly;
            out += ']';
        }
        out += ']';
    }
    out += type.arraySuffix;
}

void Canonicalize(TypeName& type) {
    for (TypeArgument& argument : type.arguments) {
        // Only arguments carry an assembly; the outermost type has none to replace.
        if (IsCoreLibrary(argument.assembly)) argument.assembly = std::string(CoreLibrary);
        Canonicalize(argument.type);
    }
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::optional<TypeName> ParseTypeName(std::string_view text) { return Parser(text).Whole(); }

std::string FormatTypeName(const TypeName& type) {
    std::string out;
    Append(out, type);
    return out;
}

bool IsCoreLibrary(std::string_view assembly) {
    if (assembly == CoreLibrary ||
        assembly == "mscorlib, Version=2.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089")
        return true;
    // Any version of System.Private.CoreLib matches, whereas the mscorlib spelling above must
    // match in full.
    return StartsWith(assembly, "System.Private.CoreLib, Version=") &&
           EndsWith(assembly, ", Culture=neutral, PublicKeyToken=7cec85d7bea7798e") &&
           assembly.find_first_of("[]") == std::string_view::npos;
}

std::optional<std::string> CanonicalTypeName(std::string_view text) {
    auto type = ParseTypeName(text);
    if (!type) return std::nullopt;
    Canonicalize(*type);  // depth bounded by the parser
    return FormatTypeName(*type);
}

// Writes one argument in the form Argument reads; the outer brackets of the list are left to the
// caller, and neither part is checked.
std::string QualifiedArgument(std::string_view typeName, std::string_view assembly) {
    std::string out = "[";
    out += typeName;
    out += ", ";
    out += assembly;
    out += ']';
    return out;
}

}  // namespace Engine::Nrbf
