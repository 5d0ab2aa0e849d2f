/*
 * Hands text and source name to ParseJsonText, for both reading templates.
 */
#include "platform/io/JsonReader.h"

#include "platform/base/JsonText.h"

namespace Engine {

nlohmann::json JsonReader::Parse(const std::string& text, const std::string& source) { return ParseJsonText(text, source); }

}  // namespace Engine
