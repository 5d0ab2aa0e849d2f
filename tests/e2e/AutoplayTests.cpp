/*
 * Runs the grinder executable through the shell as a child process and judges it afterwards by
 * what it left on disk: the log, the screenshot, the preferences, the analytics events and the
 * save data. One test lets the bot play through the levels. The other records the bot's touches in
 * one run, feeds them to a second run and compares the outcome lines of the two logs. Both work in
 * a temp folder named after the process id, cleared at the start and removed when the test reaches
 * its end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
// A file that cannot be opened gives an empty string, so a missing log shows up as a failed
// expectation further down.
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
// Counts lines, not occurrences: a line that holds the needle twice adds one.
size_t CountLines(const std::string& text, const std::string& needle) {
    size_t n = 0;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        if (line.find(needle) != std::string::npos) ++n;
    return n;
}
}  // namespace

// The exact command a person runs without a display: the bot wins every level in turn.
TEST(Autoplay, WinsEveryLevelInTurnHeadless) {
    auto dir = std::filesystem::temp_directory_path() / ("grinder-autoplay-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    auto shot = dir / "shot.png";
    // The output goes beside `dir`, not into it: the folder has just been removed, and the shell
    // opens the redirection before the game could create it.
    std::string command = std::string(GRINDER_EXE) + " --headless --autoplay --fixed-dt --width 270 --height 480 --data-dir " + dir.string() +
                          " --frames 3200 --screenshot " + shot.string() + " > " + (dir.string() + ".out") + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << Slurp(dir.string() + ".out");
    std::string log = Slurp(dir / "grinder.log");
    // Probes LevelWrap_0, LevelWrap_1 and so on up to the first missing number, so files 0 to 4
    // give 5.
    int levels = 0;
    while (std::filesystem::exists(std::string(GRINDER_CONTENT_DIR) + "/Resources/Levels/LevelWrap_" + std::to_string(levels) + ".json")) ++levels;
    EXPECT_GE(CountLines(log, "] autoplay: level "), static_cast<size_t>(levels));
    EXPECT_EQ(CountLines(log, "won, 0 lost"), 1u) << log;
    EXPECT_GE(CountLines(log, "[info] Win"), static_cast<size_t>(levels));
    // The " won" right after the number keeps level 1 from being satisfied by the line of level
    // 11.
    for (int level = 0; level < levels; ++level)
        EXPECT_GE(CountLines(log, "] autoplay: level " + std::to_string(level) + " won"), 1u) << "level " << level;
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_NE(Slurp(dir / "config" / "preferences.json").find("CurrentLevel"), std::string::npos);
    std::string events = Slurp(dir / "analytics" / "events.jsonl");
    EXPECT_GE(CountLines(events, "\"level_end\""), static_cast<size_t>(levels));
    // The progress of the run, as save-dump shows it: every level's stars, and the coins.
    auto dump = dir / "dump.txt";
    ASSERT_EQ(std::system((std::string(GRINDER_EXE) + " save-dump " + (dir / "data").string() + " > " + dump.string()).c_str()), 0);
    std::string saved = Slurp(dump);
    for (int level = 0; level < levels; ++level)
        EXPECT_EQ(CountLines(saved, "key = \"Level" + std::to_string(level) + ".Stars\""), 1u) << "level " << level << "\n" << saved;
    EXPECT_NE(saved.find("Grinder.Currency"), std::string::npos) << saved;
    EXPECT_EQ(CountLines(saved, "save graph: a DataStorage with 2 containers"), 1u) << saved;
    std::filesystem::remove_all(dir);
    std::filesystem::remove(dir.string() + ".out");
}

namespace {
// The outcome lines of a run: sizes of the remainders, Win, Lose.
std::string Outcomes(const std::string& log) {
    std::string out;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        auto at = line.find("[info] ");
        if (at == std::string::npos) continue;
        // 7 is the length of "[info] ", so a line ending in "[info] Win" leaves "Win".
        std::string text = line.substr(at + 7);
        if (text == "Win" || text == "Lose" || text.rfind("(", 0) == 0) out += text + "\n";
    }
    return out;
}
}  // namespace

// Touches recorded by frame play back to the same game.
TEST(Replay, PlaysARecordedSessionBackToTheSameOutcomes) {
    auto base = std::filesystem::temp_directory_path() / ("grinder-replay-" + std::to_string(::getpid()));
    std::filesystem::remove_all(base);
    // The touch file is written straight into this folder, so it has to exist before the recording
    // run.
    std::filesystem::create_directories(base);
    auto touches = base / "touches.txt";
    std::string common = std::string(GRINDER_EXE) + " --headless --fixed-dt --width 270 --height 480 --frames 500";
    ASSERT_EQ(std::system((common + " --autoplay --record " + touches.string() + " --data-dir " + (base / "a").string() +
                           " > /dev/null 2>&1").c_str()), 0);
    ASSERT_EQ(std::system((common + " --replay " + touches.string() + " --data-dir " + (base / "b").string() +
                           " > /dev/null 2>&1").c_str()), 0);
    std::string recorded = Outcomes(Slurp(base / "a" / "grinder.log"));
    // Without this, two logs with no outcome lines would compare equal and pass.
    EXPECT_NE(recorded.find("Win"), std::string::npos);
    EXPECT_EQ(Outcomes(Slurp(base / "b" / "grinder.log")), recorded);
    std::filesystem::remove_all(base);
}
