// Broken save files against the typed decoding: a stream the reader takes but the allow-list refuses,
// and single damaged bytes, which must fail with an NrbfError and nothing else.
#include "core/save/graph/SaveGraph.h"
#include "tests/platform/io/nrbf/NrbfTestUtil.h"

#include <gtest/gtest.h>

using namespace Core::SaveGraph;
using NrbfTest::LoadFile;

// A type outside the allow-list fails the typed decoding at the record that holds it.
TEST(NrbfBrokenInput, UnknownTypes) {
    SaveSchema schema;
    schema.RegisterEnum({"Core.Wallet.Currency", PrimitiveType::Int32, {}});
    auto bytes = LoadFile("game/graph_datastorage_min.bin");
    bytes[0x1dd + 5] = 'E';  // "Core.DataSaver" of the record at 0x1d7 becomes "Core.EataSaver"
    try {
        ReadDataStorage(bytes, schema);
        ADD_FAILURE() << "accepted";
    } catch (const NrbfSchemaError& e) {
        EXPECT_EQ(e.Offset(), 0x1d7u) << e.what();
        EXPECT_NE(std::string(e.what()).find("'Core.EataSaver'"), std::string::npos) << e.what();
    }
    // A root of another type is refused too (the stream holds a bare List).
    EXPECT_THROW(ReadDataStorage(LoadFile("game/list_object_4.bin"), schema), NrbfSchemaError);
}

// Every single byte of a file replaced by 0x00 and by 0xFF: the reader and the typed decoding either
// accept it or throw NrbfError; nothing else escapes.
TEST(NrbfBrokenInput, CorruptedBytesFailCleanly) {
    SaveSchema schema;
    schema.RegisterEnum({"Core.Wallet.Currency", PrimitiveType::Int32, {}});
    const auto original = LoadFile("game/graph_datastorage_min.bin");
    for (size_t i = 0; i < original.size(); ++i) {
        for (const uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}}) {
            auto bytes = original;
            bytes[i] = value;
            try {
                ReadDataStorage(bytes, schema);
            } catch (const NrbfError&) {
            } catch (const std::exception& e) {
                ADD_FAILURE() << "byte " << i << " = " << int(value) << ": " << e.what();
            }
        }
    }
}
