/*
 * Checks a log that stores one JSON record per line: queued writes, files left by earlier runs,
 * the size bound with one rotated file beside the current one, order across threads, and failures.
 * The fixture gives each test its own folder and options whose executor either holds the writer
 * jobs or runs them at once, so the test decides when the file changes. Records go in through
 * Append and come back as their "n" values through EventLog::Read.
 */
#include "platform/base/Log.h"
#include "platform/services/EventLog.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace Engine;

namespace {

class EventLogTest : public ::testing::Test {
protected:
    // The process id separates parallel runs and the test name separates tests within one. gtest
    // sets the current test before it constructs the fixture, so the name is available in this
    // initializer.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("grinder-eventlog-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string path = (dir / "events.jsonl").string();
    std::vector<std::function<void()>> jobs;  // writer jobs held until the test runs them

    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // Jobs still held are run while the folder exists, so that their writes have somewhere to
        // go.
        RunJobs();
        std::filesystem::remove_all(dir);
    }

    // Jobs are only collected, so nothing reaches the file before RunJobs. The lambda holds the
    // fixture, which therefore has to outlive the log. The default bound is 4 MiB.
    EventLog::Options Held(std::uint64_t maxBytes = 4u << 20) {
        return {maxBytes, [this](std::function<void()> job) { jobs.push_back(std::move(job)); }};
    }
    // The job runs inside Append on the caller's thread, so the file can be checked as soon as
    // Append returns.
    static EventLog::Options AtOnce(std::uint64_t maxBytes = 4u << 20) {
        return {maxBytes, [](std::function<void()> job) { job(); }};
    }
    void RunJobs() {
        while (!jobs.empty()) {
            // The job is moved out and erased before it runs, because running it may queue another
            // one and change the vector. The loop goes on until such later jobs have run too.
            auto job = std::move(jobs.front());
            jobs.erase(jobs.begin());
            job();
        }
    }

    // Only the digits of n change the length: one digit gives 35 bytes, two give 36 and three give
    // 37, each plus a newline in the file. The size tests below count on this.
    static std::string Record(int n) { return nlohmann::json{{"type", "design"}, {"event", "e"}, {"n", n}}.dump(); }
    static std::string Text(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Opening the stream this way truncates, so earlier content of the file is replaced.
    void WriteFile(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    // The "n" of every record read back, oldest first.
    std::vector<int> Numbers() {
        std::vector<int> numbers;
        // A record without "n" shows up as -1 and fails the comparison instead of throwing.
        for (const auto& record : EventLog::Read(path)) numbers.push_back(record.value("n", -1));
        return numbers;
    }
};

TEST_F(EventLogTest, AppendOnlyQueuesTheWriterJobWritesEveryRecordQueuedMeanwhile) {
    const std::string before = Record(0) + "\n";
    WriteFile(before);
    EventLog log(path, Held());
    // The first Append hands over a writer job; the next two find it pending and only add their
    // records, so a single job writes all three.
    for (int n = 1; n <= 3; ++n) log.Append(Record(n));
    EXPECT_EQ(Text(path), before) << "the caller's thread wrote to the file";
    EXPECT_EQ(jobs.size(), 1u) << "one writer at a time, or records race each other";
    RunJobs();
    EXPECT_EQ(Text(path), before + Record(1) + "\n" + Record(2) + "\n" + Record(3) + "\n");

    log.Append(Record(4));  // the writer went idle: a new job takes the next record
    EXPECT_EQ(jobs.size(), 1u);
    RunJobs();
    EXPECT_EQ(Numbers(), (std::vector<int>{0, 1, 2, 3, 4}));
}

// Whatever an earlier run left is kept byte for byte; new records go after it on lines of their own,
// and lines that are not whole records are skipped on read with their file and line.
TEST_F(EventLogTest, FilesLeftByEarlierRunsAreAppendedToAndReadBack) {
    struct Case {
        const char* name;
        std::string before;
        std::vector<int> read;  // after Record(9) is appended
        std::vector<int> badLines;
        bool tornAtEnd;
    };
    const Case cases[] = {
        {"written by the previous build", Record(0) + "\n" + Record(1) + "\n", {0, 1, 9}, {}, false},
        {"torn last line", Record(0) + "\n" + R"({"type":"design","ev)", {0, 9}, {2}, true},
        {"whole last record without its newline", Record(0) + "\n" + Record(1), {0, 1, 9}, {}, true},
        {"torn line mid-file from an earlier kill", Record(0) + "\n{\"ty\n" + Record(1) + "\n", {0, 1, 9}, {2}, false},
        {"lines that are not objects, blank lines", "[1]\n\n7\n" + Record(0) + "\n", {0, 9}, {1, 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.before);
        LogCapture logs;
        {
            EventLog log(path, AtOnce());
            log.Append(Record(9));
        }
        std::string after = Text(path);
        // The earlier content has to stay as an untouched prefix, even where its last line is
        // torn.
        EXPECT_EQ(after.substr(0, c.before.size()), c.before);
        EXPECT_EQ(logs.Contains(LogLevel::Warning,
                                "analytics: the last line of " + path + " has no newline (a write was stopped); new "
                                "records start on the next line"),
                  c.tornAtEnd);
        EXPECT_EQ(Numbers(), c.read);
        for (int line : c.badLines)
            EXPECT_TRUE(logs.Contains(LogLevel::Warning, "analytics: " + path + ":" + std::to_string(line) +
                                                             ": not a whole record (cut short when a write was stopped?); skipped"))
                << "line " << line;
        EXPECT_EQ(logs.Texts(LogLevel::Warning).size(), c.badLines.size() + (c.tornAtEnd ? 1 : 0));
        std::filesystem::remove(path);
    }
}

TEST_F(EventLogTest, TheBoundHoldsAndTheNewestRecordsAreKept) {
    const std::uint64_t bound = 1024;
    const int count = 500;
    {
        EventLog log(path, AtOnce(bound));
        for (int n = 0; n < count; ++n) {
            log.Append(Record(n));
            // Checking after each append also covers the ones that trigger a rotation, so the
            // bound may not be exceeded even between two records.
            ASSERT_LE(std::filesystem::file_size(path), bound) << "after record " << n;
        }
    }
    ASSERT_TRUE(std::filesystem::exists(EventLog::RotatedPath(path)));
    EXPECT_LE(std::filesystem::file_size(EventLog::RotatedPath(path)), bound);
    // Just one older file is kept, so the oldest records are lost when the next rotation replaces
    // it.
    EXPECT_FALSE(std::filesystem::exists(path + ".2"));
    std::vector<int> read = Numbers();
    // Record(500) takes 38 bytes with its newline; 1024 / 38 is 26, less one is 25. At least about
    // one full file of records has to survive.
    ASSERT_GE(read.size(), bound / (Record(count).size() + 1) - 1);
    // The survivors must be an unbroken run ending at 499: if 30 were read, the first would be
    // 470.
    for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i], count - static_cast<int>(read.size() - i)) << i;
}

// A file from a build that had no bound is cut to its newest whole records the first time it is
// opened. The records are of one length and the bound is ten of them, so the cut falls exactly at
// the start of a line: that line is whole and is kept.
TEST_F(EventLogTest, AnOversizedFileKeepsItsNewestWholeRecords) {
    // Record(10) is 36 bytes, 37 with its newline, so the bound is 370 bytes.
    const std::uint64_t line = Record(10).size() + 1, bound = 10 * line;
    std::string before;
    // Ninety records make 3,330 bytes. The newest 370 hold 90 to 99, and the 2,960 bytes before
    // them are dropped.
    for (int n = 10; n < 100; ++n) before += Record(n) + "\n";
    WriteFile(before);
    LogCapture logs;
    {
        EventLog log(path, AtOnce(bound));
        log.Append(Record(100));
    }
    EXPECT_EQ(Numbers(), (std::vector<int>{90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100}));
    // The ten kept records fill the rotated file exactly to its bound, so record 100 goes into a
    // fresh current file.
    EXPECT_EQ(std::filesystem::file_size(EventLog::RotatedPath(path)), bound);
    std::vector<std::string> warnings = logs.Texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], fmt::format("analytics: {} held {} bytes, over its bound of {}: its newest {} bytes of records "
                                       "were kept in {}.1 and the {} bytes before them dropped",
                                       path, before.size(), bound, bound, path, before.size() - bound));
}

// Several threads append while the pool writes; the destructor waits for the last of them.
TEST_F(EventLogTest, EveryQueuedRecordIsWrittenBeforeTheLogGoes) {
    const int threads = 4, each = 250;
    {
        // With no options given the log uses its default executor, so writes really run alongside
        // the senders.
        EventLog log(path);
        std::vector<std::thread> senders;
        for (int t = 0; t < threads; ++t)
            senders.emplace_back([&log, t] {
                for (int i = 0; i < each; ++i) log.Append(Record(t * each + i));
            });
        // All senders must be done before the block ends, since the log they refer to is destroyed
        // there.
        for (auto& sender : senders) sender.join();
    }
    std::vector<int> read = Numbers();
    ASSERT_EQ(read.size(), static_cast<size_t>(threads * each));
    // Holds the next index expected from each thread. Records of different threads may interleave,
    // but each thread's own must keep their order: 637 / 250 is thread 2, and its index must be
    // 137.
    std::vector<int> next(threads);
    for (int n : read) {
        int t = n / each;
        EXPECT_EQ(n, t * each + next[t]) << "out of order for thread " << t;
        ++next[t];
    }
}

TEST_F(EventLogTest, ARecordThatCannotBeStoredIsAnErrorAndTheCallerGoesOn) {
    // A regular file where a folder is needed makes folder creation fail whatever the user's
    // permissions are.
    std::ofstream(dir / "file") << "a file where a folder should be";
    struct Case {
        const char* name;
        std::string path;
        std::uint64_t bound;
        std::string error;
    };
    // The second case fails on size alone: Record(1) is 35 bytes, 36 with its newline, against a
    // bound of 16.
    const Case cases[] = {
        {"folder cannot be made", (dir / "file" / "events.jsonl").string(), 4096,
         "analytics: the record " + Record(1) + " was not stored: cannot create the folder " + (dir / "file").string()},
        {"record over the bound", path, 16,
         "analytics: the record " + Record(1) + " was not stored: a record of " + std::to_string(Record(1).size() + 1) +
             " bytes is longer than the 16-byte bound of " + path},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture logs;
        EventLog log(c.path, AtOnce(c.bound));
        log.Append(Record(1));
        log.Append(Record(1));  // tried again, not given up on
        std::vector<std::string> errors = logs.Texts(LogLevel::Error);
        // One error for each Append shows that the first failure does not switch the log off.
        ASSERT_EQ(errors.size(), 2u);
        // Only the start of the message is compared, which leaves room for further detail after
        // it.
        EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
    }
}

}  // namespace
