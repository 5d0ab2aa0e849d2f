#pragma once
// Shared by the NRBF tests: the peer files and a builder for hand-made streams.
#include "platform/io/nrbf/Format.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace NrbfTest {

inline std::vector<uint8_t> LoadFile(const std::string& relative) {
    const std::string path = std::string(GRINDER_TESTDATA_DIR) + "/nrbf/" + relative;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file of game/ (written by a real binary formatter from the save graph's stand-in classes).
inline const std::vector<std::string>& GameFiles() {
    static const std::vector<std::string> files = {
        "game/boxed_enum_in_object_array.bin", "game/datetime_kinds.bin",
        "game/dict_enum_byte_float.bin",       "game/dict_enum_int_float.bin",
        "game/dict_string_object_3.bin",       "game/dict_string_object_empty.bin",
        "game/exp_adjacent_repeat.bin",        "game/exp_dict_after_remove_all.bin",
        "game/exp_dict_capacity10_empty.bin",  "game/exp_equal_distinct_strings.bin",
        "game/exp_shared_literal_key.bin",     "game/exp_two_empty_lists.bin",
        "game/graph_datastorage.bin",          "game/graph_datastorage_min.bin",
        "game/list_object_4.bin",              "game/list_object_5_cap8.bin",
        "game/list_object_empty.bin",
    };
    return files;
}

// The other peer files: written by .NET itself, some with leftover bytes after MessageEnd.
inline const std::vector<std::string>& OtherFiles() {
    static const std::vector<std::string> files = {
        "tvarney/binary_arrays.dat",
        "tvarney/empty_string.dat",
        "tvarney/game_data.dat",
        "tvarney/primitive_arrays.dat",
        "tvarney/primitives.dat",
        "tvarney/string_array.dat",
        "dotnet-runtime-testdata/EqualityComparer_Int16Enum_Default.bin",
        "dotnet-runtime-testdata/EqualityComparer_UInt32Enum_Default.bin",
        "dotnet-runtime-testdata/boxed_Char_MaxValue.bin",
        "dotnet-runtime-testdata/boxed_Int32_MinValue.bin",
        "dotnet-runtime-testdata/boxed_Int64_MaxValue.bin",
        "dotnet-runtime-testdata/boxed_Single_MaxValue.bin",
    };
    return files;
}

inline constexpr const char* Mscorlib = "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
inline constexpr const char* Game = "Game, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// Builds streams byte by byte; Mark() gives the offset the next byte will have.
class Bytes {
public:
    size_t Mark() const { return _bytes.size(); }
    const std::vector<uint8_t>& Data() const { return _bytes; }

    Bytes& U8(uint8_t v) {
        _bytes.push_back(v);
        return *this;
    }
    Bytes& Record(Engine::Nrbf::RecordType type) { return U8(static_cast<uint8_t>(type)); }
    Bytes& I32(int32_t v) {
        uint8_t raw[4];
        std::memcpy(raw, &v, 4);
        _bytes.insert(_bytes.end(), raw, raw + 4);
        return *this;
    }
    Bytes& Raw(std::initializer_list<uint8_t> bytes) {
        _bytes.insert(_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // A LengthPrefixedString of ASCII/UTF-8 text shorter than 128 bytes.
    Bytes& Lps(const std::string& text) {
        U8(static_cast<uint8_t>(text.size()));
        _bytes.insert(_bytes.end(), text.begin(), text.end());
        return *this;
    }
    Bytes& Header(int32_t root = 1) {
        return Record(Engine::Nrbf::RecordType::SerializedStreamHeader).I32(root).I32(-1).I32(1).I32(0);
    }
    Bytes& End() { return Record(Engine::Nrbf::RecordType::MessageEnd); }

private:
    std::vector<uint8_t> _bytes;
};

}  // namespace NrbfTest
