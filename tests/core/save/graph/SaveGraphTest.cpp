// The typed save graph against the formatter's files: decoding, re-encoding, building from scratch.
#include "core/save/graph/SaveGraph.h"
#include "platform/io/nrbf/TypeName.h"
#include "tests/platform/io/nrbf/NrbfTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Engine::Nrbf;
using namespace Core::SaveGraph;
using NrbfTest::LoadFile;

namespace {

// Both numbers lie in the value lists GameSchema registers for the two enums, so wallets and
// EnumValues built with them pass the definition check; the 7 used further down does not.
constexpr int64_t Gold = 0, Gems = 1;
// The dates in these tests share this one tick count, so dtUtc, dtLocal and dtUnspecified differ
// in their kind alone and a decoder that lost the kind would be caught.
constexpr int64_t Ticks = 637504311678900000;

// The third member of each registration lists the defined values, and reading refuses a number
// outside it. An empty list switches that check off, as the lenient schema below relies on.
SaveSchema GameSchema() {
    SaveSchema schema;
    schema.RegisterEnum({"Core.Wallet.Currency", PrimitiveType::Int32, {0, 1, 2}});
    schema.RegisterEnum({"Core.Wallet.SmallCurrency", PrimitiveType::Byte, {0, 1}});
    return schema;
}

// The graph of graph_datastorage.bin as the game would hold it, with no layouts (insert-only history).
StoredDataStorage FullStorage() {
    // Insertion order matters: the entries are compared with the decoded ones, and the encoded
    // bytes with the formatter's file. A new or moved Put breaks both tests unless the file
    // changes too.
    auto saver = std::make_shared<StoredDataSaver>();
    saver->Put("int", int32_t{42});
    saver->Put("float", 1.5f);
    saver->Put("double", 2.25);
    saver->Put("bool", true);
    saver->Put("long", int64_t{1099511627776});
    saver->Put("byte", uint8_t{7});
    saver->Put("short", int16_t{-3});
    // Above the Int32 maximum of 2147483647, so a value that passed through a signed 32-bit
    // integer would come back negative. The ulong below does the same for 64 bits, being the
    // largest value there is.
    saver->Put("uint", uint32_t{4000000000u});
    saver->Put("ulong", uint64_t{18446744073709551615ull});
    saver->Put("char", u'Z');
    saver->Put("decimal", *Decimal::Parse("12.5"));
    saver->Put("timespan", TimeSpan{900000000});
    saver->Put("string", std::string("hello"));
    // Same text as the entry before it but a separate std::string, so the byte comparison also
    // covers how the default schema writes equal strings.
    saver->Put("sameString", std::string("hello"));
    saver->Put("dtUtc", DateTime{Ticks, DateTimeKind::Utc});
    saver->Put("dtLocal", DateTime{Ticks, DateTimeKind::Local});
    saver->Put("dtUnspecified", DateTime{Ticks, DateTimeKind::Unspecified});
    saver->Put("enum", EnumValue{"Core.Wallet.Currency", Gems});
    // A null value is still an entry with its key; it is the last of the 19 that give the layout
    // {19, 37} expected after decoding.
    saver->Put("null", std::monostate{});

    auto wallet = std::make_shared<StoredWallet>();
    wallet->currencyType = "Core.Wallet.Currency";
    wallet->Set(Gold, 10.5f);
    wallet->Set(Gems, 3.0f);
    auto small = std::make_shared<StoredWallet>();
    small->currencyType = "Core.Wallet.SmallCurrency";

    StoredDataStorage storage;
    // The same saver pointer stands at 0 and 2, which must decode to one object rather than two
    // equal ones. The last two containers are empty, one of each kind.
    storage.containers = {saver, wallet, saver, std::make_shared<StoredDataSaver>(), small};
    return storage;
}

template <typename T>
std::shared_ptr<T> As(const StoredContainer& container) {
    // get_if gives null when the variant holds the other kind, and the throw then ends the test
    // instead of letting it dereference null. The returned pointer shares ownership, so it stays
    // valid after the storage is gone.
    const auto* p = std::get_if<std::shared_ptr<T>>(&container);
    if (p == nullptr) throw std::runtime_error("unexpected container type");
    return *p;
}

// One byte changed at an offset taken from the annotated dump; the old byte is checked first.
std::vector<uint8_t> Patch(std::vector<uint8_t> bytes, size_t offset, char from, char to) {
    // at() throws for an offset past the end, and the comparison stops a changed data file from
    // being patched in the wrong place, where a test could pass for an unrelated reason.
    if (bytes.at(offset) != static_cast<uint8_t>(from)) throw std::runtime_error("unexpected byte at the patch offset");
    bytes[offset] = static_cast<uint8_t>(to);
    return bytes;
}

// graph_datastorage_min.bin with the only pair's value declared as `declared` (BinaryType and its
// additional info) instead of Object, and holding `value` (the bytes of a MemberPrimitiveTyped)
// instead of Int32 1. The offsets are the annotated dump's: the pair's member types `01 02` end at
// 0xc04, its value is the six bytes at 0xc0b.
std::vector<uint8_t> MinimalWithPairValue(const std::vector<uint8_t>& declared, const std::vector<uint8_t>& value) {
    std::vector<uint8_t> bytes = LoadFile("game/graph_datastorage_min.bin");
    const std::vector<uint8_t> oldValue = {0x08, 0x08, 0x01, 0x00, 0x00, 0x00};
    // 0xc03 is the second of the two member type bytes, the value's. The key's type, String,
    // carries no additional info, so a class name for the value can directly follow its type byte.
    if (bytes.at(0xc03) != 0x02 || !std::equal(oldValue.begin(), oldValue.end(), bytes.begin() + 0xc0b))
        throw std::runtime_error("graph_datastorage_min.bin is not laid out as its dump says");
    // The value is replaced before the declaration because it lies further on. Declaring
    // System.DateTime puts 17 bytes in place of one, so doing that first would move the value from
    // 0xc0b to 0xc1b and this erase would cut the wrong bytes.
    bytes.erase(bytes.begin() + 0xc0b, bytes.begin() + 0xc11);
    bytes.insert(bytes.begin() + 0xc0b, value.begin(), value.end());
    bytes.erase(bytes.begin() + 0xc03);
    bytes.insert(bytes.begin() + 0xc03, declared.begin(), declared.end());
    return bytes;
}

std::vector<uint8_t> SystemClassDeclaration(const std::string& name) {
    // Type byte 3 means a system class, followed by its length-prefixed name: "System.DateTime"
    // gives 03 0F and 15 letters. One length byte is enough only up to 127 characters, as the
    // format continues longer lengths in further bytes.
    std::vector<uint8_t> bytes = {0x03, static_cast<uint8_t>(name.size())};
    bytes.insert(bytes.end(), name.begin(), name.end());
    return bytes;
}

std::vector<uint8_t> TypedDateTime(const DateTime& value) {
    // Record type 8 is a typed primitive and 0x0D its DateTime code. The 64-bit wire value follows
    // lowest byte first, so the result is 10 bytes long against the six it replaces.
    std::vector<uint8_t> bytes = {0x08, 0x0D};
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(value.ToWire() >> (8 * i)));
    return bytes;
}

// saver{key: value}, wallet{Gold: 1}, the saver again: graph_datastorage_min.bin's shape.
StoredDataStorage MinimalWith(const std::string& key, SaveValue value) {
    auto saver = std::make_shared<StoredDataSaver>();
    saver->Put(key, std::move(value));
    auto wallet = std::make_shared<StoredWallet>();
    wallet->currencyType = "Core.Wallet.Currency";
    wallet->Set(Gold, 1.0f);
    StoredDataStorage storage;
    storage.containers = {saver, wallet, saver};
    return storage;
}

size_t Occurrences(const std::vector<uint8_t>& bytes, const std::string& text) {
    const std::string all(bytes.begin(), bytes.end());
    size_t count = 0;
    // Stepping on by one character also counts overlapping matches. The bytes may contain zeros,
    // which the range constructor above keeps in the string.
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++count;
    return count;
}

}  // namespace

TEST(NrbfSaveGraph, DecodesTheWholeSaveGraph) {
    const StoredDataStorage storage = ReadDataStorage(LoadFile("game/graph_datastorage.bin"), GameSchema());
    ASSERT_EQ(storage.containers.size(), 5u);
    // Five containers added one at a time grow the list's capacity from 0 to 4 and then 8, the
    // first number here.
    EXPECT_EQ(storage.layout, (ListLayout{8, 5}));

    const auto saver = As<StoredDataSaver>(storage.containers[0]);
    EXPECT_EQ(As<StoredDataSaver>(storage.containers[2]), saver);  // registered twice, one object
    EXPECT_EQ(saver->layout, (DictionaryLayout{19, 37}));
    // Copies the entries out, since the storage FullStorage returns is destroyed at the end of
    // this statement.
    const auto expected = As<StoredDataSaver>(FullStorage().containers[0])->entries;
    EXPECT_EQ(saver->entries, expected);
    EXPECT_EQ(*saver->Find("dtLocal"), SaveValue(DateTime{Ticks, DateTimeKind::Local}));
    EXPECT_EQ(*saver->Find("ulong"), SaveValue(uint64_t{18446744073709551615ull}));

    const auto wallet = As<StoredWallet>(storage.containers[1]);
    EXPECT_EQ(wallet->currencyType, "Core.Wallet.Currency");
    EXPECT_EQ(wallet->entries, (std::vector<WalletEntry>{{Gold, 10.5f}, {Gems, 3.0f}}));
    EXPECT_EQ(wallet->layout, (DictionaryLayout{2, 3}));

    EXPECT_TRUE(As<StoredDataSaver>(storage.containers[3])->entries.empty());
    EXPECT_EQ(As<StoredDataSaver>(storage.containers[3])->layout, (DictionaryLayout{0, 0}));
    // This wallet has no entries, so no key in it could reveal the currency type.
    EXPECT_EQ(As<StoredWallet>(storage.containers[4])->currencyType, "Core.Wallet.SmallCurrency");
}

// Decoding and encoding again gives the formatter's bytes for every file with a DataStorage root.
TEST(NrbfSaveGraph, ReencodesToTheSameBytes) {
    for (const char* file : {"game/graph_datastorage.bin", "game/graph_datastorage_min.bin",
                             "game/exp_adjacent_repeat.bin", "game/exp_shared_literal_key.bin"}) {
        const auto original = LoadFile(file);
        // The layouts found while reading travel with the graph into the writer, so list
        // capacities and hash sizes are reproduced rather than chosen anew.
        const auto written = WriteDataStorage(ReadDataStorage(original, GameSchema()), GameSchema());
        EXPECT_TRUE(written == original) << file;
    }
}

// The game's own graph, built with no layouts, comes out as the formatter wrote it.
TEST(NrbfSaveGraph, BuiltFromScratchMatchesTheFormatter) {
    // With no layouts set, the writer has to work out the capacities itself: 8 for the five
    // containers and 37 buckets for the saver's 19 entries.
    EXPECT_TRUE(WriteDataStorage(FullStorage(), GameSchema()) == LoadFile("game/graph_datastorage.bin"));

    auto saver = std::make_shared<StoredDataSaver>();
    saver->Put("k", int32_t{1});
    auto wallet = std::make_shared<StoredWallet>();
    wallet->currencyType = "Core.Wallet.Currency";
    wallet->Set(Gold, 1.0f);
    StoredDataStorage minimal;
    minimal.containers = {saver, wallet, saver};
    EXPECT_TRUE(WriteDataStorage(minimal, GameSchema()) == LoadFile("game/graph_datastorage_min.bin"));
}

TEST(NrbfSaveGraph, CollectionGrowthOfTheRuntime) {
    // Capacity starts at 4 and doubles when full, so 40 adds pass through 4, 8, 16 and 32 to reach
    // 64.
    const std::pair<int32_t, int32_t> capacities[] = {{0, 0}, {1, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 16}, {40, 64}};
    for (const auto& [count, capacity] : capacities) EXPECT_EQ(ListCapacityAfterAdds(count), capacity) << count;
    // A full table grows to the next size in the runtime's prime table that is at least double: 3
    // doubles to 6 and gives 7, 7 to 14 and gives 17, then 37, 89 and 197. The counts sit on both
    // sides of these steps, such as 7 and 8.
    const std::pair<int32_t, int32_t> sizes[] = {{0, 0},   {1, 3},   {3, 3},   {4, 7},    {7, 7},
                                                 {8, 17},  {18, 37}, {19, 37}, {38, 89},  {90, 197}};
    for (const auto& [count, size] : sizes) EXPECT_EQ(DictionaryHashSizeAfterInserts(count), size) << count;
}

TEST(NrbfSaveGraph, RejectsTypesOutsideTheAllowList) {
    const auto min = LoadFile("game/graph_datastorage_min.bin");
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // Where the error must point, which is the start of a record and not the changed byte. For
        // the comparer it is 0x443, although the comparer's own record is at 0x977.
        size_t offset;  // of the offending record, from the annotated dump
        SaveSchema schema;
    };
    // Registers an enum, but not the one the file's wallet is keyed by, so the unmodified file
    // must fail at the wallet.
    SaveSchema noCurrency;
    noCurrency.RegisterEnum({"Core.Wallet.SmallCurrency", PrimitiveType::Byte, {}});
    // The currency enum is registered as usual, leaving the game's library name as the only thing
    // that differs from the file.
    SaveSchema otherGame({"Other, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null", true});
    otherGame.RegisterEnum({"Core.Wallet.Currency", PrimitiveType::Int32, {}});
    // Each patch keeps the stream well formed, so the refusal comes from the typed decoding: the
    // changed names keep their length, and UInt32 takes four bytes just as Int32 does.
    const Case cases[] = {
        // "Core.DataSaver" of record 0x1d7 starts at 0x1dd; its last letter changed.
        {"unknown container class", Patch(min, 0x1dd + 13, 'r', 'x'), 0x1d7, GameSchema()},
        {"wallet over an unregistered enum", min, 0x2e3, noCurrency},
        // The library record's name "Game, ..." starts at 0x17.
        {"another library under the game's class names", Patch(min, 0x17 + 3, 'e', 'f'), 0x52, GameSchema()},
        {"game assembly setting differs", min, 0x52, otherGame},
        // The comparer record 0x977 (2-byte name length): its name starts at 0x97e.
        {"unknown comparer class", Patch(min, 0x97e, 'S', 'X'), 0x443, GameSchema()},
        // The nested Currency key at 0xe9a declares value__ as UInt32 (0x0f) instead of Int32.
        {"enum of another underlying type", Patch(min, 0xec1, 0x08, 0x0f), 0xe9a, GameSchema()},
    };
    for (const Case& c : cases) {
        try {
            // Only NrbfSchemaError is caught, so an error of another type ends the test as a
            // failure, while a wrongly accepted case is recorded and the loop goes on.
            ReadDataStorage(c.bytes, c.schema);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const NrbfSchemaError& e) {
            EXPECT_EQ(e.Offset(), c.offset) << c.what << ": " << e.what();
        }
    }
}

TEST(NrbfSaveGraph, EnumValuesAreCheckedAgainstTheirDefinition) {
    auto wallet = std::make_shared<StoredWallet>();
    wallet->currencyType = "Core.Wallet.Currency";
    // 7 is outside the {0, 1, 2} of GameSchema. The lenient schema writes and reads it back, and
    // then the very same bytes are refused under GameSchema.
    wallet->Set(7, 1.0f);
    StoredDataStorage storage;
    storage.containers = {wallet};
    SaveSchema lenient;
    lenient.RegisterEnum({"Core.Wallet.Currency", PrimitiveType::Int32, {}});
    const auto bytes = WriteDataStorage(storage, lenient);
    EXPECT_EQ(As<StoredWallet>(ReadDataStorage(bytes, lenient).containers[0])->entries[0].currency, 7);
    EXPECT_THROW(ReadDataStorage(bytes, GameSchema()), NrbfSchemaError);
}

TEST(NrbfSaveGraph, EncodingRejectsWhatTheStreamCannotHold) {
    auto unregistered = std::make_shared<StoredWallet>();
    unregistered->currencyType = "Core.Wallet.Gems";
    auto tooBig = std::make_shared<StoredWallet>();
    tooBig->currencyType = "Core.Wallet.SmallCurrency";
    // 300 does not fit the Byte underlying SmallCurrency, whose maximum is 255.
    tooBig->entries = {{300, 1.0f}};
    auto duplicate = std::make_shared<StoredDataSaver>();
    // Assigned to entries directly, so that the repeated key reaches the writer as it stands.
    duplicate->entries = {{"a", int32_t{1}}, {"a", int32_t{2}}};
    auto noBuckets = std::make_shared<StoredDataSaver>();
    noBuckets->Put("a", int32_t{1});
    // One entry with a hash size of 0: there would be no bucket to hold it.
    noBuckets->layout = DictionaryLayout{1, 0};
    auto unknownEnum = std::make_shared<StoredDataSaver>();
    unknownEnum->Put("e", EnumValue{"Core.Nope", 1});

    // Each container gets a storage of its own, so every fault has to be refused by itself and
    // cannot hide behind another.
    for (const StoredContainer& container : std::vector<StoredContainer>{unregistered, tooBig, duplicate, noBuckets, unknownEnum}) {
        StoredDataStorage storage;
        storage.containers = {container};
        EXPECT_THROW(WriteDataStorage(storage, GameSchema()), NrbfWriteError);
    }
    StoredDataStorage shortList;
    shortList.containers = {std::make_shared<StoredDataSaver>()};
    // Capacity 0 for a list that holds one container.
    shortList.layout = ListLayout{0, 1};
    EXPECT_THROW(WriteDataStorage(shortList, GameSchema()), NrbfWriteError);
}

TEST(NrbfSaveGraph, EqualStringsShareOneRecordOnlyWhenAsked) {
    auto saver = std::make_shared<StoredDataSaver>();
    saver->Put("a", std::string("same"));
    saver->Put("b", std::string("same"));
    StoredDataStorage storage;
    storage.containers = {saver};
    for (const bool share : {true, false}) {
        // The second setting decides whether equal strings share one record. No enum is registered
        // because the saver holds only strings.
        SaveSchema schema({NrbfTest::Game, share});
        const auto bytes = WriteDataStorage(storage, schema);
        const std::string text(bytes.begin(), bytes.end());
        size_t count = 0;
        // The 4 is the string's length byte. The escape ends there because 's' is not a hex digit;
        // a text starting with a digit or a letter from a to f would be swallowed into the escape.
        for (size_t at = text.find("\x04same"); at != std::string::npos; at = text.find("\x04same", at + 1)) ++count;
        EXPECT_EQ(count, share ? 1u : 2u);
        // Sharing changes the bytes only; both forms must decode to the same entries.
        EXPECT_EQ(As<StoredDataSaver>(ReadDataStorage(bytes, schema).containers[0])->entries, saver->entries);
    }
}

TEST(NrbfTypeName, CanonicalFormSpellsTheCoreLibraryOneWay) {
    const std::string m4 = std::string(CoreLibrary);
    const std::string m2 = "mscorlib, Version=2.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
    const std::string core = "System.Private.CoreLib, Version=8.0.0.0, Culture=neutral, PublicKeyToken=7cec85d7bea7798e";
    const std::string dictionary = "System.Collections.Generic.Dictionary`2";
    // nullopt marks names that must be refused as malformed. In the accepted ones every core
    // library spelling becomes the one in CoreLibrary, also inside nested arguments, while other
    // libraries such as Game stay as they are.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"Core.DataSaver", "Core.DataSaver"},
        {dictionary + "[[System.String, " + m2 + "],[System.Object, " + core + "]]",
         dictionary + "[[System.String, " + m4 + "],[System.Object, " + m4 + "]]"},
        {"K`2[[A, Game],[B`1[[C, " + core + "]], Game]][]", "K`2[[A, Game],[B`1[[C, " + m4 + "]], Game]][]"},
        {"System.Int32[,]", "System.Int32[,]"},
        {"Outer+Inner", "Outer+Inner"},
        {"", std::nullopt},
        {"List`1[[System.Object]]", std::nullopt},  // unqualified argument
        {"List`1[[System.Object, M]", std::nullopt},
        {"List`1[[System.Object, M]]x", std::nullopt},
        {"A[[B, M]],[C, M]]", std::nullopt},
        {std::string(40, '[') + "A", std::nullopt},
    };
    for (const auto& [name, canonical] : cases) EXPECT_EQ(CanonicalTypeName(name), canonical) << name;
    // The simple name is not enough: with a null public key token the library does not count as
    // the core library.
    EXPECT_FALSE(IsCoreLibrary("System.Private.CoreLib, Version=8.0.0.0, Culture=neutral, PublicKeyToken=null"));
}

// When the stream's first DataSaver pair holds a DateTime, the formatter declares the pair's value
// System.DateTime (no peer file has this case: the expected bytes are the minimal peer graph with the
// declaration and the value changed as the layout rules give them). Both declarations are read; what
// is written is the formatter's.
TEST(NrbfSaveGraph, AFirstPairHoldingADateTimeDeclaresItsValueSystemDateTime) {
    const DateTime when{Ticks, DateTimeKind::Utc};
    const auto formatter = MinimalWithPairValue(SystemClassDeclaration("System.DateTime"), TypedDateTime(when));
    // Puts back the file's own Object declaration, so only the value differs from the minimal
    // graph.
    const auto asObject = MinimalWithPairValue({0x02}, TypedDateTime(when));
    EXPECT_TRUE(WriteDataStorage(MinimalWith("k", when), GameSchema()) == formatter);
    for (const auto* bytes : {&formatter, &asObject}) {
        const StoredDataStorage read = ReadDataStorage(*bytes, GameSchema());
        EXPECT_EQ(*As<StoredDataSaver>(read.containers[0])->Find("k"), SaveValue(when));
        // Writing does not keep the declaration that was read: the Object variant also comes out
        // in the formatter's form, so for that input the bytes change.
        EXPECT_TRUE(WriteDataStorage(read, GameSchema()) == formatter);
    }

    // Later pairs, of this saver and of the next, reuse the first pair's record whatever they hold.
    auto first = std::make_shared<StoredDataSaver>();
    // Has to be the first Put, since the first pair of the stream decides the declaration for all
    // seven pairs of both savers.
    first->Put("Zarvo_DailyKingRewardDate", when);
    first->Put("n", int32_t{5});
    first->Put("s", std::string("text"));
    first->Put("e", EnumValue{"Core.Wallet.Currency", Gems});
    first->Put("null", std::monostate{});
    auto second = std::make_shared<StoredDataSaver>();
    second->Put("later", DateTime{Ticks, DateTimeKind::Local});
    second->Put("x", 2.5);
    StoredDataStorage storage;
    storage.containers = {first, second};
    const auto bytes = WriteDataStorage(storage, GameSchema());
    // 0x0F is the length of "System.DateTime", so this counts the name as a length-prefixed
    // string. One occurrence means the second saver's pairs did not declare it again.
    EXPECT_EQ(Occurrences(bytes, "\x0FSystem.DateTime"), 1u);
    const StoredDataStorage read = ReadDataStorage(bytes, GameSchema());
    EXPECT_EQ(As<StoredDataSaver>(read.containers[0])->entries, first->entries);
    EXPECT_EQ(As<StoredDataSaver>(read.containers[1])->entries, second->entries);
    EXPECT_TRUE(WriteDataStorage(read, GameSchema()) == bytes);

    // A DateTime that is not in the first pair leaves the declaration Object (graph_datastorage.bin).
    EXPECT_EQ(Occurrences(LoadFile("game/graph_datastorage.bin"), "\x0FSystem.DateTime"), 0u);
}

// Of the other classes a pair's value could be declared with, only those the formatter uses are taken.
TEST(NrbfSaveGraph, APairValueDeclaredWithAnotherClassIsRefused) {
    // A Decimal is stored as text: code 5, then the length 2 and the characters "12".
    const auto decimal = MinimalWithPairValue(SystemClassDeclaration("System.Decimal"), {0x08, 0x05, 0x02, '1', '2'});
    EXPECT_EQ(*As<StoredDataSaver>(ReadDataStorage(decimal, GameSchema()).containers[0])->Find("k"),
              SaveValue(*Decimal::Parse("12")));
    // The value is still the file's own Int32 1, so the declared class is the only thing to
    // refuse.
    const auto guid = MinimalWithPairValue(SystemClassDeclaration("System.Guid"), {0x08, 0x08, 0x01, 0x00, 0x00, 0x00});
    try {
        ReadDataStorage(guid, GameSchema());
        ADD_FAILURE() << "accepted";
    } catch (const NrbfSchemaError& e) {
        // The pair's record starts before the replaced bytes at 0xc03, so the longer declaration
        // does not shift this offset.
        EXPECT_EQ(e.Offset(), 0xb09u) << e.what();  // the pair's record
    }
}
