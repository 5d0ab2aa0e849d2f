#pragma once
// The JSON reader: maps a JSON text onto a registered type, with the caller's settings (unknown
// members, missing members, case). Errors are ContentError naming the source and the field;
// the text is parsed as platform/base/JsonText.h says (line and column, depth limit), the values
// are read as platform/base/ReflectionFields.h says (types, ranges, declared checks).
#include "platform/base/Reflection.h"

#include <memory>
#include <string>

namespace Engine {

class JsonReader {
public:
    // A value type: a registered struct, a list, a number, a string...
    template <typename T>
    static T Read(const std::string& text, const JsonReaderSettings& settings = {}, const std::string& source = "json") {
        auto doc = Parse(text, source);
        ReadContext ctx(source, settings);
        T value{};
        FieldTraits<T>::Read(value, doc, ctx);
        return value;
    }

    // An engine object type: created, then its fields are read.
    template <typename T>
        requires std::is_base_of_v<Object, T>
    static std::shared_ptr<T> ReadObject(const std::string& text, const JsonReaderSettings& settings = {},
                                         const std::string& source = "json") {
        auto doc = Parse(text, source);
        ReadContext ctx(source, settings);
        auto object = std::make_shared<T>();
        ReadObjectFields(*object, doc, ctx);
        return object;
    }

    static nlohmann::json Parse(const std::string& text, const std::string& source);
};

}  // namespace Engine
