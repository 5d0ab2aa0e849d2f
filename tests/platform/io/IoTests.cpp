/*
 * Exercises what is stored on and read from disk: atomic file writes, preferences, resources
 * loaded by path, and JSON mapped onto registered types. Each test that touches files works in its
 * own temporary folder and points the global data or content folder at it. Preferences, the
 * resource cache and the type registry are shared by the whole process, so a test has to reload,
 * clear or register before it relies on them. Much of the checking concerns failures: what is
 * kept, what is reported, and which file and line the message names.
 */
#include "platform/base/JsonText.h"
#include "platform/base/Log.h"
#include "platform/io/DataFolders.h"
#include "platform/io/Files.h"
#include "platform/io/JsonReader.h"
#include "platform/io/Preferences.h"
#include "platform/io/Resources.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneTypes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// A folder that lives as long as the object and is deleted with all its contents. Tests declare it
// first, so it is removed last.
class TempDir {
public:
    TempDir() {
        // The process id separates test programs running at the same time, the counter separates
        // folders within one of them.
        path = fs::temp_directory_path() / ("grinder-io-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string Str() const { return path.string(); }
    // Creates missing parent folders, since a stream would not. The unnamed stream closes at the
    // end of its statement, so the text is on disk when the call returns.
    void Write(const std::string& rel, const std::string& text) const {
        fs::create_directories((path / rel).parent_path());
        std::ofstream(path / rel) << text;
    }
    fs::path path;
    static inline int counter = 0;
};

// Returns what the command wrote to its standard output, collected in pieces of up to 255
// characters. The exit status is ignored and a command that cannot start gives an empty string, so
// callers compare the whole output.
std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
    return out;
}

// An absent file gives a marker text instead of an empty optional, so a failed comparison shows at
// once that the file was not there.
std::string FileText(const fs::path& path) { return Files::ReadText(path.string()).value_or("<missing>"); }

// The copies KeepCopyAside made of a file, by name.
std::vector<fs::path> CopiesOf(const fs::path& file) {
    std::vector<fs::path> copies;
    // Dots in the file's name are escaped so that they match only themselves: "preferences.json"
    // becomes "preferences\.json". Then come a UTC stamp of 8 digits, T, 6 digits and Z, and
    // optionally a dash and number, the form used when the stamped name is taken.
    const std::regex name(std::regex_replace(file.filename().string(), std::regex(R"([.])"), R"(\.)") +
                          R"(\.corrupt-\d{8}T\d{6}Z(-\d+)?)");
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        if (std::regex_match(entry.path().filename().string(), name)) copies.push_back(entry.path());
    // A directory is listed in no particular order; sorting makes the result the same on each run.
    std::sort(copies.begin(), copies.end());
    return copies;
}

// A process id that surely runs no more: a child that has exited and been reaped.
long DeadProcessId() {
    const pid_t child = ::fork();
    // The child leaves with _exit so that it runs none of the parent's exit handlers and does not
    // flush copies of its buffered output. Until the parent has waited for it, the id would still
    // belong to a zombie and count as existing.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Preferences read from a fresh config folder holding this file.
class PreferencesFile : public ::testing::Test {
protected:
    // The order matters: the file path depends on the data folder, so that is set first. The
    // config folder is created here because Plant only opens a stream.
    void SetUp() override {
        DataFolders::SetDataDir(dir.Str());
        Preferences::Reload();
        file = fs::path(Preferences::FilePath());
        fs::create_directories(file.parent_path());
    }
    // Tests using this fixture turn stderr logging off, and a failed ASSERT may leave them before
    // the end. Reloading drops values that came from this test's folder, which is about to be
    // deleted.
    void TearDown() override {
        Log::SetStderrEnabled(true);
        Preferences::Reload();
    }
    // Writes the exact bytes, then makes Preferences forget what it holds. The file is read again
    // at the first getter, not here, so a LogCapture created after this call still sees the read
    // errors.
    void Plant(const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
        Preferences::Reload();
    }
    TempDir dir;
    fs::path file;
};

// A plain type for the JsonReader test. Its members become readable only after they are registered
// there by name.
struct Settings {
    int volume = 0;
    std::string title;
    std::vector<int> levels;
};

// A component that names another template, as level assets and scene wiring do.
class Spawner : public Component {
public:
    std::shared_ptr<GameObject> prefab;
};

}  // namespace

TEST(Preferences, SurviveASecondProcessAndKeepKindsApart) {
    TempDir dir;
    // PREFS_PROBE is the path of a small helper program, set by the build. Running it as a
    // separate process proves the value went through the file and not through memory. It prints -1
    // for a key it cannot find.
    ASSERT_EQ(std::system((std::string(PREFS_PROBE) + " " + dir.Str() + " set CurrentLevel 3").c_str()), 0);
    EXPECT_EQ(RunCommand(std::string(PREFS_PROBE) + " " + dir.Str() + " get CurrentLevel"), "3\n");
    EXPECT_EQ(RunCommand(std::string(PREFS_PROBE) + " " + dir.Str() + " get Missing"), "-1\n");

    DataFolders::SetDataDir(dir.Str());
    // This process may have read preferences from another folder already; without the reload it
    // would go on answering from those.
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("CurrentLevel"), 3);
    Preferences::SetString("Name", "x");
    EXPECT_EQ(Preferences::GetInt("Name", 7), 7);  // stored as a string: the int getter says missing
    Preferences::SetInt("Sound", 1);
    EXPECT_EQ(RunCommand(std::string(PREFS_PROBE) + " " + dir.Str() + " get Sound"), "-1\n");  // not saved yet
    Preferences::Save();
    EXPECT_EQ(RunCommand(std::string(PREFS_PROBE) + " " + dir.Str() + " get Sound"), "1\n");
}

TEST(Files, ACrashBeforeTheRenameLeavesTheOldFile) {
    TempDir dir;
    std::string file = Files::Join(dir.Str(), "data");
    // The old text is longer than the new one, so writing over it in place would leave a visible
    // tail. The simulated crash strikes after the temporary is written but before it takes the
    // target's name.
    Files::WriteAtomic(file, std::string("old contents that are longer"));
    Files::SimulateCrashBeforeRename(true);
    EXPECT_THROW(Files::WriteAtomic(file, std::string("new")), Error);
    Files::SimulateCrashBeforeRename(false);
    EXPECT_EQ(*Files::ReadText(file), "old contents that are longer");
    Files::WriteAtomic(file, std::string("new"));
    EXPECT_EQ(*Files::ReadText(file), "new");  // the new length, nothing left over
    // A missing parent folder is an error for the caller, not something the write creates by
    // itself.
    EXPECT_THROW(Files::WriteAtomic(Files::Join(dir.Str(), "no/such/folder/x"), std::string("y")), Error);
}

// What writes killed midway leave behind goes at the next write into the folder: our own naming only,
// and never a temporary that a write still running may own.
TEST(Files, StaleTemporariesAreRemovedAtTheNextWrite) {
    TempDir dir;
    // Temporaries are named ".<target>.tmp<process>.<number>". Both ids are real so that the rules
    // about living and ended processes can be told apart.
    const std::string self = std::to_string(::getpid());
    const std::string dead = std::to_string(DeadProcessId());
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    struct Case {
        std::string name;
        bool old;  // last changed an hour ago, else just now
        bool removed;
    };
    // Process 1 is running on any Unix system, so only the age decides about its files. The names
    // that must stay are mostly an hour old, which shows that age alone is never enough: the name
    // has to match completely, with leading dot, target, digits and nothing after the number.
    const Case cases[] = {
        {".data.tmp" + self + ".999999", false, true},      // this process, no write of it uses it
        {".data.tmp" + dead + ".3", false, true},           // a process that has ended
        {".preferences.json.tmp" + dead + ".0", false, true},  // another target in the same folder
        {".data.tmp1.7", true, true},                       // a running process, but far too old for a write
        {".data.tmp1.8", false, false},                     // a running process: may be its live write
        {"data.tmp" + dead + ".1", true, false},            // not our naming: no leading dot
        {".data.tmp.1", true, false},                       // no process id
        {".data.tmp" + dead + "x.1", true, false},
        {".tmp" + dead + ".1", true, false},                 // no target name
        {".data.tmp" + dead + ".1.bak", true, false},
        {"notes.txt", true, false},
    };
    for (const Case& c : cases) {
        dir.Write(c.name, "left over");
        if (c.old) fs::last_write_time(dir.path / c.name, hourAgo);
    }
    fs::create_directories(dir.path / (".folder.tmp" + dead + ".2"));  // only regular files go

    LogCapture logs;
    Files::WriteAtomic(Files::Join(dir.Str(), "data"), std::string("new"));
    // Four rows expect removal, and the write has to log one Info line for each, so the count also
    // catches a removal that was not reported.
    size_t removed = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(!fs::exists(dir.path / c.name), c.removed) << c.name;
        removed += c.removed ? 1 : 0;
    }
    EXPECT_TRUE(fs::is_directory(dir.path / (".folder.tmp" + dead + ".2")));
    EXPECT_EQ(logs.Texts(LogLevel::Info).size(), removed);
    EXPECT_EQ(FileText(dir.path / "data"), "new");

    // The temporary a simulated crash leaves is gone after the next write.
    Files::SimulateCrashBeforeRename(true);
    EXPECT_THROW(Files::WriteAtomic(Files::Join(dir.Str(), "data"), std::string("lost")), Error);
    Files::SimulateCrashBeforeRename(false);
    // The write goes to another target on purpose: cleaning covers the whole folder, not only the
    // temporaries of the file being written.
    Files::WriteAtomic(Files::Join(dir.Str(), "other"), std::string("x"));
    for (const auto& entry : fs::directory_iterator(dir.path))
        EXPECT_EQ(entry.path().filename().string().find(".data.tmp" + self), std::string::npos) << entry.path();
}

// Writes running at once into one folder never remove each other's temporaries.
TEST(Files, ConcurrentWritesInOneFolderAllSucceed) {
    // All four threads share one process id, so a temporary's owner cannot be told from that
    // alone: the cleaning has to know which numbers are in use by writes still running.
    TempDir dir;
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&, t] {
            for (int i = 0; i < 100; ++i) {
                try {
                    Files::WriteAtomic(Files::Join(dir.Str(), "file" + std::to_string(t)), std::to_string(i));
                } catch (const Error&) {
                    // Failures are only counted in the threads and judged after the join. The
                    // counter is atomic because all writers may increase it at once.
                    ++failures;
                }
            }
        });
    }
    for (auto& writer : writers) writer.join();
    EXPECT_EQ(failures, 0);
    // Each thread writes 0 to 99 to its own file, so the last complete write must be what remains.
    for (int t = 0; t < 4; ++t) EXPECT_EQ(FileText(dir.path / ("file" + std::to_string(t))), "99");
}

TEST(Files, KeepCopyAsideNeverReplacesAnExistingCopy) {
    TempDir dir;
    const fs::path file = dir.path / "data";
    EXPECT_EQ(Files::KeepCopyAside(file.string()), std::nullopt);  // nothing to keep

    // Copies with this second's and the next second's names exist already.
    const std::time_t now = std::time(nullptr);
    // Two stamps are planted because the clock may tick to the next second before KeepCopyAside
    // runs. Either way the first copy finds its plain name taken, and has to choose another.
    std::vector<fs::path> planted;
    for (const std::time_t t : {now, now + 1}) {
        std::tm utc{};
        ::gmtime_r(&t, &utc);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
        planted.push_back(dir.path / ("data.corrupt-" + std::string(stamp)));
        std::ofstream(planted.back()) << "an older copy";
    }
    Files::WriteAtomic(file.string(), std::string("first"));
    const auto first = Files::KeepCopyAside(file.string());
    Files::WriteAtomic(file.string(), std::string("second"));
    const auto second = Files::KeepCopyAside(file.string());
    // The optionals are dereferenced below, so the test stops here if either copy was not made.
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(FileText(*first), "first");
    EXPECT_EQ(FileText(*second), "second");
    for (const fs::path& p : planted) EXPECT_EQ(FileText(p), "an older copy");
    // Two planted copies and two new ones. Fewer would mean that one had been replaced.
    EXPECT_EQ(CopiesOf(file).size(), 4u);
    EXPECT_EQ(FileText(file), "second");
}

// A file that cannot be read is kept as it was before the first save writes over it.
TEST_F(PreferencesFile, AFileThatCannotBeReadIsKeptAsideBeforeTheSaveWritesOverIt) {
    // Some of these are broken JSON, others are valid JSON whose top level is not an object. The
    // last nests 100000 arrays, enough to exhaust the stack of a parser that calls itself for each
    // level, so it has to be refused by depth.
    const std::pair<const char*, std::string> files[] = {
        {"truncated", R"({"CurrentLevel": {"int": 3}, "Sound": {"in)"},
        {"an array", R"([{"CurrentLevel": {"int": 3}}])"},
        {"a string", R"("CurrentLevel")"},
        {"not JSON", "CurrentLevel=3"},
        {"a number beyond double", R"({"CurrentLevel": {"int": 1e400}})"},
        {"nested without end", R"({"k": )" + std::string(100000, '[') + std::string(100000, ']') + "}"},
    };
    Log::SetStderrEnabled(false);
    for (const auto& [what, text] : files) {
        // The rows share one file name, so copies from the previous row go first; otherwise the
        // count of one below would be wrong.
        for (const fs::path& copy : CopiesOf(file)) fs::remove(copy);
        Plant(text);
        LogCapture logs;
        // This first getter triggers the read and thereby the single error. The value falls back
        // to the default, even where the text visibly contains the key.
        EXPECT_EQ(Preferences::GetInt("CurrentLevel", -1), -1) << what;
        ASSERT_EQ(logs.Texts(LogLevel::Error).size(), 1u) << what;
        EXPECT_NE(logs.Texts(LogLevel::Error)[0].find(file.string()), std::string::npos) << what;
        EXPECT_EQ(FileText(file), text) << what;  // reading changes nothing

        Preferences::SetInt("CurrentLevel", 4);
        Preferences::Save();
        const auto copies = CopiesOf(file);
        ASSERT_EQ(copies.size(), 1u) << what;
        EXPECT_EQ(FileText(copies[0]), text) << what;
        // The warning has to name both the original and the copy, so that a user can find the kept
        // data.
        ASSERT_EQ(logs.Texts(LogLevel::Warning).size(), 1u) << what;
        const std::string warning = logs.Texts(LogLevel::Warning)[0];
        EXPECT_NE(warning.find(file.string()), std::string::npos) << warning;
        EXPECT_NE(warning.find(copies[0].string()), std::string::npos) << warning;

        Preferences::SetInt("CurrentLevel", 5);  // the file is ours now: no second copy
        Preferences::Save();
        EXPECT_EQ(CopiesOf(file).size(), 1u) << what;
        Preferences::Reload();
        EXPECT_EQ(Preferences::GetInt("CurrentLevel", -1), 5) << what;
    }
}

// A key whose entry cannot be read reads as missing, is reported by key, and stays in the file as
// it was written while the other keys change.
TEST_F(PreferencesFile, BrokenKeysReadAsMissingAndKeepTheirEntries) {
    // Each entry fails for its own reason. 4294967299 is 2^32 + 3 and would turn into 3 if cut to
    // 32 bits; -2147483649 is one below the smallest int. Others have a fraction, the wrong JSON
    // type, no kind around the value, two kinds at once, or an unknown kind.
    const std::string broken[][2] = {
        {"wraps", R"({"int": 4294967299})"},
        {"tooBig", R"({"int": 1e12})"},
        {"tooSmall", R"({"int": -2147483649})"},
        {"fraction", R"({"int": 2.5})"},
        {"word", R"({"int": "7"})"},
        {"flag", R"({"int": true})"},
        {"huge", R"({"float": 1e300})"},
        {"name", R"({"string": 5})"},
        {"bare", "5"},
        {"two", R"({"int": 1, "float": 2})"},
        {"kind", R"({"long": 1})"},
    };
    // Valid neighbours at the edges: both int limits, 4.0 as a whole number for an int, 3 without
    // a decimal point for a float, and 3.4e38 just under the largest float of about 3.403e38. They
    // must keep working beside the broken keys.
    std::string text = R"({"low": {"int": -2147483648}, "high": {"int": 2147483647}, "whole": {"int": 4.0},)"
                       R"( "ratio": {"float": 3}, "nearMax": {"float": 3.4e38})";
    for (const auto& [key, entry] : broken) text += ", \"" + key + "\": " + entry;
    Plant(text + "}");

    LogCapture logs;
    Log::SetStderrEnabled(false);
    // Written as a subtraction because 2147483648 does not fit an int, so the literal with a minus
    // sign would have a wider type.
    EXPECT_EQ(Preferences::GetInt("low", 0), -2147483647 - 1);
    EXPECT_EQ(Preferences::GetInt("high", 0), 2147483647);
    EXPECT_EQ(Preferences::GetInt("whole", 0), 4);
    EXPECT_EQ(Preferences::GetFloat("ratio", 0), 3.0f);
    EXPECT_EQ(Preferences::GetFloat("nearMax", 0), 3.4e38f);
    // Copied before the broken keys are asked for, so all eleven reports must come from reading
    // the file, one for each key, and not from the getters.
    const auto errors = logs.Texts(LogLevel::Error);
    EXPECT_EQ(errors.size(), std::size(broken)) << (errors.empty() ? "" : errors[0]);
    for (const auto& [key, entry] : broken) {
        EXPECT_EQ(Preferences::GetInt(key, -1), -1) << key;
        EXPECT_EQ(Preferences::GetFloat(key, -1), -1) << key;
        EXPECT_EQ(Preferences::GetString(key, "-"), "-") << key;
        // A broken key exists although all three getters return their defaults. HasKey therefore
        // does not promise a readable value.
        EXPECT_TRUE(Preferences::HasKey(key)) << key;
        const bool named = std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
            return e.find("\"" + key + "\"") != std::string::npos && e.find(file.string()) != std::string::npos;
        });
        EXPECT_TRUE(named) << key;
    }

    Preferences::SetInt("low", 1);
    Preferences::Save();
    EXPECT_TRUE(CopiesOf(file).empty());  // the file was read: nothing to keep aside
    const auto saved = nlohmann::json::parse(FileText(file));
    // Compared as parsed JSON, so spacing and key order may change in the saved file, but no value
    // may.
    for (const auto& [key, entry] : broken) EXPECT_EQ(saved.at(key), nlohmann::json::parse(entry)) << key;
    EXPECT_EQ(saved.at("low"), nlohmann::json::parse(R"({"int": 1})"));
}

TEST(Resources, LoadsByPathSharesAssetsAndAnswersNullForMissingOrMistyped) {
    TempDir dir;
    dir.Write("Resources/Configs/greeting.txt", "hello");
    dir.Write("Resources/Configs/data.json", R"({"volume": 3})");
    DataFolders::SetContentPath(dir.Str());
    RegisterIoTypes();
    // The cache is shared by the process and could still hold assets that an earlier test loaded
    // from a different folder under the same path.
    Resources::ClearCache();
    auto text = Resources::Load<TextAsset>("Configs/greeting");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "hello");
    EXPECT_EQ(text->Name(), "greeting");
    // Equality of pointers: the second load returns the same object, not a second copy with the
    // same text.
    EXPECT_EQ(Resources::Load<TextAsset>("Configs/greeting"), text);
    EXPECT_EQ(Resources::Load<TextAsset>("Configs/data")->text, R"({"volume": 3})");
    EXPECT_EQ(Resources::Load<TextAsset>("Configs/nothing"), nullptr);
    // Asking for the wrong type, or for a path that leads out of the folder with "..", gives null
    // like a missing asset; no exception is thrown.
    EXPECT_EQ(Resources::Load<GameObject>("Configs/greeting"), nullptr);
    EXPECT_EQ(Resources::Load<TextAsset>("../outside"), nullptr);
}

TEST(Resources, AsyncRequestsCompleteOnALaterFrame) {
    TempDir dir;
    dir.Write("Resources/Prefabs/Box.json", R"({"kind": "template", "object": {"name": "Box", "position": [1, 0, 0]}})");
    DataFolders::SetContentPath(dir.Str());
    Resources::ClearCache();
    Runtime rt;
    // Connects loading to the runtime's frames: the Step below is what completes the request.
    Resources::Install(rt);
    auto request = Resources::LoadAsync<GameObject>("Prefabs/Box");
    int completions = 0;
    // Subscribing after the call is early enough because the request cannot finish inside
    // LoadAsync. The counter proves that the handler runs once.
    request->Completed().Subscribe([&](ResourceRequest&) { ++completions; });
    EXPECT_FALSE(request->IsDone());  // never inside the call
    rt.Step();
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(completions, 1);
    // A request hands out its asset as a general base type, so the caller has to cast it back. The
    // result is a template, not an object placed in the scene.
    auto box = std::dynamic_pointer_cast<GameObject>(request->Asset());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsTemplate());
    EXPECT_EQ(box->GetTransform().LocalPosition().x, 1.0f);

    // Reading Asset() before a frame has passed loads on the spot. Something missing still counts
    // as done, with a null asset, so code waiting for it does not hang.
    auto missing = Resources::LoadAsync<GameObject>("Prefabs/Nothing");
    EXPECT_EQ(missing->Asset(), nullptr);  // forced: completes at once, with nothing
    EXPECT_TRUE(missing->IsDone());
}

TEST(JsonReader, MapsTextOntoRegisteredTypesWithTheCallersSettings) {
    RegisterBaseTypes();
    // The registered names are the JSON keys the reader accepts. Registration has to come before
    // the first Read of this type.
    TypeRegistry::Instance().RegisterModule("IoTests", [](TypeRegistry& r) {
        r.Register<Settings>("IoTests.Settings")
            .Field("volume", &Settings::volume)
            .Field("title", &Settings::title)
            .Field("levels", &Settings::levels);
    });
    auto s = JsonReader::Read<Settings>(R"({"volume": 7, "title": "T", "levels": [1, 2]})");
    EXPECT_EQ(s.volume, 7);
    EXPECT_EQ(s.levels, (std::vector<int>{1, 2}));
    EXPECT_THROW(JsonReader::Read<Settings>(R"({"volume": 7, "extra": 1})"), ContentError);
    JsonReaderSettings lenient;
    // By default an unknown key is an error and a missing one is not. Here "extra" is tolerated,
    // while the absent title and levels simply keep their initial values.
    lenient.errorOnUnknownMember = false;
    EXPECT_EQ(JsonReader::Read<Settings>(R"({"volume": 7, "extra": 1})", lenient).volume, 7);
    JsonReaderSettings strict;
    strict.errorOnMissingMember = true;
    EXPECT_THROW(JsonReader::Read<Settings>(R"({"volume": 7})", strict), ContentError);
    try {
        // The third argument names the source of the text. It is used only to label errors;
        // nothing is opened.
        JsonReader::Read<Settings>("{oops", {}, "config.json");
        ADD_FAILURE();
    } catch (const ContentError& e) {
        EXPECT_EQ(e.Where(), "config.json");
    }
    EXPECT_EQ(JsonReader::Read<std::vector<int>>("[3, 4]"), (std::vector<int>{3, 4}));
}

TEST(JsonText, BadTextNamesTheSourceAndTheLine) {
    // Puts depth openers before a 1 and as many closers after it: nested(3, "[", "]") gives
    // "[[[1]]]".
    auto nested = [](int depth, const char* open, const char* close) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += open;
        text += "1";
        for (int i = 0; i < depth; ++i) text += close;
        return text;
    };
    struct Case {
        std::string text;
        const char* message;
    } cases[] = {
        {"{\"a\": [1, 2,\n", "c.json: not valid JSON at line 2, column 1: syntax error while parsing value"},
        {"{\"a\": 1,}", "c.json: not valid JSON at line 1, column 9: syntax error while parsing object key"},
        {"", "c.json: not valid JSON at line 1, column 1: "},
        {"{\n\"a\": [1,\n 1e400]}", "c.json: line 3: the number 1e400 is out of range"},
        {"[-1e999]", "c.json: line 1: the number -1e999 is out of range"},
        {nested(100000, "[", "]"), "c.json: line 1: the JSON nests deeper than 1000 levels"},
        {"{\n" + nested(kMaxJsonDepth, "{\"a\": ", "}") + "}", "c.json: line 2: the JSON nests deeper than 1000 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);  // the texts run to 100000 characters
        try {
            JsonReader::Parse(c.text, "c.json");
            ADD_FAILURE() << "no error: " << c.text.substr(0, 40);
        } catch (const ContentError& e) {
            // rfind with position 0 finds the text only at the very start. The next check keeps
            // the library's own exception label out of messages shown to users.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
            EXPECT_EQ(std::string(e.what()).find("json.exception"), std::string::npos) << e.what();
        }
    }
    // The limit itself is fine, and brackets inside strings (escaped quotes too) do not count.
    EXPECT_NO_THROW(JsonReader::Parse(nested(kMaxJsonDepth, "[", "]"), "c.json"));
    // The value is 2000 brackets, one escaped quote and 2000 braces: 4001 characters at a nesting
    // depth of one. A depth counter that took the escaped quote for the end of the string would
    // count the braces and refuse it.
    std::string quoted = "[\"" + std::string(2000, '[') + "\\\"" + std::string(2000, '{') + "\"]";
    EXPECT_EQ(JsonReader::Parse(quoted, "c.json")[0].get<std::string>().size(), 4001u);
}

TEST(Resources, AnAssetThatCannotBeLoadedNamesTheFieldThatAskedAndItsOwnFile) {
    TempDir dir;
    RegisterSceneTypes();
    // The prefab field has to be registered as part of a component, otherwise the templates below
    // could not refer to another asset by path.
    TypeRegistry::Instance().RegisterModule("IoTests.Spawner", [](TypeRegistry& r) {
        RegisterComponent<Spawner>(r, "IoTests.Spawner").Base<Component>().Field("prefab", &Spawner::prefab);
    });
    // Writes a template with one Spawner whose prefab names another asset, so that loading the
    // outer file pulls in the inner one.
    auto outer = [&](const std::string& name, const std::string& inner) {
        dir.Write("Resources/Prefabs/" + name + ".json",
                  R"({"kind": "template", "object": {"name": "Outer", "components": [{"type": "IoTests.Spawner", )"
                  R"("fields": {"prefab": {"asset": "Prefabs/)" + inner + R"("}}}]}})");
    };
    outer("NamesBroken", "Broken");
    // The object's name is a number where text is required: valid JSON that fails only when it is
    // mapped onto the type.
    dir.Write("Resources/Prefabs/Broken.json", R"({"kind": "template", "object": {"name": 5}})");
    outer("NamesMissing", "Nothing");
    outer("NamesDeep", "Deep");
    dir.Write("Resources/Prefabs/Deep.json", std::string(100000, '[') + std::string(100000, ']'));
    DataFolders::SetContentPath(dir.Str());
    Resources::ClearCache();
    Runtime rt;
    Resources::Install(rt);
    const std::string root = Resources::Root() + "/Prefabs/";
    // The path through the outer file to the field that asked for the asset. It is the same in all
    // rows because outer builds each file the same way.
    const std::string field = ": object.components[0].fields.prefab: ";
    // The messages read from the outside in: the outer file, the field, the asset it wanted, then
    // the inner file with its own reason. A missing asset has no file of its own, so that message
    // ends after the path that was asked for.
    struct Case {
        const char* path;
        std::string message;
    } cases[] = {
        {"Prefabs/NamesBroken", root + "NamesBroken.json" + field + "cannot load \"Prefabs/Broken\": " + root +
                                    "Broken.json: object.name: expected a string"},
        {"Prefabs/NamesMissing", root + "NamesMissing.json" + field + "no asset at \"Prefabs/Nothing\" in the resource folders"},
        {"Prefabs/NamesDeep", root + "NamesDeep.json" + field + "cannot load \"Prefabs/Deep\": " + root +
                                  "Deep.json: line 1: the JSON nests deeper than 1000 levels"},
    };
    for (const auto& c : cases) {
        try {
            // A missing asset asked for directly gives null, but one named by a field of another
            // asset makes the whole load throw, so no template comes back with a silently empty
            // field.
            Resources::Load<GameObject>(c.path);
            ADD_FAILURE() << "no error: " << c.path;
        } catch (const ContentError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}
