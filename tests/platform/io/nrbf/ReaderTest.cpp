// Reading the peer files: expected values are those of the annotated dumps next to each file.
#include "NrbfTestUtil.h"
#include "platform/io/nrbf/Reader.h"
#include "platform/io/nrbf/Writer.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Engine::Nrbf;
using NrbfTest::Bytes;
using NrbfTest::LoadFile;

namespace {

// These helpers throw instead of returning null, so a graph of the wrong shape fails the test
// through gtest's exception handling rather than by dereferencing null. EXPECT_NE only records a
// failure and carries on, which is why the pointer is tested again on the next line.
const ClassNode& ClassAt(const Value* value) {
    EXPECT_NE(value, nullptr);
    const ClassNode* node = value != nullptr ? value->Class() : nullptr;
    if (node == nullptr) throw std::runtime_error("not a class instance");
    return *node;
}

// The reference points into the graph, so the ReadResult it came from must outlive it. Callers
// keep the result in a local variable for that reason.
const ArrayNode& ArrayAt(const Value* value) {
    const ArrayNode* node = value != nullptr ? value->Array() : nullptr;
    if (node == nullptr) throw std::runtime_error("not an array");
    return *node;
}

// std::get throws when the variant holds another alternative, so the type is checked exactly and
// nothing is converted. Asking for int64_t where the file held an Int32 fails the test.
template <typename T>
T PrimitiveAt(const Value* value) {
    if (value == nullptr || value->Primitive() == nullptr) throw std::runtime_error("not a primitive");
    return std::get<T>(*value->Primitive());
}

// A generic argument as it stands inside a type name, with its own brackets. The list test puts it
// between a second pair, which gives List`1[[System.Object, ...]].
const std::string MscorlibObject = std::string("[System.Object, ") + NrbfTest::Mscorlib + "]";

}  // namespace

TEST(NrbfReader, ReadsTheMinimalSaveGraphRecordByRecord) {
    const auto bytes = LoadFile("game/graph_datastorage_min.bin");
    const ReadResult result = Read(bytes);
    // With no trailing bytes, the end offset is also the length of the file.
    EXPECT_EQ(result.endOffset, 3791u);
    EXPECT_EQ(result.trailingBytes, 0u);

    // The cast is unchecked: it relies on the root record being a class, and an array root would
    // make the accesses below undefined. Tests of array files cast to ArrayNode instead.
    const auto& root = static_cast<const ClassNode&>(*result.graph.root);
    EXPECT_EQ(root.Info().typeName, "Core.DataStorage.DataStorage");
    EXPECT_EQ(root.Info().library, NrbfTest::Game);
    // Offsets are positions in the file, written in hex here to compare with the dump.
    EXPECT_EQ(root.offset, 0x52u);

    const ClassNode& list = ClassAt(root.Member("containers"));
    EXPECT_EQ(list.Info().typeName, "System.Collections.Generic.List`1[" + MscorlibObject + "]");
    EXPECT_TRUE(list.Info().IsSystem());
    // The list counts three items while its backing array below has four slots, because _items is
    // as long as the list's capacity and not its size.
    EXPECT_EQ(PrimitiveAt<int32_t>(list.Member("_size")), 3);
    EXPECT_EQ(PrimitiveAt<int32_t>(list.Member("_version")), 3);

    const ArrayNode& items = ArrayAt(list.Member("_items"));
    ASSERT_EQ(items.elements.size(), 4u);
    EXPECT_EQ(items.offset, 0x1beu);
    // The saver registered twice is one node; the spare capacity slot is null.
    EXPECT_EQ(items.elements[0].Class(), items.elements[2].Class());
    EXPECT_TRUE(items.elements[3].IsNull());

    const ClassNode& saver = ClassAt(&items.elements[0]);
    EXPECT_EQ(saver.Info().typeName, "Core.DataSaver");
    EXPECT_EQ(saver.offset, 0x1d7u);
    const ClassNode& data = ClassAt(saver.Member("_data"));
    EXPECT_EQ(PrimitiveAt<int32_t>(data.Member("Version")), 1);
    EXPECT_EQ(PrimitiveAt<int32_t>(data.Member("HashSize")), 3);
    const ArrayNode& pairs = ArrayAt(data.Member("KeyValuePairs"));
    EXPECT_EQ(pairs.shape, ArrayShape::Single);
    ASSERT_EQ(pairs.elements.size(), 1u);
    // The pair is a struct, so it is stored as a nested value inside the array and flagged
    // valueType. Such values carry negative ids, here -14, and -17 for the key of the wallet pair
    // further down.
    const ClassNode& pair = ClassAt(&pairs.elements[0]);
    EXPECT_TRUE(pair.valueType);
    EXPECT_EQ(pair.id, -14);
    EXPECT_EQ(pair.Member("key")->String()->value, "k");
    EXPECT_EQ(PrimitiveAt<int32_t>(pair.Member("value")), 1);

    const ClassNode& wallet = ClassAt(&items.elements[1]);
    EXPECT_EQ(wallet.Info().typeName, std::string("Core.Wallet.Wallet`1[[Core.Wallet.Currency, ") + NrbfTest::Game + "]]");
    const ClassNode& walletData = ClassAt(wallet.Member("_wallet"));
    const ClassNode& walletPair = ClassAt(&ArrayAt(walletData.Member("KeyValuePairs")).elements[0]);
    // An enum value is read as a class instance whose single number sits in the member value__, so
    // it takes one more step to reach than a plain Int32 would.
    const ClassNode& key = ClassAt(walletPair.Member("key"));
    EXPECT_EQ(key.Info().typeName, "Core.Wallet.Currency");
    EXPECT_EQ(key.id, -17);
    EXPECT_EQ(PrimitiveAt<int32_t>(key.Member("value__")), 0);
    EXPECT_EQ(PrimitiveAt<float>(walletPair.Member("value")), 1.0f);
}

TEST(NrbfReader, DateTimeKeepsTicksAndKind) {
    // The input vector is a temporary that is gone after this statement, so the graph has to hold
    // its own copy of everything it read.
    const ReadResult result = Read(LoadFile("game/datetime_kinds.bin"));
    const auto& array = static_cast<const ArrayNode&>(*result.graph.root);
    // The file holds the same ticks three times, once for each kind in this order, so a kind
    // leaking into the tick count would show in the loop below.
    const DateTimeKind kinds[] = {DateTimeKind::Unspecified, DateTimeKind::Utc, DateTimeKind::Local};
    ASSERT_EQ(array.elements.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const auto value = PrimitiveAt<DateTime>(&array.elements[i]);
        EXPECT_EQ(value.ticks, 637504311678900000);
        EXPECT_EQ(value.kind, kinds[i]);
    }
}

TEST(NrbfReader, ReadsEveryPrimitiveAndReportsTrailingBytes) {
    const ReadResult result = Read(LoadFile("tvarney/primitives.dat"));
    // Bytes after the end of the message are counted and not treated as an error, so a file with
    // leftovers still reads.
    EXPECT_EQ(result.trailingBytes, 2669u);
    const auto& p = static_cast<const ClassNode&>(*result.graph.root);
    EXPECT_EQ(PrimitiveAt<bool>(p.Member("bool_v")), true);
    EXPECT_EQ(PrimitiveAt<uint8_t>(p.Member("byte_v")), 75);
    EXPECT_EQ(PrimitiveAt<int8_t>(p.Member("sbyte_v")), -39);
    EXPECT_EQ(PrimitiveAt<int16_t>(p.Member("short_v")), -30754);
    EXPECT_EQ(PrimitiveAt<uint16_t>(p.Member("ushort_v")), 61937);
    EXPECT_EQ(PrimitiveAt<int32_t>(p.Member("int_v")), -2019964829);
    EXPECT_EQ(PrimitiveAt<uint32_t>(p.Member("uint_v")), 4082738291u);
    EXPECT_EQ(PrimitiveAt<int64_t>(p.Member("long_v")), -9122372936854775843);
    EXPECT_EQ(PrimitiveAt<uint64_t>(p.Member("ulong_v")), 17446744973709521615ull);
    // The literal is the exact value of the nearest float to 745.01, 745 + 164/16384, so plain
    // equality is right here.
    EXPECT_EQ(PrimitiveAt<float>(p.Member("float_v")), 745.010009765625f);
    EXPECT_EQ(PrimitiveAt<double>(p.Member("double_v")), 829.0192);
    // All 28 digits must come back. A double keeps about 17, so the value cannot pass through one
    // on its way to text.
    EXPECT_EQ(PrimitiveAt<Decimal>(p.Member("decimal_v")).Text(), "4310865659943.575646355933126");
    // The parentheses around the braced value are needed: the preprocessor would otherwise split
    // the macro's arguments at the comma inside the braces.
    EXPECT_EQ(PrimitiveAt<DateTime>(p.Member("datetime_v")), (DateTime{1010101010, DateTimeKind::Local}));
    EXPECT_EQ(PrimitiveAt<TimeSpan>(p.Member("timespan_v")).ticks, 324161010);
}

TEST(NrbfReader, TrailingBytesOfEachPeerFile) {
    const std::pair<const char*, size_t> cases[] = {
        {"tvarney/binary_arrays.dat", 58},    {"tvarney/empty_string.dat", 1}, {"tvarney/game_data.dat", 0},
        {"tvarney/primitive_arrays.dat", 375}, {"tvarney/string_array.dat", 0}, {"game/graph_datastorage.bin", 0},
    };
    // EXPECT does not stop the loop, and the streamed file name tells which of the cases failed.
    for (const auto& [file, trailing] : cases) EXPECT_EQ(Read(LoadFile(file)).trailingBytes, trailing) << file;
}

TEST(NrbfReader, BoxedPrimitivesOfTheRuntime) {
    const ReadResult ch = Read(LoadFile("dotnet-runtime-testdata/boxed_Char_MaxValue.bin"));
    // A boxed primitive at the root is read as an instance of its system class with the value in
    // m_value, not as a bare primitive.
    const auto& charBox = static_cast<const ClassNode&>(*ch.graph.root);
    EXPECT_EQ(charBox.Info().typeName, "System.Char");
    EXPECT_EQ(PrimitiveAt<char16_t>(charBox.Member("m_value")), u'\uFFFF');  // written as EF BF BF

    const ReadResult i32 = Read(LoadFile("dotnet-runtime-testdata/boxed_Int32_MinValue.bin"));
    EXPECT_EQ(PrimitiveAt<int32_t>(static_cast<const ClassNode&>(*i32.graph.root).Member("m_value")), INT32_MIN);
    const ReadResult f32 = Read(LoadFile("dotnet-runtime-testdata/boxed_Single_MaxValue.bin"));
    EXPECT_EQ(PrimitiveAt<float>(static_cast<const ClassNode&>(*f32.graph.root).Member("m_value")), 3.4028234663852886e+38f);
}

TEST(NrbfReader, ArrayShapesAndBounds) {
    const ReadResult result = Read(LoadFile("tvarney/binary_arrays.dat"));
    const auto& root = static_cast<const ClassNode&>(*result.graph.root);

    const ArrayNode& rect = ArrayAt(root.Member("rect"));
    EXPECT_EQ(rect.shape, ArrayShape::Rectangular);
    EXPECT_EQ(rect.lengths, (std::vector<int32_t>{5, 5}));
    // Elements of a rectangular array lie in one flat list, so [row, column] is at row *
    // lengths[1] + column. For [1,2] that is 1 * 5 + 2 = 7.
    EXPECT_EQ(PrimitiveAt<int32_t>(&rect.elements[1 * 5 + 2]), 12);  // row-major: [1,2]

    const ArrayNode& offset = ArrayAt(root.Member("rectOffset"));
    EXPECT_EQ(offset.shape, ArrayShape::RectangularOffset);
    // One lower bound per dimension. The bounds are kept beside the elements, which are still
    // stored from index 0.
    EXPECT_EQ(offset.lowerBounds, (std::vector<int32_t>{1, 1}));

    const ArrayNode& jagged = ArrayAt(root.Member("jagged"));
    EXPECT_EQ(jagged.shape, ArrayShape::Jagged);
    ASSERT_EQ(jagged.elements.size(), 5u);
    // A jagged array holds one array node per row, each with its own length: 2, 3, 4, 5 and 6
    // here.
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(ArrayAt(&jagged.elements[i]).elements.size(), i + 2);

    const ArrayNode& single = ArrayAt(root.Member("singleOffset"));
    EXPECT_EQ(single.shape, ArrayShape::SingleOffset);
    EXPECT_EQ(single.lowerBounds, (std::vector<int32_t>{1}));
}

TEST(NrbfReader, StringArrayNullRunsAndRepeatedStrings) {
    const ReadResult result = Read(LoadFile("tvarney/string_array.dat"));
    const auto& array = static_cast<const ArrayNode&>(*result.graph.root);
    ASSERT_EQ(array.elements.size(), 9u);
    EXPECT_EQ(array.elements[0].String()->value, "Hello World");
    EXPECT_EQ(array.elements[1].String()->value, "This is a test string");
    EXPECT_TRUE(array.elements[2].IsNull());
    EXPECT_EQ(array.elements[3].String()->value, "");
    // Three nulls in a row must fill exactly three slots. A miscounted run would shift the two
    // references that follow it.
    for (size_t i = 4; i < 7; ++i) EXPECT_TRUE(array.elements[i].IsNull()) << i;
    // Pointers are compared, not text: a repeated string is a reference to the first node, and the
    // same goes for the empty string.
    EXPECT_EQ(array.elements[7].String(), array.elements[0].String());
    EXPECT_EQ(array.elements[8].String(), array.elements[3].String());
}

TEST(NrbfReader, ForwardReferencesFromNestedStructs) {
    const ReadResult result = Read(LoadFile("tvarney/game_data.dat"));
    const auto& root = static_cast<const ClassNode&>(*result.graph.root);
    const ArrayNode& tiles = ArrayAt(ClassAt(root.Member("map")).Member("tiles"));
    EXPECT_EQ(tiles.lengths, (std::vector<int32_t>{10, 10}));
    // In the flat 10 by 10 array index 23 is tile [2,3], as 2 * 10 + 3 = 23.
    const ClassNode& tile = ClassAt(&tiles.elements[23]);
    EXPECT_TRUE(tile.valueType);
    const ArrayNode& entities = ArrayAt(ClassAt(root.Member("entities")).Member("_items"));
    // Tile [23] refers ahead to entity 31, the list's first element.
    EXPECT_EQ(tile.Member("entity")->Class(), entities.elements[0].Class());
    EXPECT_EQ(tile.Member("entity")->Class()->id, 31);
    EXPECT_EQ(entities.elementType.typeName, "TestData.Entity");
}

TEST(NrbfReader, DecimalDateTimeAndTimeSpanArrays) {
    const ReadResult result = Read(LoadFile("tvarney/primitive_arrays.dat"));
    const auto& root = static_cast<const ClassNode&>(*result.graph.root);
    // The member is declared by class name, yet its elements are read as Decimal primitives below.
    // IndexOf returns an optional, and value() throws if the member is missing.
    EXPECT_EQ(root.Info().members[root.Info().IndexOf("decimals").value()].type,
              MemberType::SystemClass("System.Decimal[]"));
    const ArrayNode& decimals = ArrayAt(root.Member("decimals"));
    EXPECT_EQ(PrimitiveAt<Decimal>(&decimals.elements[4]).Text(), "104.10101010101");
    const ArrayNode& dates = ArrayAt(root.Member("datetimes"));
    EXPECT_EQ(PrimitiveAt<DateTime>(&dates.elements[0]), (DateTime{1000010, DateTimeKind::Local}));
}

TEST(NrbfReader, AnArrayMayContainItself) {
    // object[1] { itself }: a cycle through an object is legal and stays a cycle.
    Bytes bytes;
    // The only element refers to id 1, the array that is still being read, so the reader cannot
    // wait for an object to be complete before a reference to it counts as valid.
    bytes.Header().Record(RecordType::ArraySingleObject).I32(1).I32(1).Record(RecordType::MemberReference).I32(1).End();
    const ReadResult result = Read(bytes.Data());
    const auto& array = static_cast<const ArrayNode&>(*result.graph.root);
    EXPECT_EQ(array.elements[0].Array(), &array);
}

TEST(NrbfReader, CharArraysCarrySurrogatePairsAsOneSequence) {
    // char[3] { 'A', U+1F600 as a surrogate pair } = "A" F0 9F 98 80
    Bytes bytes;
    // The length 3 counts UTF-16 units, although the data is five bytes in two sequences. U+1F600
    // less 0x10000 is 0xF600: its upper ten bits 0x3D give D83D, its lower ten 0x200 give DE00.
    bytes.Header().Record(RecordType::ArraySinglePrimitive).I32(1).I32(3).U8(3).Raw({'A', 0xF0, 0x9F, 0x98, 0x80}).End();
    const ReadResult result = Read(bytes.Data());
    const auto& array = static_cast<const ArrayNode&>(*result.graph.root);
    ASSERT_EQ(array.elements.size(), 3u);
    EXPECT_EQ(PrimitiveAt<char16_t>(&array.elements[1]), u'\xD83D');
    EXPECT_EQ(PrimitiveAt<char16_t>(&array.elements[2]), u'\xDE00');
}

// Records the formatter's default settings never write: classes without member types (all members are
// then records) and ObjectNullMultiple. Ids are laid out as the writer numbers them, so the stream must
// also come back byte for byte.
TEST(NrbfReader, RecordsWithoutMemberTypesAndLongNullRuns) {
    Bytes bytes;
    bytes.Header().Record(RecordType::BinaryLibrary).I32(2).Lps("Lib");
    // The last number is the library id and matches the BinaryLibrary record above. The library
    // takes its id from the same sequence as the objects, so T is 1, Lib is 2 and the next object
    // is 3.
    bytes.Record(RecordType::ClassWithMembers).I32(1).Lps("T").I32(3).Lps("a").Lps("b").Lps("c").I32(2);
    bytes.Record(RecordType::MemberPrimitiveTyped).U8(8).I32(5);
    // Both references point ahead. Ids 3 and 4 are given out here, while the root is written,
    // which is why the string inside S gets 5 although its record comes before that of array 4.
    bytes.Record(RecordType::MemberReference).I32(3).Record(RecordType::MemberReference).I32(4);
    bytes.Record(RecordType::SystemClassWithMembers).I32(3).Lps("S").I32(1).Lps("d");
    bytes.Record(RecordType::BinaryObjectString).I32(5).Lps("x");
    // A run of 300 does not fit the one-byte count of ObjectNullMultiple256, so it needs the
    // record with a four-byte count.
    bytes.Record(RecordType::ArraySingleObject).I32(4).I32(300).Record(RecordType::ObjectNullMultiple).I32(300).End();

    const ReadResult result = Read(bytes.Data());
    const auto& root = static_cast<const ClassNode&>(*result.graph.root);
    // The graph remembers that the class came without member types, and the writer needs this to
    // choose the same kind of record again.
    EXPECT_FALSE(root.Info().hasMemberTypes);
    EXPECT_EQ(root.Info().library, "Lib");
    EXPECT_EQ(PrimitiveAt<int32_t>(root.Member("a")), 5);
    const ClassNode& s = ClassAt(root.Member("b"));
    EXPECT_TRUE(s.Info().IsSystem());
    EXPECT_EQ(s.Member("d")->String()->value, "x");
    const ArrayNode& nulls = ArrayAt(root.Member("c"));
    ASSERT_EQ(nulls.elements.size(), 300u);
    EXPECT_TRUE(std::all_of(nulls.elements.begin(), nulls.elements.end(), [](const Value& v) { return v.IsNull(); }));

    EXPECT_EQ(Write(root), bytes.Data());
}

// The largest value is 2^96 - 1, so one more is refused, and at most 28 digits may follow the
// point. Leading zeros, a plus sign, exponents, a decimal comma and spaces are refused instead of
// being tidied up.
TEST(NrbfFormat, DecimalTextIsStrict) {
    const std::pair<const char*, bool> cases[] = {
        {"0", true},       {"12.5", true},   {"-0.001", true}, {"4310865659943.575646355933126", true},
        {"79228162514264337593543950335", true},   {"79228162514264337593543950336", false},
        {"0.0000000000000000000000000001", true},  {"0.00000000000000000000000000001", false},
        {"", false},       {"-", false},     {"01", false},    {"1.", false},  {".5", false},
        {"1e5", false},    {"+1", false},    {"1,5", false},   {" 1", false},  {"1.5 ", false},
    };
    for (const auto& [text, ok] : cases) EXPECT_EQ(Decimal::Parse(text).has_value(), ok) << text;
}

TEST(NrbfFormat, DateTimeWordSplitsTicksAndKind) {
    // The top two bits are the kind and the lower 62 the ticks. 0x48... starts with the bits 01,
    // which is Utc, and leaves 0x08d8decb38669720 = 637504311678900000; 0xC... starts with 11, and
    // 0x88... below with 10, which is Local.
    EXPECT_EQ(DateTime::FromWire(0x48d8decb38669720ull), (DateTime{637504311678900000, DateTimeKind::Utc}));
    EXPECT_EQ(DateTime::FromWire(0xC000000000000001ull), (DateTime{1, DateTimeKind::LocalAmbiguousDst}));
    EXPECT_EQ((DateTime{637504311678900000, DateTimeKind::Local}.ToWire()), 0x88d8decb38669720ull);
    // With both kind bits clear the word is just the tick count. One tick past the maximum gives
    // an empty optional, not a clamped date.
    EXPECT_TRUE(DateTime::FromWire(DateTime::MaxTicks).has_value());
    EXPECT_FALSE(DateTime::FromWire(DateTime::MaxTicks + 1).has_value());
}
