#pragma once
// The values a DataSaver holds in the save file.
#include "platform/io/nrbf/Format.h"

#include <string>
#include <variant>

namespace Core::SaveGraph {

// The typed graph is written in the format's own value types.
using Engine::Nrbf::DateTime;
using Engine::Nrbf::DateTimeKind;
using Engine::Nrbf::Decimal;
using Engine::Nrbf::PrimitiveType;
using Engine::Nrbf::PrimitiveValue;
using Engine::Nrbf::TimeSpan;

struct EnumValue {
    std::string typeName;  // full name of a registered enum
    int64_t value = 0;     // the underlying integer; UInt64 values above INT64_MAX keep their bit pattern
    bool operator==(const EnumValue&) const = default;
};

// A value stored in a DataSaver: null, a boxed primitive, a string or a boxed enum.
using SaveValue = std::variant<std::monostate, bool, uint8_t, char16_t, Decimal, double, int16_t, int32_t, int64_t,
                               int8_t, float, TimeSpan, DateTime, uint16_t, uint32_t, uint64_t, std::string, EnumValue>;

}  // namespace Core::SaveGraph
