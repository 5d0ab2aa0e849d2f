#include "platform/base/JsonText.h"

#include "platform/base/Errors.h"

#include <fmt/format.h>

namespace Engine {
namespace {

// 1-based line of the byte at `offset`.
size_t LineAt(const std::string& text, size_t offset) {
    size_t line = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == '\n') ++line;
    return line;
}

// Brackets inside strings do not count; an escaped quote does not end a string.
void CheckDepth(const std::string& text, const std::string& source) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth)
                throw ContentError(fmt::format("{}: line {}", source, LineAt(text, i)),
                                   fmt::format("the JSON nests deeper than {} levels", kMaxJsonDepth));
        } else if (c == ']' || c == '}') {
            --depth;  // unbalanced text is the parser's to report
        }
    }
}

// The library's text without its "[json.exception.parse_error.101] " prefix.
std::string Plain(const char* message) {
    std::string m = message;
    if (!m.empty() && m[0] == '[') {
        size_t end = m.find("] ");
        if (end != std::string::npos) m.erase(0, end + 2);
    }
    return m;
}

}  // namespace

nlohmann::json ParseJsonText(const std::string& text, const std::string& source) {
    CheckDepth(text, source);
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        std::string m = Plain(e.what());
        const std::string lead = "parse error at ";
        if (m.rfind(lead, 0) == 0) throw ContentError(source, "not valid JSON at " + m.substr(lead.size()));
        throw ContentError(source, "not valid JSON: " + m);
    } catch (const nlohmann::json::exception& e) {
        // Numbers beyond the range of a double: the message quotes the literal, which locates it.
        std::string m = Plain(e.what());
        size_t open = m.find('\''), close = m.rfind('\'');
        if (open != std::string::npos && close > open + 1) {
            std::string literal = m.substr(open + 1, close - open - 1);
            size_t at = text.find(literal);
            std::string where = at == std::string::npos ? source : fmt::format("{}: line {}", source, LineAt(text, at));
            throw ContentError(where, "the number " + literal + " is out of range");
        }
        throw ContentError(source, "not valid JSON: " + m);
    }
}

}  // namespace Engine
