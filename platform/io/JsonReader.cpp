#include "platform/io/JsonReader.h"

namespace Engine {

nlohmann::json JsonReader::Parse(const std::string& text, const std::string& source) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw ContentError(source, std::string("not valid JSON: ") + e.what());
    }
}

}  // namespace Engine
