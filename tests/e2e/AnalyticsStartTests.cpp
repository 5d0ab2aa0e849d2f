// The game's analytics as a player meets them: the services start once per run, the dispatcher is
// there for the facade, and the event file of two runs reads back with `grinder events-dump`.
#include "GameFixture.h"

#include "analytics/AnalyticsManager.h"
#include "core/managers/ManagersHolder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

using namespace E2E;

namespace {
// Counts exact name matches among the events the SDK has recorded; each comparison adds 0 or 1.
size_t CountEvents(const std::string& name) {
    size_t n = 0;
    for (const auto& e : Engine::GameAnalyticsSdk::Events()) n += e.name == name;
    return n;
}
}  // namespace

TEST_F(GameFixture, GameStartIsSentOncePerRunAndTheDispatcherServesBothSystems) {
    StartGame();
    PressNext();
    Frames(2);
    // Pressing Next ends one level and starts a second, so level_start is 2 while game_start stays
    // at 1.
    EXPECT_EQ(CountEvents("level_end"), 1u);
    EXPECT_EQ(CountEvents("level_start"), 2u);
    EXPECT_EQ(CountEvents("game_start"), 1u);
    EXPECT_EQ(Engine::FacebookSdk::Activations(), 1);

    auto dispatcher = Core::ManagersSystem::ManagersHolder::GetManager<Analytics::AnalyticsManager>();
    std::vector<Analytics::AnalyticsType> systems;
    for (const auto& adapter : dispatcher->Containers()) systems.push_back(adapter->GetContainerType());
    // The vectors are compared in order, so Facebook must come before GameAnalytics among the
    // containers.
    EXPECT_EQ(systems, (std::vector{Analytics::AnalyticsType::Facebook, Analytics::AnalyticsType::GameAnalytics}));
}

TEST(GameRuns, TheEventFileOfTwoRunsReadsBackWithOneSessionEach) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("grinder-e2e-events-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const std::string data = (dir / "data").string(), output = (dir / "output").string();
    std::filesystem::create_directories(dir);
    auto shell = [&](const std::string& arguments) {
        // Each call overwrites the output file, so after the last one it holds the dump alone.
        int status = std::system((std::string(GRINDER_EXE) + " " + arguments + " > " + output + " 2>&1").c_str());
        // std::system returns a wait status, not an exit code. A child that did not exit normally
        // gives -1, which fails the comparison with 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // Both runs share one data directory, so the second adds to the events of the first.
    for (int run = 0; run < 2; ++run)
        ASSERT_EQ(shell("--headless --fixed-dt --frames 3 --width 90 --height 160 --data-dir " + data), 0);
    ASSERT_EQ(shell("events-dump " + data), 0);
    std::stringstream text;
    text << std::ifstream(output).rdbuf();
    const std::string dump = text.str();
    size_t starts = 0;
    // The surrounding spaces and the newline make the whole name match, so a longer name is not
    // counted.
    for (size_t at = dump.find("  design  game_start\n"); at != std::string::npos; at = dump.find("  design  game_start\n", at + 1))
        ++starts;
    EXPECT_EQ(starts, 2u) << dump;
    EXPECT_NE(dump.find("  design  level_start  value 0.0\n"), std::string::npos) << dump;
    // Four events fit one game_start and one level_start from each of the two runs.
    EXPECT_NE(dump.find("4 events in 2 sessions\n"), std::string::npos) << dump;
    std::filesystem::remove_all(dir);
}
