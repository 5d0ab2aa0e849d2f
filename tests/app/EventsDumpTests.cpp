/*
 * Runs the events-dump command in-process on event files written by the tests and checks its exit
 * code and both output streams. Every test works in a temporary folder with the layout the command
 * looks for, an analytics folder holding events.jsonl. The tests cover the printed form of a
 * record, the exit code for each state of the folder, and the handling of arguments.
 */
#include "app/EventsDump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What one run of the command returned and wrote to each stream.
struct Dump {
    int code;
    std::string out, err;
};

class EventsDump : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("grinder-events-dump-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path events = dir / "analytics" / "events.jsonl";

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(events.parent_path());
    }
    void TearDown() override { fs::remove_all(dir); }

    // Replaces the file's contents. Binary mode keeps the bytes as given, and the temporary stream
    // closes at the end of the statement, so the command sees the whole text.
    static void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    // The arguments start with the first one after the command's name; no program name is put in
    // front.
    static Dump Command(std::vector<const char*> args) {
        std::ostringstream out, err;
        int code = App::EventsDumpCommand(static_cast<int>(args.size()), args.data(), out, err);
        return {code, out.str(), err.str()};
    }
};

// The rotated file first; records of an older build (no session), odd times, text that would
// drive a terminal, parameters and unknown keys all print on one line each.
TEST_F(EventsDump, PrintsEveryRecordOnALineOfItsOwnOldestFirst) {
    Write(events.string() + ".1", R"({"type":"design","event":"game_start","time":0.25})"
                                  "\n");
    // The value 3.0 must keep its decimal, and the empty line is passed over without being
    // counted. A time that is text, or a number such as 1e300 that gives no sensible date, is
    // printed as it stands.
    Write(events, R"({"type":"design","event":"level_start","time":1714557602.25,"session":"00000000000000aa","value":3.0})"
                  "\n"
                  R"({"type":"design","event":"bad\u001b[2J\u007f\u00e9","time":"soon","session":"00000000000000aa","fields":{"levelId":3}})"
                  "\n\n"
                  R"({"type":"session_end","event":"session_end","session":"00000000000000aa","time":1e300,"extra":true})"
                  "\n");
    const std::string root = dir.string();
    const Dump dump = Command({root.c_str()});
    EXPECT_EQ(dump.code, 0) << dump.err;
    EXPECT_EQ(dump.out, "events-dump: " + events.string() + ".1, " + events.string() + "\n" +
                            "1970-01-01T00:00:00.250Z  -  design  game_start\n"
                            "2024-05-01T10:00:02.250Z  00000000000000aa  design  level_start  value 3.0\n"
                            "soon  00000000000000aa  design  bad\\u001b[2J\\u007f\\u00e9  {\"levelId\":3}\n"
                            "1e+300  00000000000000aa  session_end  session_end  {\"extra\":true}\n"
                            "4 events in 1 session\n");
    EXPECT_EQ(dump.err, "");
}

TEST_F(EventsDump, TheExitCodeSaysWhatTheFolderHolds) {
    const std::string file = events.string();
    // Code 0 means everything was read, 1 that there is no folder or no event file, and 3 that
    // some line was skipped while the whole records were still printed.
    const struct {
        const char* name;
        std::function<void()> prepare;
        fs::path argument;
        int code;
        std::string out;  // a part of stdout ("" = nothing)
        std::string err;  // a part of stderr ("" = nothing)
    } cases[] = {
        {"whole records", [&] { Write(events, R"({"type":"design","event":"a","session":"s"})" "\n"); }, dir, 0,
         "1 event in 1 session", ""},
        {"the analytics folder itself", [&] { Write(events, R"({"event":"a"})" "\n"); }, events.parent_path(), 0,
         "-  -  -  a", ""},
        {"an empty file", [&] { Write(events, ""); }, dir, 0, "0 events in 0 sessions", ""},
        {"no event file", [] {}, dir, 1, "", ": no event file (analytics/events.jsonl)"},
        {"not a folder", [] {}, dir / "missing", 1, "", "missing: not a folder"},
        {"a torn last line", [&] { Write(events, R"({"event":"a","session":"s"})" "\n" R"({"event":"b","sess)"); },
         dir, 3, "1 event in 1 session", file + ":2: not a whole record (cut short when a write was stopped?); skipped"},
        {"a torn line mid-file", [&] { Write(events, "{\"event\":\"a\n{\"event\":\"b\"}\n[1]\n"); }, dir, 3,
         "  b\n1 event in 0 sessions",  // the third line is JSON, but not a record
         file + ":1: not a whole record (cut short when a write was stopped?); skipped\nevents-dump: " + file + ":3: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, so each case has to clear away the files of the one
        // before it.
        fs::remove_all(events.parent_path());
        fs::create_directories(events.parent_path());
        c.prepare();
        // Kept in a variable because the command gets a pointer into this string.
        const std::string argument = c.argument.string();
        const Dump dump = Command({argument.c_str()});
        EXPECT_EQ(dump.code, c.code) << dump.out << dump.err;
        // Searching for an empty string always succeeds, so "nothing was printed" needs an exact
        // comparison.
        if (c.out.empty()) EXPECT_EQ(dump.out, "");
        else EXPECT_NE(dump.out.find(c.out), std::string::npos) << dump.out;
        if (c.err.empty()) EXPECT_EQ(dump.err, "");
        else EXPECT_NE(dump.err.find(c.err), std::string::npos) << dump.err;
    }
}

TEST_F(EventsDump, TheCommandTakesOneFolderOrHelp) {
    Write(events, R"({"event":"a"})" "\n");
    const std::string root = dir.string();
    EXPECT_EQ(Command({"--help"}).code, 0);
    EXPECT_NE(Command({"-h"}).out.find("usage: grinder events-dump DIR"), std::string::npos);
    // The "--" ends the options, and the folder is taken from what follows.
    EXPECT_EQ(Command({"--", root.c_str()}).code, 0);
    // No argument, an unknown option, two folders and an empty name are each a usage error. Help
    // that was asked for goes to stdout with code 0; here the usage goes to stderr with code 2 and
    // stdout stays empty.
    for (std::vector<const char*> bad : {std::vector<const char*>{}, {"-x"}, {root.c_str(), root.c_str()}, {""}}) {
        const Dump dump = Command(bad);
        EXPECT_EQ(dump.code, 2);
        EXPECT_NE(dump.err.find("usage: grinder events-dump DIR"), std::string::npos);
        EXPECT_EQ(dump.out, "");
    }
}

}  // namespace
