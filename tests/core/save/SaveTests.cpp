/*
 * Checks saving from end to end: containers are added to a save system, written to a file in the
 * background, and read back by a second system on the same path, so that nothing can come from
 * memory. Save only starts a write, so a test calls FinishWrites before it looks at the file or
 * expects another save to write. The fixture gives each test its own directory and a Runtime whose
 * frames complete the writes. Failure tests simulate a crash, store too long a string or damage
 * the file, then compare bytes and log entries. The last two tests use the saver and the wallet
 * without files.
 */
#include "core/save/BinarySerializer.h"
#include "core/save/DataSaveSystem.h"
#include "core/save/DataSaver.h"
#include "core/save/Wallet.h"
#include "platform/base/Log.h"
#include "platform/base/WorkerPool.h"
#include "platform/io/Files.h"
#include "platform/scene/Runtime.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Core;
namespace fs = std::filesystem;
namespace Nrbf = Engine::Nrbf;

namespace Core::Wallet {
// Two key enums with different underlying types give two distinct wallet types. No test saves a
// SmallCurrency wallet; it serves to ask for a type the file does not contain.
enum class Currency : std::int32_t { Gold = 0, Gems = 1, Tokens = 2 };
enum class SmallCurrency : std::uint8_t { Copper = 0, Silver = 1 };
}  // namespace Core::Wallet

using Core::Wallet::Currency;
using Core::Wallet::SmallCurrency;

namespace {

// Each test gets a fresh fixture object, while the crash switch, the wallet key names and the
// worker pool belong to the process and outlive it.
class SaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The name ties the C++ enum to the type name used in stored data; the enum values saved
        // below use the same string. This runs before each test, so registering again has to be
        // harmless.
        Wallet::RegisterWalletKey<Currency>("Core.Wallet.Currency");
        Wallet::RegisterWalletKey<SmallCurrency>("Core.Wallet.SmallCurrency");
        // The process id separates test processes that run at the same time, and the counter
        // separates the tests within one process.
        dir = fs::temp_directory_path() / ("grinder-save-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::create_directories(dir);
        path = (dir / "data").string();
    }
    void TearDown() override {
        // The switch is global. A test that stops at a failed ASSERT while it is on would
        // otherwise make the writes of later tests fail.
        Engine::Files::SimulateCrashBeforeRename(false);
        fs::remove_all(dir);
    }
    // Runs frames until the running write has finished.
    void FinishWrites(DataSaveSystem& system) {
        // WaitIdle lets the worker finish its part, and the frame after it lets the save system
        // notice. The limit of 500 rounds turns a write that never ends into a test failure
        // instead of a hang.
        for (int i = 0; i < 500 && system.IsWriting(); ++i) {
            Engine::WorkerPool::Shared().WaitIdle();
            runtime.Step();
        }
        // A failed ASSERT in a helper returns from the helper only; the calling test carries on.
        ASSERT_FALSE(system.IsWriting());
    }
    // The result is dereferenced without a check, so the file must exist: call this after a
    // finished write or a copy.
    std::vector<std::uint8_t> FileBytes() { return *Engine::Files::ReadBytes(path); }

    // As a fixture member it exists from before SetUp until after TearDown, so frames can be
    // stepped anywhere in a test.
    Engine::Runtime runtime;
    fs::path dir;
    std::string path;
    // Static, because a plain member would start again at zero in each test's new fixture.
    static inline int counter = 0;
};

}  // namespace

TEST_F(SaveTest, LoadWithoutAFileMakesOneEmptyStorageAndKeepsIt) {
    DataSaveSystem system(path);
    system.Load();
    ASSERT_NE(system.Storage(), nullptr);
    EXPECT_TRUE(system.Storage()->containers.empty());
    auto first = system.Storage();
    // There is still no file; a second load must keep the storage rather than replace it with
    // another empty one.
    system.Load();
    EXPECT_EQ(system.Storage(), first);
}

TEST_F(SaveTest, ValuesOfEveryKindAndAWalletSurviveASaveAndALoad) {
    auto saver = std::make_shared<DataSaver>();
    saver->PutData("int", 42);
    saver->PutData("float", SaveValue(1.5f));
    saver->PutData("double", SaveValue(2.25));
    saver->PutData("bool", SaveValue(true));
    // This value does not fit 32 bits, so it would come back changed if it were narrowed on the
    // way.
    saver->PutData("long", SaveValue(std::int64_t{-9000000000}));
    saver->PutData("byte", SaveValue(std::uint8_t{200}));
    saver->PutData("text", "Привет, мир ✓");
    // Both dates have the same ticks, so only the stored kind can tell them apart.
    saver->PutData("utc", SaveValue(Nrbf::DateTime{638000000000000000, Nrbf::DateTimeKind::Utc}));
    saver->PutData("local", SaveValue(Nrbf::DateTime{638000000000000000, Nrbf::DateTimeKind::Local}));
    saver->PutData("span", SaveValue(Nrbf::TimeSpan{36000000000}));
    saver->PutData("enum", SaveValue(SaveGraph::EnumValue{"Core.Wallet.Currency", 2}));
    saver->PutData("nothing", SaveValue(std::monostate{}));
    auto wallet = std::make_shared<Wallet::Wallet<Currency>>();
    wallet->SetCurrency(Currency::Gold, 10.5f);
    // Gems has no entry yet; the increase starts from zero and gives 3.
    wallet->IncreaseCurrency(Currency::Gems, 3.0f);
    int updates = 0;
    // Set so that the loaded wallet can be shown to come back without it.
    wallet->WalletUpdated = [&](Currency) { ++updates; };

    DataSaveSystem system(path);
    system.AddSaveContainer(saver);
    system.AddSaveContainer(wallet);
    system.AddSaveContainer(saver);  // twice: stored once, read back as one object
    system.Save();
    FinishWrites(system);

    DataSaveSystem reader(path);
    reader.Load();
    // The list keeps the repeated entry, so there are three elements for two objects.
    ASSERT_EQ(reader.Storage()->containers.size(), 3u);
    EXPECT_EQ(reader.Storage()->containers[0], reader.Storage()->containers[2]);
    auto back = reader.GetDataSaveContainer<DataSaver>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetData<std::int32_t>("int", 0), 42);
    EXPECT_EQ(back->GetData<float>("float", 0), 1.5f);
    EXPECT_EQ(back->GetData<double>("double", 0), 2.25);
    EXPECT_TRUE(back->GetData<bool>("bool", false));
    EXPECT_EQ(back->GetData<std::int64_t>("long", 0), -9000000000);
    EXPECT_EQ(back->GetData<std::uint8_t>("byte", 0), 200);
    EXPECT_EQ(back->GetData<std::string>("text", ""), "Привет, мир ✓");
    EXPECT_EQ(back->GetData<Nrbf::DateTime>("utc", {}).kind, Nrbf::DateTimeKind::Utc);
    EXPECT_EQ(back->GetData<Nrbf::DateTime>("local", {}).kind, Nrbf::DateTimeKind::Local);
    EXPECT_EQ(back->GetData<Nrbf::TimeSpan>("span", {}).ticks, 36000000000);
    EXPECT_EQ(back->GetData<SaveGraph::EnumValue>("enum", {}).value, 2);
    EXPECT_EQ(back->GetData<std::string>("nothing", "x"), "");  // a stored null reads as an empty string
    auto wback = reader.GetDataSaveContainer<Wallet::Wallet<Currency>>();
    ASSERT_NE(wback, nullptr);
    EXPECT_EQ(wback->GetCurrency(Currency::Gold), 10.5f);
    EXPECT_EQ(wback->GetCurrency(Currency::Gems), 3.0f);
    EXPECT_FALSE(wback->WalletUpdated);  // callbacks are not stored
    // A container type that is not in the storage gives null, not an exception.
    EXPECT_EQ(reader.GetDataSaveContainer<Wallet::Wallet<SmallCurrency>>(), nullptr);  // exact type only
}

TEST_F(SaveTest, ContainersStoredEmptyAndFilledLaterSurviveTheNextSave) {
    // A player who quits before the first win stores an empty saver and wallet; the next session fills them.
    DataSaveSystem first(path);
    first.AddSaveContainer(std::make_shared<DataSaver>());
    first.AddSaveContainer(std::make_shared<Wallet::Wallet<Currency>>());
    first.Save();
    FinishWrites(first);

    DataSaveSystem second(path);
    second.Load();
    auto saver = second.GetDataSaveContainer<DataSaver>();
    auto wallet = second.GetDataSaveContainer<Wallet::Wallet<Currency>>();
    // Both lookups must succeed before the lines below dereference them.
    ASSERT_TRUE(saver && wallet);
    for (int i = 0; i < 5; ++i) saver->PutData("key" + std::to_string(i), i);
    wallet->SetCurrency(Currency::Gold, 7.0f);
    wallet->SetCurrency(Currency::Gems, 2.0f);
    // These are the same two objects that the load produced, so the next save meets containers the
    // storage already knows.
    second.AddSaveContainer(saver);
    second.AddSaveContainer(wallet);
    second.Save();
    FinishWrites(second);

    DataSaveSystem third(path);
    third.Load();
    ASSERT_TRUE(third.GetDataSaveContainer<DataSaver>());
    // The default is -1, so a lost key cannot be mistaken for a stored value.
    EXPECT_EQ(third.GetDataSaveContainer<DataSaver>()->GetData<std::int32_t>("key4", -1), 4);
    EXPECT_EQ(third.GetDataSaveContainer<Wallet::Wallet<Currency>>()->GetCurrency(Currency::Gems), 2.0f);
}

TEST_F(SaveTest, TwoSavesInOneFrameStartOneWrite) {
    auto saver = std::make_shared<DataSaver>();
    DataSaveSystem system(path);
    system.AddSaveContainer(saver);
    saver->PutData("k", 1);
    system.Save();
    EXPECT_TRUE(system.IsWriting());
    // Changed while the first write is still running, to see which value reaches the file.
    saver->PutData("k", 2);
    system.Save();  // updates the storage, writes nothing
    FinishWrites(system);
    DataSaveSystem reader(path);
    reader.Load();
    // The file holds 1: its content was fixed at the first Save, and the second neither changed
    // that write nor queued another.
    EXPECT_EQ(reader.GetDataSaveContainer<DataSaver>()->GetData<std::int32_t>("k", 0), 1);
    // With no write running, the same call now writes the current value.
    system.Save();
    FinishWrites(system);
    // Loading again with the same reader takes in the new file content.
    reader.Load();
    EXPECT_EQ(reader.GetDataSaveContainer<DataSaver>()->GetData<std::int32_t>("k", 0), 2);
}

TEST_F(SaveTest, ACrashOrAFailedWriteLeavesThePreviousFileLoadable) {
    auto saver = std::make_shared<DataSaver>();
    saver->PutData("level", 3);
    DataSaveSystem system(path);
    system.AddSaveContainer(saver);
    system.Save();
    FinishWrites(system);
    auto before = FileBytes();

    // Captures the log, and standard error is switched off below, so that the expected error is
    // counted but does not clutter the test output.
    Engine::LogCapture logs;
    Engine::Log::SetStderrEnabled(false);
    // The switch must stay on until FinishWrites returns, because the file is replaced in the
    // background and not inside Save.
    Engine::Files::SimulateCrashBeforeRename(true);
    saver->PutData("level", 4);
    system.Save();
    FinishWrites(system);
    Engine::Files::SimulateCrashBeforeRename(false);
    Engine::Log::SetStderrEnabled(true);
    // The failure is reported as one log entry; Save itself does not throw.
    EXPECT_EQ(logs.Texts(Engine::LogLevel::Error).size(), 1u);
    EXPECT_EQ(FileBytes(), before);
    DataSaveSystem reader(path);
    reader.Load();
    EXPECT_EQ(reader.GetDataSaveContainer<DataSaver>()->GetData<std::int32_t>("level", 0), 3);

    // The saver still holds level 4 in memory, so the retry needs no new data, and the failed
    // write must not have left the system marked as writing.
    system.Save();  // the next save writes again
    FinishWrites(system);
    reader.Load();
    EXPECT_EQ(reader.GetDataSaveContainer<DataSaver>()->GetData<std::int32_t>("level", 0), 4);
}

// A store that a load would refuse (here for one string over the reader's limit) is not written: the
// error says so, and the last good file stays as it was.
TEST_F(SaveTest, AStoreALoadWouldRefuseIsNotWrittenOverTheLastGoodFile) {
    auto saver = std::make_shared<DataSaver>();
    saver->PutData("level", 3);
    DataSaveSystem system(path);
    system.AddSaveContainer(saver);
    system.Save();
    FinishWrites(system);
    const auto before = FileBytes();

    // One byte over the reader's default limit, taken from the settings so the test follows a
    // change of that limit.
    saver->PutData("huge", std::string(Nrbf::ReaderSettings{}.maxStringBytes + 1, 'x'));
    Engine::LogCapture logs;
    Engine::Log::SetStderrEnabled(false);
    system.Save();
    FinishWrites(system);
    Engine::Log::SetStderrEnabled(true);
    // ASSERT rather than EXPECT, because the next line indexes the first entry.
    ASSERT_EQ(logs.Texts(Engine::LogLevel::Error).size(), 1u);
    EXPECT_NE(logs.Texts(Engine::LogLevel::Error)[0].find("not written"), std::string::npos);
    EXPECT_EQ(FileBytes(), before);
}

TEST_F(SaveTest, AFileWithAnOldLongerImageBehindTheEndRecordStillLoads) {
    auto saver = std::make_shared<DataSaver>();
    saver->PutData("k", "a long value that makes the first image longer than the second");
    DataSaveSystem system(path);
    system.AddSaveContainer(saver);
    system.Save();
    FinishWrites(system);
    auto longImage = FileBytes();
    // Without the long text the second image is shorter, which the overlay below depends on.
    saver->RemoveData("k");
    system.Save();
    FinishWrites(system);
    auto shortImage = FileBytes();
    // The copy below writes the short image into the long one, so it must fit, and a tail must be
    // left over.
    ASSERT_LT(shortImage.size(), longImage.size());
    EXPECT_EQ(shortImage.size(), BinarySerializer::Serialize(*system.Storage()).size());  // no old tail now
    // What a writer that does not truncate leaves behind: the new image over the old one's tail.
    std::copy(shortImage.begin(), shortImage.end(), longImage.begin());
    // The file is now a complete short image followed by the end of the long one. A reader that
    // stops at the end record sees no k.
    Engine::Files::WriteAtomic(path, longImage);
    DataSaveSystem reader(path);
    reader.Load();
    EXPECT_FALSE(reader.GetDataSaveContainer<DataSaver>()->HasData("k"));
}

TEST_F(SaveTest, ABrokenFileFailsTheLoadAndKeepsTheStorage) {
    DataSaveSystem system(path);
    system.Load();
    auto storage = system.Storage();
    Engine::Files::WriteAtomic(path, std::string("not a save file"));
    EXPECT_THROW(system.Load(), Engine::Error);
    // The load has to read the whole file before it replaces the storage, so a failure leaves the
    // very same object in place.
    EXPECT_EQ(system.Storage(), storage);
}

// A file that failed to load is kept as it was before the next save writes over it; once the save
// system has written the file itself, or loaded it, there is nothing more to keep.
TEST_F(SaveTest, AFileThatFailedToLoadIsKeptAsideBeforeTheNextSave) {
    // Scans the directory anew at each call, so the count reflects the moment of asking. A copy is
    // recognized by the file's own name followed by ".corrupt-".
    auto copies = [&] {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().starts_with("data.corrupt-")) found.push_back(entry.path());
        return found;
    };
    const std::string broken = "not a save file";
    Engine::Files::WriteAtomic(path, broken);
    auto saver = std::make_shared<DataSaver>();
    saver->PutData("level", 3);
    DataSaveSystem system(path);
    // Added before the load fails; the failed load keeps the storage, so the saver is still there
    // for the save.
    system.AddSaveContainer(saver);
    EXPECT_THROW(system.Load(), Engine::Error);

    Engine::LogCapture logs;
    system.Save();
    FinishWrites(system);
    ASSERT_EQ(copies().size(), 1u);
    // The copy must hold the unreadable bytes exactly as they were.
    EXPECT_EQ(*Engine::Files::ReadText(copies()[0].string()), broken);
    ASSERT_EQ(logs.Texts(Engine::LogLevel::Warning).size(), 1u);
    const std::string warning = logs.Texts(Engine::LogLevel::Warning)[0];
    // The warning names both the original file and the copy, so a reader of the log can find
    // either.
    EXPECT_NE(warning.find(path), std::string::npos) << warning;
    EXPECT_NE(warning.find(copies()[0].string()), std::string::npos) << warning;
    DataSaveSystem reader(path);
    reader.Load();
    EXPECT_EQ(reader.GetDataSaveContainer<DataSaver>()->GetData("level", 0), 3);

    system.Save();  // the file is the save system's own now
    FinishWrites(system);
    // The file is broken once more and the load fails, so the system again has a file to keep
    // aside.
    Engine::Files::WriteAtomic(path, broken);
    EXPECT_THROW(system.Load(), Engine::Error);
    // The reader replaces the broken file with a good one. The successful load that follows clears
    // what the failed one had noted, so the last save makes no second copy and logs no second
    // warning.
    reader.Save();  // another system's save, the file loads again
    FinishWrites(reader);
    system.Load();
    system.Save();
    FinishWrites(system);
    EXPECT_EQ(copies().size(), 1u);
    EXPECT_EQ(logs.Texts(Engine::LogLevel::Warning).size(), 1u);
}

// Types no kind holds exactly do not compile, rather than being stored as some other kind.
template <typename T>
concept Storable = requires(DataSaver& saver, T value) { saver.PutData("k", value); };
// The concept turns a call that would not compile into false, so a refused type can be tested
// without breaking the build.
static_assert(Storable<double> && Storable<long long> && Storable<unsigned char> && Storable<char16_t> &&
              Storable<const char*> && Storable<Nrbf::DateTime>);
static_assert(!Storable<char> && !Storable<wchar_t> && !Storable<char32_t> && !Storable<long double>);

// Every kind the store holds goes in as the caller wrote the value, and comes back so from the file.
TEST_F(SaveTest, PlainValuesAreStoredInTheirOwnKind) {
    // The value is put by a function rather than kept in the row, because the kind is chosen from
    // the static type of the argument at the call. The expected value is spelled out as a
    // SaveValue, so it does not pass through the same choice.
    struct Case {
        const char* key;
        void (*put)(DataSaver&);
        SaveValue stored;
    };
    const Case cases[] = {
        {"double", [](DataSaver& s) { s.PutData("double", 2.5); }, SaveValue(2.5)},
        {"float", [](DataSaver& s) { s.PutData("float", 1.25f); }, SaveValue(1.25f)},
        {"bool", [](DataSaver& s) { s.PutData("bool", true); }, SaveValue(true)},
        {"int", [](DataSaver& s) { s.PutData("int", -7); }, SaveValue(std::int32_t{-7})},
        {"long", [](DataSaver& s) { s.PutData("long", 9000000000); }, SaveValue(std::int64_t{9000000000})},
        {"longLong", [](DataSaver& s) { s.PutData("longLong", -9000000000LL); }, SaveValue(std::int64_t{-9000000000})},
        {"int64", [](DataSaver& s) { s.PutData("int64", std::int64_t{1} << 40); }, SaveValue(std::int64_t{1} << 40)},
        {"unsigned", [](DataSaver& s) { s.PutData("unsigned", 4000000000u); }, SaveValue(std::uint32_t{4000000000u})},
        {"ulong", [](DataSaver& s) { s.PutData("ulong", 18446744073709551615ull); },
         SaveValue(std::uint64_t{18446744073709551615ull})},
        {"short", [](DataSaver& s) { s.PutData("short", short{-3}); }, SaveValue(std::int16_t{-3})},
        {"ushort", [](DataSaver& s) { s.PutData("ushort", std::uint16_t{60000}); }, SaveValue(std::uint16_t{60000})},
        {"byte", [](DataSaver& s) { s.PutData("byte", std::uint8_t{200}); }, SaveValue(std::uint8_t{200})},
        {"sbyte", [](DataSaver& s) { s.PutData("sbyte", std::int8_t{-5}); }, SaveValue(std::int8_t{-5})},
        {"char", [](DataSaver& s) { s.PutData("char", u'Z'); }, SaveValue(u'Z')},
        {"literal", [](DataSaver& s) { s.PutData("literal", "text"); }, SaveValue(std::string("text"))},
        {"string", [](DataSaver& s) { s.PutData("string", std::string("s") + "t"); }, SaveValue(std::string("st"))},
        {"view", [](DataSaver& s) { s.PutData("view", std::string_view("view")); }, SaveValue(std::string("view"))},
        {"null", [](DataSaver& s) { s.PutData("null", nullptr); }, SaveValue(std::monostate{})},
        {"nullText", [](DataSaver& s) { s.PutData("nullText", static_cast<const char*>(nullptr)); },
         SaveValue(std::monostate{})},
        {"date", [](DataSaver& s) { s.PutData("date", Nrbf::DateTime{638000000000000000, Nrbf::DateTimeKind::Utc}); },
         SaveValue(Nrbf::DateTime{638000000000000000, Nrbf::DateTimeKind::Utc})},
        {"span", [](DataSaver& s) { s.PutData("span", Nrbf::TimeSpan{-1}); }, SaveValue(Nrbf::TimeSpan{-1})},
        {"decimal", [](DataSaver& s) { s.PutData("decimal", *Nrbf::Decimal::Parse("-0.5")); },
         SaveValue(*Nrbf::Decimal::Parse("-0.5"))},
        {"enum", [](DataSaver& s) { s.PutData("enum", SaveGraph::EnumValue{"Core.Wallet.Currency", 1}); },
         SaveValue(SaveGraph::EnumValue{"Core.Wallet.Currency", 1})},
    };
    auto saver = std::make_shared<DataSaver>();
    for (const Case& c : cases) c.put(*saver);
    DataSaveSystem system(path);
    system.AddSaveContainer(saver);
    system.Save();
    FinishWrites(system);
    DataSaveSystem reader(path);
    reader.Load();
    auto back = reader.GetDataSaveContainer<DataSaver>();
    ASSERT_NE(back, nullptr);
    // The same checks run on the filled saver and on the one read back: a failure in the first
    // means PutData chose the wrong kind, one in the second alone that the file changed it.
    for (const auto& from : {saver, back}) {
        // std::get throws if the saver's stored form is another alternative, so a wrong form
        // cannot pass unnoticed.
        const auto stored = std::get<std::shared_ptr<SaveGraph::StoredDataSaver>>(from->ToStored());
        for (const Case& c : cases) {
            const SaveValue* value = stored->Find(c.key);
            ASSERT_NE(value, nullptr) << c.key;
            // The kind is compared apart from the value, so a failure shows which of the two is
            // wrong.
            EXPECT_EQ(value->index(), c.stored.index()) << c.key;
            EXPECT_TRUE(*value == c.stored) << c.key;
        }
    }
    // Read back as a user would, with plain defaults.
    EXPECT_EQ(back->GetData("double", 0.0), 2.5);
    EXPECT_EQ(back->GetData("float", 0.0f), 1.25f);
    // 0L and 0LL have different C++ types, yet both read the 64-bit kind.
    EXPECT_EQ(back->GetData("long", 0L), 9000000000);
    EXPECT_EQ(back->GetData("longLong", 0LL), -9000000000LL);
    EXPECT_EQ(back->GetData("int", 0), -7);
    // The key exists but holds a double, so asking for an int throws; the default is no fallback
    // for a wrong kind.
    EXPECT_THROW(back->GetData("double", 0), InvalidCastError);  // no conversion between kinds
}

TEST_F(SaveTest, ThePeerWrittenSaveGraphLoads) {
    // Works on a copy in the test's own directory, which TearDown deletes, so the source data
    // stays untouched.
    fs::copy_file(std::string(GRINDER_TESTDATA_DIR) + "/nrbf/game/graph_datastorage.bin", path);
    DataSaveSystem system(path);
    system.Load();
    const auto& containers = system.Storage()->containers;
    ASSERT_EQ(containers.size(), 5u);
    EXPECT_EQ(containers[0], containers[2]);  // the saver listed twice is one object
    auto saver = system.GetDataSaveContainer<DataSaver>();
    EXPECT_EQ(saver->Count(), 19u);
    auto wallet = system.GetDataSaveContainer<Wallet::Wallet<Currency>>();
    ASSERT_NE(wallet, nullptr);
    EXPECT_EQ(wallet->Count(), 2u);
    // Writing what was read gives the peer's bytes again.
    EXPECT_EQ(BinarySerializer::Serialize(*system.Storage()), FileBytes());
}

// A store at the scale a game may reach comes back whole and in order, with an overwrite and a removal
// in the middle (the reader's limits leave room for it).
TEST_F(SaveTest, AStoreOf100000KeysSurvivesASaveAndALoadInOrder) {
    constexpr int Keys = 100000;
    auto saver = std::make_shared<DataSaver>();
    for (int i = 0; i < Keys; ++i) saver->PutData("key_" + std::to_string(i), i);
    // Overwriting keeps the entry's place in the order, even though its kind changes from integer
    // to text.
    saver->PutData("key_5", "five");
    saver->RemoveData("key_7");
    DataSaveSystem system(path);
    system.AddSaveContainer(saver);
    system.Save();
    FinishWrites(system);

    DataSaveSystem reader(path);
    reader.Load();
    auto back = reader.GetDataSaveContainer<DataSaver>();
    // The overwrite adds no entry and the removal takes one away, which leaves 99999.
    ASSERT_EQ(back->Count(), static_cast<size_t>(Keys - 1));
    const auto stored = std::get<std::shared_ptr<SaveGraph::StoredDataSaver>>(back->ToStored());
    // i runs over the key numbers and at over the stored entries. They part at the removed key:
    // key_8 is expected at index 7, and key_99999 at index 99998.
    for (int i = 0, at = 0; i < Keys; ++i) {
        if (i == 7) continue;
        // ASSERT stops at the first mismatch; a single shift would otherwise report tens of
        // thousands of failures.
        ASSERT_EQ(stored->entries[static_cast<size_t>(at++)].first, "key_" + std::to_string(i));
    }
    EXPECT_EQ(back->GetData<std::string>("key_5", ""), "five");
    EXPECT_EQ(back->GetData("key_99999", 0), 99999);
    EXPECT_FALSE(back->HasData("key_7"));
}

TEST(DataSaver, GetPutAndRemove) {
    DataSaver saver;
    EXPECT_EQ(saver.GetData<std::int32_t>("missing", 5), 5);
    EXPECT_FALSE(saver.HasData("missing"));  // the default is not stored
    saver.PutData("k", 1);
    // The second put replaces the value, so the count stays at 1.
    saver.PutData("k", 2);
    EXPECT_EQ(saver.GetData<std::int32_t>("k", 0), 2);
    EXPECT_EQ(saver.Count(), 1u);
    EXPECT_THROW(saver.GetData<float>("k", 0.0f), InvalidCastError);
    saver.PutData("n", SaveValue(std::monostate{}));
    // A stored null has no integer reading and throws, unlike a read as a string, which gives
    // empty text.
    EXPECT_THROW(saver.GetData<std::int32_t>("n", 0), InvalidCastError);
    saver.RemoveData("k");
    saver.RemoveData("k");  // absent: no error
    EXPECT_FALSE(saver.HasData("k"));
}

TEST(Wallet, AmountsAndCallbacks) {
    // This test does not use the fixture, so it registers the name itself and can run alone.
    Wallet::RegisterWalletKey<Currency>("Core.Wallet.Currency");
    Wallet::Wallet<Currency> wallet;
    std::vector<std::string> calls;
    // Both callbacks append to one list, so the test sees their order as well as their number.
    wallet.WalletUpdated = [&](Currency c) { calls.push_back("updated " + std::to_string(int(c))); };
    wallet.OnIncreaseCurrency = [&](Currency c, float v) { calls.push_back("increased " + std::to_string(int(c)) + " by " + std::to_string(int(v))); };
    EXPECT_EQ(wallet.GetCurrency(Currency::Tokens), 0.0f);
    EXPECT_EQ(wallet.Count(), 1u);  // reading adds the entry
    EXPECT_TRUE(calls.empty());
    wallet.SetCurrency(Currency::Gold, 2.0f);
    // Drops whatever setting the amount reported, so the next check sees the increase alone.
    calls.clear();
    wallet.IncreaseCurrency(Currency::Gold, 3.0f);
    EXPECT_EQ(wallet.GetCurrency(Currency::Gold), 5.0f);
    // The update comes first, and the increase reports the added 3, not the new total of 5.
    EXPECT_EQ(calls, (std::vector<std::string>{"updated 0", "increased 0 by 3"}));
    calls.clear();
    wallet.DecreaseCurrency(Currency::Gold, 10.0f);
    // There is no floor at zero: 5 - 10 leaves -5.
    EXPECT_EQ(wallet.GetCurrency(Currency::Gold), -5.0f);
    // A decrease reports the update and nothing else.
    EXPECT_EQ(calls, (std::vector<std::string>{"updated 0"}));
}
