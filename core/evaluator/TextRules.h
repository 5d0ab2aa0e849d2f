#pragma once
// Text rules shared by the expression parser and the composite formatter. Texts are UTF-8.
#include <gmpxx.h>

#include <string_view>
#include <vector>

namespace Core::Utils::TextRules {

// Length in bytes of the Unicode white-space character (Trim's set: U+0009-U+000D, U+0020, U+0085,
// U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000) starting at `pos`, else 0.
size_t WhiteSpaceAt(std::string_view text, size_t pos);
// The same for a white-space character ending just before `end`.
size_t WhiteSpaceBefore(std::string_view text, size_t end);

// Removes Unicode white space from both ends.
std::string_view Trim(std::string_view text);
inline bool IsBlank(std::string_view text) { return Trim(text).empty(); }

// Every piece between separators, empty pieces included ("a,,b" gives "a", "", "b").
std::vector<std::string_view> SplitAll(std::string_view text, char separator);

// Integer number style: optional surrounding blanks (U+0009-U+000D, U+0020), an optional sign,
// one or more ASCII digits.
bool TryParseInt32(std::string_view text, int& result);
bool TryParseBigInteger(std::string_view text, mpz_class& result);

// Number of characters (code points) of a UTF-8 text.
size_t CharacterCount(std::string_view text);

}  // namespace Core::Utils::TextRules
