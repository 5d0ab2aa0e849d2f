#pragma once
// Parsing JSON text of content, settings and data files. Every failure is a ContentError naming
// the source, with the line and column where the text shows them:
//
//   invalid JSON                     "<source>: not valid JSON at line L, column C: <what>"
//   a number beyond a double (1e400) "<source>: line L: the number 1e400 is out of range"
//   nesting deeper than kMaxJsonDepth arrays and objects
//                                    "<source>: line L: the JSON nests deeper than 1000 levels"
//
// The depth is checked by a scan of the text before it is parsed: the parser itself copes with
// any depth, but copying, printing and walking a document recurse once per level, so a document
// too deep to handle must never be built at all.
#include <nlohmann/json.hpp>

#include <string>

namespace Engine {

inline constexpr int kMaxJsonDepth = 1000;

nlohmann::json ParseJsonText(const std::string& text, const std::string& source);

}  // namespace Engine
