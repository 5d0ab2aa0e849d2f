// The direct writer and reader of the save graph against the general path they stand in for: the
// writer must give Write(EncodeDataStorage(...)) byte for byte, and the direct reader must return only
// what Read + DecodeDataStorage return, straying to them on every other stream.
#include "core/save/graph/SaveGraph.h"
#include "tests/platform/io/nrbf/NrbfTestUtil.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace Engine::Nrbf;
using namespace Core::SaveGraph;
using NrbfTest::LoadFile;

namespace {

SaveSchema GameSchema(bool shareStrings = true) {
    SaveSchema schema({NrbfTest::Game, shareStrings});
    schema.RegisterEnum({"Core.Wallet.Currency", PrimitiveType::Int32, {0, 1, 2}});
    schema.RegisterEnum({"Core.Wallet.SmallCurrency", PrimitiveType::Byte, {0, 1}});
    schema.RegisterEnum({"Core.Wallet.WideCurrency", PrimitiveType::UInt64, {}});
    return schema;
}

std::vector<uint8_t> GraphWriterBytes(const StoredDataStorage& storage, const SaveSchema& schema) {
    return Write(*EncodeDataStorage(storage, schema).root);
}

size_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

// Same containers in the same places (a container listed twice is one object in both), same entries,
// same layouts.
void ExpectSameStorage(const StoredDataStorage& a, const StoredDataStorage& b, const std::string& what) {
    EXPECT_EQ(a.layout, b.layout) << what;
    ASSERT_EQ(a.containers.size(), b.containers.size()) << what;
    std::map<const void*, const void*> aToB, bToA;
    for (size_t i = 0; i < a.containers.size(); ++i) {
        ASSERT_EQ(a.containers[i].index(), b.containers[i].index()) << what << ": container " << i;
        const void* pa = nullptr;
        const void* pb = nullptr;
        if (const auto* s = std::get_if<std::shared_ptr<StoredDataSaver>>(&a.containers[i])) {
            const auto& t = std::get<std::shared_ptr<StoredDataSaver>>(b.containers[i]);
            EXPECT_TRUE((*s)->entries == t->entries) << what << ": container " << i;
            EXPECT_EQ((*s)->layout, t->layout) << what << ": container " << i;
            pa = s->get(), pb = t.get();
        } else if (const auto* w = std::get_if<std::shared_ptr<StoredWallet>>(&a.containers[i])) {
            const auto& x = std::get<std::shared_ptr<StoredWallet>>(b.containers[i]);
            EXPECT_EQ((*w)->currencyType, x->currencyType) << what;
            EXPECT_EQ((*w)->entries, x->entries) << what << ": container " << i;
            EXPECT_EQ((*w)->layout, x->layout) << what << ": container " << i;
            pa = w->get(), pb = x.get();
        }
        if (pa == nullptr) continue;
        EXPECT_EQ(aToB.emplace(pa, pb).first->second, pb) << what << ": container " << i << " is shared differently";
        EXPECT_EQ(bToA.emplace(pb, pa).first->second, pa) << what << ": container " << i << " is shared differently";
    }
}

std::optional<StoredDataStorage> GeneralRead(const std::vector<uint8_t>& bytes, const SaveSchema& schema,
                                             const ReaderSettings& settings = {}) {
    try {
        return DecodeDataStorage(Read(bytes, settings).graph, schema);
    } catch (const NrbfError&) {
        return std::nullopt;
    }
}

// Save graphs of every shape the writer knows: values of every kind, strings shared within and across
// stores, containers listed twice (next to each other or not), nulls and spare capacity in the list,
// stores that never had buckets beside ones that did, wallets over int, byte and ulong keys, boxed enums,
// a DateTime in the first pair or not, layouts given or left to the insert history.
class RandomStorages {
public:
    explicit RandomStorages(uint32_t seed) : _random(seed) {}

    StoredDataStorage Next() {
        StoredDataStorage storage;
        const int count = Below(7);
        std::vector<StoredContainer> made;
        for (int i = 0; i < count; ++i) {
            const int kind = Below(10);
            if (kind == 0) storage.containers.emplace_back(std::monostate{});
            else if (kind <= 2 && !made.empty()) storage.containers.push_back(made[Below(static_cast<int>(made.size()))]);
            else if (kind <= 7) storage.containers.push_back(made.emplace_back(Saver()));
            else storage.containers.push_back(made.emplace_back(Wallet()));
        }
        if (Below(4) == 0) storage.layout = ListLayout{count + Below(9), Below(50)};
        return storage;
    }

private:
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(_random); }

    std::string Text() {
        static const char* const pool[] = {"", "a", "gold", "key_1", "Привет", "✓ done", "a longer text than sixteen bytes"};
        if (Below(3) == 0) return "s" + std::to_string(Below(1000));
        return pool[Below(7)];
    }

    SaveValue Value() {
        switch (Below(19)) {
            case 0: return std::monostate{};
            case 1: return Below(2) == 1;
            case 2: return static_cast<uint8_t>(Below(256));
            case 3: return static_cast<char16_t>(u"aZ\u00e9\u4e2d\uffff"[Below(5)]);
            case 4: return *Decimal::Parse(Below(2) ? "12.5" : "-0.001");
            case 5: return 0.25 * Below(100) - 3;
            case 6: return static_cast<int16_t>(Below(60000) - 30000);
            case 7: return static_cast<int32_t>(Below(1 << 30) - (1 << 29));
            case 8: return int64_t{Below(1000)} << 40;
            case 9: return static_cast<int8_t>(Below(256) - 128);
            case 10: return 0.5f * static_cast<float>(Below(1000));
            case 11: return TimeSpan{int64_t{Below(100000)} * 10000};
            case 12:
            case 13: return DateTime{637504311678900000 + Below(1000), static_cast<DateTimeKind>(Below(4))};
            case 14: return static_cast<uint16_t>(Below(65536));
            case 15: return static_cast<uint32_t>(Below(1 << 30)) * 3u;
            case 16: return static_cast<uint64_t>(Below(1000)) << 54;
            case 17: return Text();
            default: {
                static const EnumValue enums[] = {{"Core.Wallet.Currency", 2}, {"Core.Wallet.SmallCurrency", 1},
                                                  {"Core.Wallet.WideCurrency", -1}};
                return enums[Below(3)];
            }
        }
    }

    std::shared_ptr<StoredDataSaver> Saver() {
        auto saver = std::make_shared<StoredDataSaver>();
        const int entries = Below(4) == 0 ? 0 : Below(40);
        for (int i = 0; i < entries; ++i) saver->Put(Below(4) == 0 ? Text() : "k" + std::to_string(Below(60)), Value());
        if (entries == 0 && Below(2) == 0) saver->layout = DictionaryLayout{Below(5), Below(2) ? 0 : 11};
        else if (entries > 0 && Below(5) == 0) saver->layout = DictionaryLayout{entries + Below(5), 197};
        return saver;
    }

    std::shared_ptr<StoredWallet> Wallet() {
        static const char* const types[] = {"Core.Wallet.Currency", "Core.Wallet.SmallCurrency", "Core.Wallet.WideCurrency"};
        auto wallet = std::make_shared<StoredWallet>();
        const int type = Below(3);
        wallet->currencyType = types[type];
        const int currencies = type == 0 ? 3 : type == 1 ? 2 : 20;
        const int entries = Below(currencies + 1);
        for (int i = 0; i < entries; ++i)
            wallet->Set(type == 2 ? -Below(20) : Below(currencies), 0.5f * static_cast<float>(Below(100)));
        if (Below(4) == 0) wallet->layout = DictionaryLayout{Below(9), wallet->entries.empty() ? 0 : 7};
        return wallet;
    }

    std::mt19937 _random;
};

// A stream with a bit of everything the direct reader follows, for the mutation test.
StoredDataStorage Sampler() {
    auto saver = std::make_shared<StoredDataSaver>();
    saver->Put("when", DateTime{637504311678900000, DateTimeKind::Utc});
    saver->Put("gold", std::string("gold"));
    saver->Put("n", int32_t{5});
    saver->Put("e", EnumValue{"Core.Wallet.Currency", 1});
    saver->Put("z", std::monostate{});
    saver->Put("d", *Decimal::Parse("2.5"));
    auto empty = std::make_shared<StoredDataSaver>();
    auto wallet = std::make_shared<StoredWallet>();
    wallet->currencyType = "Core.Wallet.SmallCurrency";
    wallet->Set(1, 2.5f);
    StoredDataStorage storage;
    storage.containers = {saver, empty, wallet, std::monostate{}, saver};
    return storage;
}

}  // namespace

// Written straight from the typed graph, the bytes are those of the value model's writer; read straight
// back, the graph is the one the general reader and decoder give, and writing it gives the bytes again.
TEST(NrbfSaveStream, RandomGraphsTakeTheDirectWayBothWays) {
    RandomStorages storages(20261225);
    for (const bool share : {true, false}) {
        const SaveSchema schema = GameSchema(share);
        for (int n = 0; n < 300; ++n) {
            const std::string what = "graph " + std::to_string(n) + (share ? "" : " (strings not shared)");
            const StoredDataStorage storage = storages.Next();
            const auto bytes = WriteDataStorage(storage, schema);
            const auto expected = GraphWriterBytes(storage, schema);
            ASSERT_TRUE(bytes == expected) << what << ": first difference at byte " << FirstDifference(bytes, expected);

            const auto direct = ReadDataStorageDirect(bytes, schema);
            ASSERT_TRUE(direct.has_value()) << what << " was not read the direct way";
            ExpectSameStorage(*direct, *GeneralRead(bytes, schema), what);
            ASSERT_TRUE(WriteDataStorage(*direct, schema) == bytes) << what;
        }
    }
}

// The formatter's own save graphs are laid out as the writer lays them out, so they load the direct way.
TEST(NrbfSaveStream, ThePeersSaveGraphsTakeTheDirectWay) {
    const SaveSchema schema = GameSchema();
    for (const char* file : {"game/graph_datastorage.bin", "game/graph_datastorage_min.bin",
                             "game/exp_adjacent_repeat.bin", "game/exp_shared_literal_key.bin"}) {
        const auto bytes = LoadFile(file);
        const auto direct = ReadDataStorageDirect(bytes, schema);
        ASSERT_TRUE(direct.has_value()) << file;
        ExpectSameStorage(*direct, *GeneralRead(bytes, schema), file);
    }
}

// Every byte of a stream with every kind of record changed in a few ways, and every prefix: whatever the direct reader takes,
// the general one takes too and reads the same; everything else goes the general way.
TEST(NrbfSaveStream, TheDirectReaderTakesNothingTheGeneralOneWouldNot) {
    const SaveSchema schema = GameSchema();
    size_t taken = 0, strayed = 0;
    auto check = [&](const std::vector<uint8_t>& bytes, const std::string& what) {
        const auto direct = ReadDataStorageDirect(bytes, schema);
        if (!direct) {
            ++strayed;
            return;
        }
        ++taken;
        const auto general = GeneralRead(bytes, schema);
        ASSERT_TRUE(general.has_value()) << what << ": taken by the direct reader only";
        ExpectSameStorage(*direct, *general, what);
    };
    const auto source = WriteDataStorage(Sampler(), schema);
    for (size_t at = 0; at < source.size(); ++at) {
        for (const uint8_t flip : {0x01, 0xFF}) {
            auto bytes = source;
            bytes[at] ^= flip;
            check(bytes, "byte " + std::to_string(at) + " ^ " + std::to_string(flip));
        }
        check({source.begin(), source.begin() + static_cast<std::ptrdiff_t>(at)}, "first " + std::to_string(at) + " bytes");
    }
    // Records moved or left out: the library record, which the class records name.
    const auto min = LoadFile("game/graph_datastorage_min.bin");
    ASSERT_EQ(min.at(17), static_cast<uint8_t>(RecordType::BinaryLibrary));
    std::vector<uint8_t> noLibrary = min;
    noLibrary.erase(noLibrary.begin() + 17, noLibrary.begin() + 23 + min.at(22));
    check(noLibrary, "no library record");
    std::vector<uint8_t> libraryLast(noLibrary.begin(), noLibrary.end() - 1);
    libraryLast.insert(libraryLast.end(), min.begin() + 17, min.begin() + 23 + min.at(22));
    libraryLast.push_back(static_cast<uint8_t>(RecordType::MessageEnd));
    check(libraryLast, "library record last");
    // Values, counters and ids change without leaving the layout; names and record types do not.
    EXPECT_GT(taken, 100u) << source.size() << " bytes";
    EXPECT_GT(strayed, 5000u);
}

// The reader's limits count for the direct way as for the general one: a stream over a limit fails as the
// general reader fails it.
TEST(NrbfSaveStream, TheReadersLimitsHoldOnTheDirectWay) {
    const SaveSchema schema = GameSchema();
    const auto bytes = WriteDataStorage(Sampler(), schema);
    auto limited = [](auto change) {
        ReaderSettings settings;
        change(settings);
        return settings;
    };
    const std::pair<const char*, ReaderSettings> cases[] = {
        {"input bytes", limited([&](ReaderSettings& s) { s.maxInputBytes = bytes.size() - 1; })},
        {"records", limited([](ReaderSettings& s) { s.maxRecords = 30; })},
        {"objects", limited([](ReaderSettings& s) { s.maxObjects = 20; })},
        {"array elements", limited([](ReaderSettings& s) { s.maxTotalElements = 10; })},
        {"string bytes", limited([](ReaderSettings& s) { s.maxStringBytes = 3; })},
        {"name bytes", limited([](ReaderSettings& s) { s.maxNameBytes = 100; })},
        {"members", limited([](ReaderSettings& s) { s.maxMembers = 3; })},
        {"depth", limited([](ReaderSettings& s) { s.maxDepth = 2; })},
    };
    ASSERT_TRUE(ReadDataStorageDirect(bytes, schema).has_value());
    for (const auto& [what, settings] : cases) {
        EXPECT_FALSE(ReadDataStorageDirect(bytes, schema, settings).has_value()) << what;
        EXPECT_THROW(ReadDataStorage(bytes, schema, settings), NrbfError) << what;
    }
}

// A stream the reader's limits refuse is not written, counted as the reader counts: for each limit, the
// smallest value the written stream reads with is the smallest it is written with.
TEST(NrbfSaveStream, WhatALoadWouldRefuseIsNotWritten) {
    const SaveSchema schema = GameSchema();
    const StoredDataStorage storage = Sampler();
    const auto bytes = WriteDataStorage(storage, schema);
    const std::pair<const char*, size_t ReaderSettings::*> limits[] = {
        {"input bytes", &ReaderSettings::maxInputBytes},   {"records", &ReaderSettings::maxRecords},
        {"objects", &ReaderSettings::maxObjects},          {"array elements", &ReaderSettings::maxTotalElements},
        {"string bytes", &ReaderSettings::maxStringBytes},
    };
    for (const auto& [what, field] : limits) {
        auto with = [field = field](size_t value) {
            ReaderSettings settings;
            settings.*field = value;
            return settings;
        };
        size_t low = 1, high = ReaderSettings{}.*field;
        while (low < high) {
            const size_t middle = low + (high - low) / 2;
            try {
                Read(bytes, with(middle));
                high = middle;
            } catch (const NrbfError&) {
                low = middle + 1;
            }
        }
        EXPECT_TRUE(WriteDataStorage(storage, schema, with(low)) == bytes) << what << " " << low;
        EXPECT_THROW(WriteDataStorage(storage, schema, with(low - 1)), NrbfWriteError) << what << " " << low;
    }
}

// Streams laid out otherwise than the writer lays them out, but readable, go the general way.
TEST(NrbfSaveStream, OtherLayoutsAreReadTheGeneralWay) {
    const SaveSchema schema = GameSchema();
    // The first pair's value declared System.Decimal, as .NET Core may declare it, holding a DateTime.
    auto saver = std::make_shared<StoredDataSaver>();
    saver->Put("when", DateTime{637504311678900000, DateTimeKind::Utc});
    saver->Put("n", int32_t{5});
    StoredDataStorage storage;
    storage.containers = {saver};
    const auto written = WriteDataStorage(storage, schema);
    std::string text(written.begin(), written.end());
    const size_t at = text.find("\x0FSystem.DateTime");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 16, "\x0ESystem.Decimal");
    const std::vector<uint8_t> decimal(text.begin(), text.end());
    EXPECT_FALSE(ReadDataStorageDirect(decimal, schema).has_value());
    const StoredDataStorage read = ReadDataStorage(decimal, schema);
    const StoredDataStorage asWritten = ReadDataStorage(written, schema);
    ExpectSameStorage(read, asWritten, "Decimal declaration");
    EXPECT_TRUE(WriteDataStorage(read, schema) == written);

    // Without a name for the game's library, the save graph's classes would be core-library classes,
    // which only the general writer and reader lay out.
    SaveSchema unnamed({"", true});
    const auto bytes = WriteDataStorage(storage, unnamed);
    EXPECT_TRUE(bytes == GraphWriterBytes(storage, unnamed));
    EXPECT_FALSE(ReadDataStorageDirect(bytes, unnamed).has_value());
    ExpectSameStorage(ReadDataStorage(bytes, unnamed), asWritten, "no library name");
}
