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

// Integer number style: optional surrounding blanks (U+0009-U+000D, U+0020), an optional sign,
// one or more ASCII digits.
bool TryParseInt32(std::string_view text, int& result);
bool TryParseBigInteger(std::string_view text, mpz_class& result);

// Number of characters (code points) of a UTF-8 text.
size_t CharacterCount(std::string_view text);

// The code point that starts `text` and its length in bytes; false when the text is empty or does not
// start with a well-formed UTF-8 sequence (a stray continuation byte, a cut-off sequence, an overlong
// form, a surrogate or a value past U+10FFFF).
bool DecodeFirst(std::string_view text, char32_t& codePoint, size_t& length);

// The lower-case form of `c` where that form is ASCII, by Unicode's culture-free mapping: A-Z give
// a-z, U+0130 (capital I with dot above) gives i and U+212A (Kelvin sign) gives k; no other character
// outside ASCII has a lower-case form in ASCII. Every other character comes back unchanged, so compare
// the result only with ASCII characters or with characters that are their own lower-case form (such
// as U+00A7). Culture rules (the Turkish I -> dotless i) do not apply.
char32_t LowerCaseInAscii(char32_t c);

}  // namespace Core::Utils::TextRules
