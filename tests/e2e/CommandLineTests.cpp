// The `grinder` executable as a person runs it: exit codes, what it says, and how a run ends.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves it to the program to declare this; posix_spawn needs it to hand the environment on
// to the child.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Empty for a file that does not exist yet, which the SIGTERM test relies on while it waits for
// the log to appear.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A folder for one test's files, gone afterwards.
class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests apart even when they run at the same time
        // in separate processes.
        dir = fs::temp_directory_path() /
              ("grinder-cli-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Path(const std::string& name) const { return (dir / name).string(); }
    // The stream is closed before the path is returned, so a child process sees the whole text.
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name)) << text;
        return Path(name);
    }
    // Small and fixed-step, in the test's own data folder.
    std::string Game() const {
        return std::string(GRINDER_EXE) + " --headless --fixed-dt --width 270 --height 480 --data-dir " + Path("data");
    }
    // Runs a shell command line; its exit code, and stdout and stderr together in `output`.
    int Shell(const std::string& command) {
        // The file is overwritten on each call, so `output` holds the last run only.
        int status = std::system((command + " > " + Path("output") + " 2>&1").c_str());
        output = Slurp(Path("output"));
        // std::system returns a wait status, not an exit code. The code is valid only after a
        // normal exit; otherwise -1 is returned, which no test here expects.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The frame a run said it stopped after, or -1.
    static int StoppedAfter(const std::string& log) {
        auto at = log.find("stopping after frame ");
        // 21 is the length of "stopping after frame ", so "stopping after frame 192" gives 192.
        return at == std::string::npos ? -1 : std::atoi(log.c_str() + at + 21);
    }

    fs::path dir;
    std::string output;
};

TEST_F(CommandLine, ARunThatCannotGoAheadSaysWhyWithItsExitCode) {
    std::string touches = Write("touches.txt", "# recorded\n5 down 1 10 10\n-1 up 1 10 10\n");
    // An empty regular file that serves twice: as the parent of a folder that cannot be made, and
    // as a save that cannot be read.
    std::string notAFolder = Write("file.txt", "");
    // In this table 2 goes with arguments refused as given, 1 with file contents or folders that
    // fail the run, and 0 with --help.
    struct Case {
        std::string args;
        int code;
        std::string message;
    } cases[] = {
        {Game() + " --frames -7", 2, "--frames: -7 is not a number of frames"},
        {Game() + " --screenshot-every 5", 2, "--screenshot-every needs --screenshot"},
        {Game() + " --replay " + dir.string(), 2, "is not a regular file"},
        {Game() + " --replay " + touches, 1, touches + ": line 3: expected a frame number of 1 or more, not \"-1\""},
        {Game() + " --frames 2 --screenshot-every 1 --screenshot " + notAFolder + "/frames", 1, "cannot make the screenshot folder"},
        {Game() + " --frames 2 --screenshot " + Path("missing") + "/shot.png", 1,
         "--screenshot: the folder \"" + Path("missing") + "\" does not exist"},
        {Game() + " --frames 2 --record " + Path("missing") + "/touches.txt", 1, "cannot write the touch file"},
        {std::string(GRINDER_EXE) + " --help", 0, "grinder save-dump FILE"},
        {std::string(GRINDER_EXE) + " save-dump --help", 0, "usage: grinder save-dump FILE"},
        {std::string(GRINDER_EXE) + " save-dump", 2, "usage: grinder save-dump FILE"},
        {std::string(GRINDER_EXE) + " save-dump " + notAFolder, 1, notAFolder + ": "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Shell(c.args), c.code) << c.args << "\n" << output;
        // Only a part of the output is compared; for the last case that is just the file's path
        // and a colon.
        EXPECT_NE(output.find(c.message), std::string::npos) << c.args << "\n" << output;
    }
}

TEST_F(CommandLine, AReplayEndsThreeSecondsOfGameTimeAfterItsLastTouch) {
    std::string touches = Write("touches.txt", "10 down 1 135 240\n12 up 1 135 240\n");
    ASSERT_EQ(Shell(Game() + " --replay " + touches + " --screenshot " + Path("shot.png")), 0) << output;
    int frame = StoppedAfter(output);
    // 12 + 180 = 192, with two frames of slack: 190 to 194 pass. A run that names no frame gives
    // -1 and fails here.
    EXPECT_GE(frame, 12 + 3 * 60 - 2) << output;  // 3 s at 1/60 s a frame
    EXPECT_LE(frame, 12 + 3 * 60 + 2) << output;
    EXPECT_TRUE(fs::exists(Path("shot.png")));
}

TEST_F(CommandLine, WithoutADisplayThePlainGameRunsHeadlessAndSaysWhenItStops) {
    // Does not use Game(), which would pass --headless: the point is that the program finds out by
    // itself. `env -u` unsets the variables for this child only.
    ASSERT_EQ(Shell("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(GRINDER_EXE) + " --width 270 --height 480 --data-dir " +
                    Path("data")),
              0)
        << output;
    EXPECT_NE(output.find("no display"), std::string::npos) << output;
    EXPECT_NE(output.find("the run ends after 1500 frames"), std::string::npos) << output;
    EXPECT_EQ(StoppedAfter(output), 1500) << output;
}

// A headless run goes on until it is told to stop; SIGTERM ends it as a frame limit would.
TEST_F(CommandLine, SigtermEndsTheRunWithTheScreenshotAndThePreferences) {
    // Spawned directly and not through Shell, which blocks until the run is over and gives no
    // process id to signal.
    std::string exe = GRINDER_EXE, data = Path("data"), shot = Path("shot.png");
    std::vector<std::string> args{exe, "--headless", "--fixed-dt", "--width", "270", "--height", "480", "--level", "2",
                                  "--data-dir", data, "--screenshot", shot};
    // The pointers lead into the strings of `args`, which must stay unchanged until the spawn. The
    // list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Wait for the first level to start (a bound only so that a broken build cannot hang the suite).
    std::string log;
    // At most 1200 waits of 100 ms, about two minutes.
    for (int i = 0; i < 1200 && log.find("level_start") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        log = Slurp(fs::path(data) / "grinder.log");
    }
    // An expectation and not an assertion: returning here would leave the child running, while
    // this way it is still signalled and waited for.
    EXPECT_NE(log.find("headless: runs until interrupted"), std::string::npos) << log;
    kill(pid, SIGTERM);
    int status = 0;
    // Once this returns the child has ended, so the log, the screenshot and the preferences are
    // final. That is why the log is read again below.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    log = Slurp(fs::path(data) / "grinder.log");
    EXPECT_NE(log.find("SIGTERM: stopping after frame"), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(shot));
    EXPECT_NE(Slurp(fs::path(data) / "config" / "preferences.json").find("CurrentLevel"), std::string::npos);
}

}  // namespace
