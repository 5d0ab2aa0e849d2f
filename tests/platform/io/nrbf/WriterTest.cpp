// The writer against the real formatter's bytes, and its rules on hand-built graphs.
#include "NrbfTestUtil.h"
#include "platform/io/nrbf/Reader.h"
#include "platform/io/nrbf/Writer.h"

#include <gtest/gtest.h>

using namespace Engine::Nrbf;
using NrbfTest::Bytes;
using NrbfTest::LoadFile;

namespace {

std::vector<uint8_t> UpToEnd(const std::vector<uint8_t>& bytes, size_t end) {
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(end)};
}

// First differing offset, for a readable failure.
size_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

class RewriteGameFile : public testing::TestWithParam<std::string> {};

}  // namespace

// Reading a file of the real formatter and writing the graph again gives the same bytes.
TEST_P(RewriteGameFile, GivesTheFormattersBytes) {
    const auto original = LoadFile(GetParam());
    const ReadResult result = Read(original);
    ASSERT_EQ(result.trailingBytes, 0u);
    const auto written = Write(*result.graph.root);
    EXPECT_EQ(written.size(), original.size());
    EXPECT_TRUE(written == original) << "first difference at byte " << FirstDifference(written, original);
}

INSTANTIATE_TEST_SUITE_P(NrbfWriter, RewriteGameFile, testing::ValuesIn(NrbfTest::GameFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param.substr(info.param.find('/') + 1);
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// .NET's own files (other classes, rectangular and jagged arrays, nested structs in arrays) come out the
// same up to their MessageEnd; what follows it is leftover and not part of the stream.
TEST(NrbfWriter, RewritesTheRuntimesFilesUpToMessageEnd) {
    for (const std::string& file : NrbfTest::OtherFiles()) {
        const auto original = LoadFile(file);
        const ReadResult result = Read(original);
        const auto written = Write(*result.graph.root);
        const auto expected = UpToEnd(original, result.endOffset);
        EXPECT_TRUE(written == expected) << file << ": first difference at byte " << FirstDifference(written, expected);
    }
}

TEST(NrbfWriter, NullRunsUseTheShortestRecord) {
    // Runs of 1, 2, 255 and 256 nulls, each followed by one Int32 so the run ends inside the array.
    const std::pair<size_t, std::vector<uint8_t>> cases[] = {
        {1, {0x0A}},
        {2, {0x0D, 0x02}},
        {255, {0x0D, 0xFF}},
        {256, {0x0E, 0x00, 0x01, 0x00, 0x00}},
    };
    for (const auto& [run, expected] : cases) {
        Graph graph;
        ArrayNode& array = graph.AddArray(MemberType::Object(), run + 1);
        array.elements[run] = Value::Of(int32_t{7});
        const auto bytes = Write(array);
        // header (17) + ArraySingleObject id/length (9), then the run, then 08 08 07000000, then 0B.
        std::vector<uint8_t> tail(bytes.begin() + 26, bytes.end());
        std::vector<uint8_t> want = expected;
        want.insert(want.end(), {0x08, 0x08, 0x07, 0x00, 0x00, 0x00, 0x0B});
        EXPECT_EQ(tail, want) << run;
    }
}

TEST(NrbfWriter, TrailingNullsAreFlushedAtTheEndOfTheArray) {
    Graph graph;
    ArrayNode& array = graph.AddArray(MemberType::String(), 3);
    array.elements[0] = Value::Ref(&graph.AddString("a"));
    const auto bytes = Write(array);
    Bytes want;
    want.Header().Record(RecordType::ArraySingleString).I32(1).I32(3);
    want.Record(RecordType::BinaryObjectString).I32(2).Lps("a").Record(RecordType::ObjectNullMultiple256).U8(2).End();
    EXPECT_EQ(bytes, want.Data());
}

TEST(NrbfWriter, RepeatsUseUpIdsUnlessAdjacent) {
    // object[] { s, s, t, s } of strings: s=2, the adjacent repeat uses nothing, t=3, the last repeat uses 4.
    Graph graph;
    ArrayNode& array = graph.AddArray(MemberType::Object(), 5);
    StringNode& s = graph.AddString("s");
    StringNode& t = graph.AddString("t");
    array.elements = {Value::Ref(&s), Value::Ref(&s), Value::Ref(&t), Value::Ref(&s), Value::Ref(&graph.AddString("u"))};
    Bytes want;
    want.Header().Record(RecordType::ArraySingleObject).I32(1).I32(5);
    want.Record(RecordType::BinaryObjectString).I32(2).Lps("s").Record(RecordType::MemberReference).I32(2);
    want.Record(RecordType::BinaryObjectString).I32(3).Lps("t").Record(RecordType::MemberReference).I32(2);
    want.Record(RecordType::BinaryObjectString).I32(5).Lps("u").End();
    EXPECT_EQ(Write(array), want.Data());
}

TEST(NrbfWriter, CharArraysWriteSurrogatePairsAsOneSequence) {
    Graph graph;
    ArrayNode& array = graph.AddArray(MemberType::Primitive(PrimitiveType::Char), 3);
    array.elements = {Value::Of(u'A'), Value::Of(u'\xD83D'), Value::Of(u'\xDE00')};
    Bytes want;
    want.Header().Record(RecordType::ArraySinglePrimitive).I32(1).I32(3).U8(3).Raw({'A', 0xF0, 0x9F, 0x98, 0x80}).End();
    EXPECT_EQ(Write(array), want.Data());
}

TEST(NrbfWriter, RejectsGraphsTheFormatCannotHold) {
    auto info = std::make_shared<ClassInfo>();
    info->typeName = "T";
    info->members = {{"n", MemberType::Primitive(PrimitiveType::Int32)}, {"s", MemberType::String()},
                     {"o", MemberType::SystemClass("S")}};

    {  // a primitive of another type than declared
        Graph graph;
        ClassNode& node = graph.AddClass(info);
        node.members[0] = Value::Of(int64_t{1});
        EXPECT_THROW(Write(node), NrbfWriteError);
    }
    {  // an array in a String slot
        Graph graph;
        ClassNode& node = graph.AddClass(info);
        node.members[0] = Value::Of(int32_t{1});
        node.members[1] = Value::Ref(&graph.AddArray(MemberType::Object(), 0));
        EXPECT_THROW(Write(node), NrbfWriteError);
    }
    {  // a nested value that contains itself
        Graph graph;
        ClassNode& node = graph.AddClass(info);
        ClassNode& nested = graph.AddClass(info, true);
        nested.members[0] = Value::Of(int32_t{1});
        nested.members[2] = Value::Ref(&nested);
        node.members[0] = Value::Of(int32_t{1});
        node.members[2] = Value::Ref(&nested);
        EXPECT_THROW(Write(node), NrbfWriteError);
    }
    {  // a lone surrogate as a Char
        Graph graph;
        ArrayNode& array = graph.AddArray(MemberType::Object(), 1);
        array.elements[0] = Value::Of(u'\xD800');
        EXPECT_THROW(Write(array), NrbfWriteError);
    }
}

// The formatter declares an object member by the class of the first instance's value when that value
// serialises itself, as a DateTime does; the next instance reuses the record whatever it holds.
TEST(NrbfWriter, AnObjectMemberFirstHoldingADateTimeIsDeclaredSystemDateTime) {
    auto info = std::make_shared<ClassInfo>();
    info->typeName = "T";
    info->members = {{"a", MemberType::Object()}};
    const DateTime when{637504311678900000, DateTimeKind::Utc};
    Graph graph;
    ArrayNode& array = graph.AddArray(MemberType::Object(), 2);
    ClassNode& first = graph.AddClass(info);
    first.members[0] = Value::Of(when);
    ClassNode& second = graph.AddClass(info);
    second.members[0] = Value::Of(int32_t{5});
    array.elements = {Value::Ref(&first), Value::Ref(&second)};

    Bytes want;
    want.Header().Record(RecordType::ArraySingleObject).I32(1).I32(2);
    want.Record(RecordType::MemberReference).I32(2).Record(RecordType::MemberReference).I32(3);
    want.Record(RecordType::SystemClassWithMembersAndTypes).I32(2).Lps("T").I32(1).Lps("a").U8(3).Lps("System.DateTime");
    want.Record(RecordType::MemberPrimitiveTyped).U8(13);
    const uint64_t word = when.ToWire();
    for (int i = 0; i < 8; ++i) want.U8(static_cast<uint8_t>(word >> (8 * i)));
    want.Record(RecordType::ClassWithId).I32(3).I32(2).Record(RecordType::MemberPrimitiveTyped).U8(8).I32(5).End();
    const auto bytes = Write(array);
    EXPECT_EQ(bytes, want.Data());

    // Read back, the declaration is kept and written again as it was.
    const ReadResult read = Read(bytes);
    const auto* readFirst = read.graph.root != nullptr ? static_cast<ArrayNode*>(read.graph.root)->elements[0].Class() : nullptr;
    ASSERT_NE(readFirst, nullptr);
    EXPECT_EQ(readFirst->Info().members[0].type, MemberType::SystemClass("System.DateTime"));
    EXPECT_EQ(Write(*read.graph.root), bytes);
}
