/*
 * Checks how command-line arguments become App::Options, by the exit code, the printed text and
 * the parsed fields. The fixture makes a real folder and file because path options are judged by
 * what is on disk. The tests go through Parse, which first clears the streams and options they
 * share, so the checks after a call see that call alone.
 */
#include "app/Options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A folder with one file in it, for the options that name paths.
class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder. Tests within one process reuse the path, which TearDown removes in between.
        dir = fs::temp_directory_path() / ("grinder-options-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        file = (dir / "touches.txt").string();
        // The temporary stream closes at the end of the statement, so the line is on disk before a
        // test names the file.
        std::ofstream(file) << "1 down 0 1 2\n";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Parses `grinder <args>`; the exit code (none when the game would run), with what was printed.
    std::optional<int> Parse(const std::vector<std::string>& args) {
        // argv borrows the characters of args, which the caller keeps alive during the call. Slot
        // 0 is the program name, so argc is args.size() + 1.
        std::vector<const char*> argv{"grinder"};
        for (const auto& a : args) argv.push_back(a.c_str());
        // Tests call Parse several times. Without these resets, text or values of an earlier call
        // could satisfy or spoil a later check, such as the one that frames is unset after a call
        // that set it to 3.
        out.str({});
        err.str({});
        options = {};
        return App::ParseOptions(static_cast<int>(argv.size()), argv.data(), options, out, err);
    }

    fs::path dir;
    std::string file;
    App::Options options;
    std::ostringstream out, err;
};

TEST_F(OptionsTest, ABadValueIsRejectedWithTheOptionAndWhatIsWrong) {
    std::string folder = dir.string(), missing = (dir / "missing").string();
    struct Case {
        std::vector<std::string> args;
        // A fragment looked for anywhere in the error text. Rows such as --width therefore pin
        // that the option is named, not the wording or the limit.
        std::string message;
    } cases[] = {
        {{"--fixed-dt", "nan"}, "--fixed-dt: \"nan\" is not a number of seconds"},
        {{"--fixed-dt", "inf"}, "--fixed-dt: \"inf\" is not a number of seconds"},
        {{"--fixed-dt", "-0.01"}, "--fixed-dt: -0.01 s is outside"},
        {{"--fixed-dt", "0"}, "--fixed-dt: 0 s is outside"},
        {{"--fixed-dt", "1e300"}, "--fixed-dt: 1e300 s is outside"},
        {{"--fixed-dt", "0.01s"}, "--fixed-dt: \"0.01s\" is not a number"},
        {{"--frames", "-7"}, "--frames: -7 is not a number of frames"},
        {{"--frames", "0"}, "--frames: 0 is not a number of frames"},
        {{"--frames", "ten"}, "--frames"},
        {{"--frames", "99999999999"}, "--frames"},
        {{"--level", "-1"}, "--level: -1 is not a level index"},
        {{"--seed", "1.5"}, "--seed"},
        {{"--width", "0"}, "--width"},
        {{"--height", "100000"}, "--height"},
        {{"--screenshot-every", "10"}, "--screenshot-every needs --screenshot"},
        {{"--screenshot-every", "0", "--screenshot", folder}, "--screenshot"},  // 0 alone: a file, and this is a folder
        {{"--screenshot-every", "-2", "--screenshot", folder}, "--screenshot-every: -2"},
        {{"--screenshot-every", "5", "--screenshot", file}, "--screenshot: \"" + file + "\" is a file"},
        {{"--screenshot", folder}, "--screenshot: \"" + folder + "\" is a folder"},
        {{"--replay", folder}, "--replay: \"" + folder + "\" is not a regular file"},
        {{"--replay", missing}, "--replay: \"" + missing + "\" does not exist"},
        {{"--record", folder}, "--record: \"" + folder + "\" is a folder"},
        {{"--record", (dir / "new.txt").string(), "--replay", file}, "--record and --replay cannot be used together"},
        {{"--audio-out", folder}, "--audio-out: \"" + folder + "\" is a folder"},
        {{"--data-dir", file}, "--data-dir: \"" + file + "\" is not a folder"},
        {{"--content", missing}, "--content: \"" + missing + "\" is not a folder"},
        {{"--no-such-option"}, "--no-such-option"},
        {{"--no-paint=false"}, "no-paint"},
        {{"--no-paint", "yes"}, "yes"},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        EXPECT_EQ(Parse(c.args), 2) << line;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << line << "\n" << err.str();
    }
}

TEST_F(OptionsTest, GoodValuesParseToWhatTheGameUses) {
    // --fixed-dt stands here without a value: it must fall back to 1/60 s and leave --frames to be
    // read as the next option.
    EXPECT_EQ(Parse({"--headless", "--fixed-dt", "--frames", "3"}), std::nullopt) << err.str();
    EXPECT_DOUBLE_EQ(options.fixedDt.value_or(0.0), 1.0 / 60.0);
    EXPECT_EQ(options.frames, 3);
    // -5 begins like an option but must be taken as the value of --seed.
    EXPECT_EQ(Parse({"--fixed-dt", "0.02", "--level", "0", "--seed", "-5", "--replay", file}), std::nullopt) << err.str();
    EXPECT_DOUBLE_EQ(options.fixedDt.value_or(0.0), 0.02);
    EXPECT_EQ(options.seed, -5);
    EXPECT_EQ(options.frames, std::nullopt);
    std::string frames = (dir / "frames").string();  // made when the run starts
    // Neither path exists yet and both are accepted. With --screenshot-every 4 the screenshot path
    // means a folder, which is why an existing file in its place is rejected in the table above.
    EXPECT_EQ(Parse({"--screenshot", frames, "--screenshot-every", "4", "--record", (dir / "new.txt").string()}), std::nullopt)
        << err.str();
    // A data folder may be absent too, unlike --content, whose missing folder is an error.
    EXPECT_EQ(Parse({"--data-dir", (dir / "not-yet").string(), "--screenshot", "shot.png"}), std::nullopt) << err.str();
    EXPECT_EQ(Parse({"--audio-out", (dir / "run.wav").string()}), std::nullopt) << err.str();
    EXPECT_EQ(options.audioOut, (dir / "run.wav").string());
    EXPECT_TRUE(options.paint);
    EXPECT_EQ(Parse({"--no-paint", "--headless"}), std::nullopt) << err.str();
    EXPECT_FALSE(options.paint);
}

TEST_F(OptionsTest, HelpListsSaveDumpAndTheExitCodes) {
    // Help returns 0 rather than nullopt, so the game does not go on to run, and its text goes to
    // out instead of err.
    EXPECT_EQ(Parse({"--help"}), 0);
    EXPECT_NE(out.str().find("grinder save-dump FILE"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Exit codes:"), std::string::npos);
    EXPECT_NE(out.str().find("until interrupted"), std::string::npos);
}

}  // namespace
