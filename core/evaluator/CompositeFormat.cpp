/*
 * Expands a composite format in one left-to-right pass. Format copies literal text up to the next
 * brace, settles doubled braces, and hands a single "{" to ReadItem, which leaves its reader just
 * past the closing "}" so that the pass resumes there. The chosen argument turns itself into text
 * through its variant visitor, and AppendAligned pads it and charges it to a running byte total
 * shared by all items of the call. Every malformed input ends in a FormatException, so no partial
 * text is returned.
 */
#include "core/evaluator/CompositeFormat.h"

#include "core/evaluator/NumberFormat.h"
#include "core/evaluator/TextRules.h"

#include <string>

namespace Core::Utils::Composite {
namespace {

// gmpxx converts from long; where long has 32 bits (wasm32) a 64-bit value goes through its digits.
template <typename T>
mpz_class Big(T value) {
    // The test is on the width of long, so the cast to long or unsigned long cannot lose bits;
    // signedness follows T.
    if constexpr (sizeof(long) >= sizeof(T)) return mpz_class(static_cast<std::conditional_t<std::is_signed_v<T>, long, unsigned long>>(value));
    else return mpz_class(std::to_string(value));
}

constexpr const char* kBadFormat = "Input string was not in a correct format.";
constexpr const char* kBadIndex =
    "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.";
// Both limits are tested before another digit is taken in, so 999999 may still grow to 9999999,
// but no further. An eighth digit then stays in `ch`, matches none of the characters that may
// follow a number, and makes the item malformed. This also keeps the accumulation from overflowing
// size_t.
constexpr size_t kIndexLimit = 1000000;
constexpr size_t kWidthLimit = 1000000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One format item "{index[,alignment][:format]}" being read; `pos` is at its "{".
struct ItemReader {
    std::string_view text;
    size_t pos;

    // The next character; the text must not end inside an item.
    char Next() {
        if (++pos >= text.size()) throw FormatException(kBadFormat);
        return text[pos];
    }
};

struct Item {
    size_t index = 0;
    size_t width = 0;
    bool leftAligned = false;
    std::string_view format;
};

// Keeps one character of lookahead in `ch`: each step leaves there the first character it did not
// consume. "{12,-5:D3}" gives index 12, width 5, leftAligned true and format "D3".
Item ReadItem(ItemReader& reader) {
    Item item;
    char ch = reader.Next();
    if (!IsDigit(ch)) throw FormatException(kBadFormat);
    item.index = static_cast<size_t>(ch - '0');
    while (IsDigit(ch = reader.Next()) && item.index < kIndexLimit) item.index = item.index * 10 + (ch - '0');
    while (ch == ' ') ch = reader.Next();
    if (ch == ',') {
        do ch = reader.Next();
        while (ch == ' ');
        if (ch == '-') {
            item.leftAligned = true;
            ch = reader.Next();
        }
        if (!IsDigit(ch)) throw FormatException(kBadFormat);
        item.width = static_cast<size_t>(ch - '0');
        while (IsDigit(ch = reader.Next()) && item.width < kWidthLimit) item.width = item.width * 10 + (ch - '0');
        while (ch == ' ') ch = reader.Next();
    }
    if (ch != '}') {
        if (ch != ':') throw FormatException(kBadFormat);
        const size_t start = reader.pos + 1;
        // The first "}" ends the item, so a doubled brace is no escape in here: "{0:D3}}}" is the
        // item "{0:D3}" followed by a literal "}".
        while ((ch = reader.Next()) != '}') {
            if (ch == '{') throw FormatException(kBadFormat);
        }
        // A view into the caller's format text, valid only as long as that text is.
        item.format = reader.text.substr(start, reader.pos - start);
    }
    ++reader.pos;  // past "}"
    return item;
}

// Appends the item's text, padded to its alignment, and counts it against MaxItemsText; `at` is the
// item's offset in the format, for the message.
void AppendAligned(std::string& out, size_t& itemsText, const std::string& text, const Item& item, size_t at) {
    // Alignment counts characters while the limit below counts bytes, so a multi-byte text is not
    // padded too little. "42" with width 5 gets 3 blanks; a text longer than the width is never
    // cut.
    const size_t length = TextRules::CharacterCount(text);
    const size_t padding = item.width > length ? item.width - length : 0;
    // Checked before anything is appended. itemsText never exceeds MaxItemsText, so the unsigned
    // subtraction cannot wrap.
    if (text.size() + padding > MaxItemsText - itemsText) {
        throw FormatException("The format items' text would exceed " + std::to_string(MaxItemsText) +
                              " bytes at the item at offset " + std::to_string(at) + " of the format.");
    }
    itemsText += text.size() + padding;
    if (!item.leftAligned) out.append(padding, ' ');
    out += text;
    if (item.leftAligned) out.append(padding, ' ');
}

}  // namespace

std::string FormatArgument::ToString(std::string_view format) const {
    // One overload per variant alternative. Both 64-bit integer kinds are widened to mpz_class so
    // that they share the big integer formatting; the flag passed to FormatFloating tells float
    // from double.
    struct Visitor {
        std::string_view format;
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(bool value) const { return value ? "True" : "False"; }
        std::string operator()(std::int64_t value) const { return NumberFormat::FormatInteger(Big(value), format); }
        std::string operator()(std::uint64_t value) const { return NumberFormat::FormatInteger(Big(value), format); }
        std::string operator()(float value) const { return NumberFormat::FormatFloating(value, true, format); }
        std::string operator()(double value) const { return NumberFormat::FormatFloating(value, false, format); }
        std::string operator()(const std::string& value) const { return value; }
        std::string operator()(const mpz_class& value) const { return NumberFormat::FormatInteger(value, format); }
    };
    return std::visit(Visitor{format}, _value);
}

std::string Format(std::string_view format, const std::vector<FormatArgument>& args) {
    std::string out;
    out.reserve(format.size());
    size_t itemsText = 0;
    size_t pos = 0;
    while (pos < format.size()) {
        const size_t brace = format.find_first_of("{}", pos);
        out.append(format.substr(pos, brace == std::string_view::npos ? std::string_view::npos : brace - pos));
        if (brace == std::string_view::npos) break;
        // Tested before an item is read, so "{{0}}" becomes the text "{0}" and uses no argument.
        const bool doubled = brace + 1 < format.size() && format[brace + 1] == format[brace];
        if (doubled) {
            out += format[brace];
            pos = brace + 2;
            continue;
        }
        if (format[brace] == '}') throw FormatException(kBadFormat);
        ItemReader reader{format, brace};
        const Item item = ReadItem(reader);
        pos = reader.pos;
        // Checked only after the whole item has been read, so a malformed item is reported as such
        // even when its index is also out of range.
        if (item.index >= args.size()) throw FormatException(kBadIndex);
        AppendAligned(out, itemsText, args[item.index].ToString(item.format), item, brace);
    }
    return out;
}

}  // namespace Core::Utils::Composite
