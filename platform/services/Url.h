#pragma once
// URL escaping as the engine's web helper does it, byte by byte over the text's UTF-8 bytes:
//
//   | byte                                                   | becomes                        |
//   |--------------------------------------------------------|--------------------------------|
//   | a space (0x20)                                         | "+"                            |
//   | below 0x20 or above 0x7E (line feeds, UTF-8 sequences) | "%" and two lower-case hex     |
//   | one of  @ & ; : < > = ? " ' / \ ! # % + $ , { } | ^ [ ] `  | digits ("%0a", "%c3%bc")   |
//   | anything else (letters, digits, - _ . ~ * ( ))         | itself                         |
//
// So "Fish & Chips" gives "Fish+%26+Chips" and a "+" of the text comes out as "%2b", never as a
// space on the way back.
#include <string>
#include <string_view>

namespace Engine::Url {

std::string Escape(std::string_view text);

}  // namespace Engine::Url
