/*
 * Sends design events through the analytics calls and checks them in the log and in the JSON lines
 * file that EventLog reads back from the data folder. The SDK state is static, so each analytics
 * test resets it before sending, and Flush has to come before a read because writes are queued.
 * The last test covers the social SDK and its completion callback.
 */
#include "platform/base/Log.h"
#include "platform/io/DataFolders.h"
#include "platform/io/Files.h"
#include "platform/services/Analytics.h"
#include "platform/services/EventLog.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

using namespace Engine;

// Two sessions in one data folder: the second appends after the first, each record keeps its fields.
TEST(Analytics, DesignEventsAreLoggedAndAppendedToTheEventFile) {
    // The process id keeps parallel runs apart. Clearing the folder first matters because leftover
    // records would upset the exact count below.
    auto dir = std::filesystem::temp_directory_path() / ("grinder-analytics-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    DataFolders::SetDataDir(dir.string());
    GameAnalyticsSdk::Reset();
    LogCapture logs;
    GameAnalyticsSdk::Initialize();
    GameAnalyticsSdk::Initialize();  // once only
    GameAnalyticsSdk::NewDesignEvent("game_start");
    GameAnalyticsSdk::NewDesignEvent("level_start", 3.0f);
    EXPECT_TRUE(logs.Contains(LogLevel::Info, "GameAnalytics: design event level_start 3"));
    ASSERT_EQ(GameAnalyticsSdk::Events().size(), 2u);

    // Reset clears the session but leaves the file, so the two records above and the one sent next
    // make the three read back.
    GameAnalyticsSdk::Reset();  // the next run of the game
    GameAnalyticsSdk::Initialize();
    GameAnalyticsSdk::NewDesignEvent("level_end", 3.0f);
    GameAnalyticsSdk::Flush();

    std::vector<nlohmann::json> events = EventLog::Read(GameAnalyticsSdk::EventFilePath());
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["event"], "game_start");
    EXPECT_EQ(events[0]["type"], "design");
    EXPECT_TRUE(events[0]["time"].is_number());
    // An event sent without a value has no such key at all, rather than a null or a zero.
    EXPECT_FALSE(events[0].contains("value"));
    EXPECT_EQ(events[1]["event"], "level_start");
    EXPECT_EQ(events[1]["value"], 3.0);
    EXPECT_EQ(events[2]["event"], "level_end");
    EXPECT_TRUE(logs.Texts(LogLevel::Warning).empty());
    std::filesystem::remove_all(dir);
}

// Events go to the data folder that was current when they were sent, even while writes are queued.
TEST(Analytics, EventsLandInTheDataFolderTheyWereSentIn) {
    auto base = std::filesystem::temp_directory_path() / ("grinder-analytics-folders-" + std::to_string(::getpid()));
    std::filesystem::remove_all(base);
    GameAnalyticsSdk::Reset();
    // There is no flush between the two folders, so the write for "a" may still be pending when
    // the data folder becomes "b". One record in each file shows that the target is fixed at the
    // moment of sending.
    for (const char* folder : {"a", "b"}) {
        DataFolders::SetDataDir((base / folder).string());
        GameAnalyticsSdk::NewDesignEvent(std::string("event_") + folder);
    }
    GameAnalyticsSdk::Flush();
    for (const char* folder : {"a", "b"}) {
        auto events = EventLog::Read((base / folder / "analytics" / "events.jsonl").string());
        ASSERT_EQ(events.size(), 1u) << folder;
        EXPECT_EQ(events[0]["event"], std::string("event_") + folder);
    }
    GameAnalyticsSdk::Reset();
    std::filesystem::remove_all(base);
}

TEST(Analytics, SocialSdkCallsItsCompletionOnce) {
    FacebookSdk::Reset();
    int completions = 0;
    EXPECT_FALSE(FacebookSdk::IsInitialized());
    FacebookSdk::Init([&] {
        // The count is checked straight after Init without waiting, so the completion has to run
        // before Init returns.
        ++completions;
        FacebookSdk::ActivateApp();
    });
    EXPECT_TRUE(FacebookSdk::IsInitialized());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(FacebookSdk::Activations(), 1);
}
