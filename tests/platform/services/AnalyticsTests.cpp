#include "platform/base/Log.h"
#include "platform/io/DataFolders.h"
#include "platform/io/Files.h"
#include "platform/services/Analytics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>

using namespace Engine;

TEST(Analytics, DesignEventsAreLoggedAndAppendedToTheEventFile) {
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

    auto text = Files::ReadText(GameAnalyticsSdk::EventFilePath());
    ASSERT_TRUE(text.has_value());
    std::istringstream lines(*text);
    std::string line;
    std::vector<nlohmann::json> events;
    while (std::getline(lines, line)) events.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "game_start");
    EXPECT_FALSE(events[0].contains("value"));
    EXPECT_EQ(events[1]["event"], "level_start");
    EXPECT_EQ(events[1]["value"], 3.0);
    std::filesystem::remove_all(dir);
}

TEST(Analytics, SocialSdkCallsItsCompletionOnce) {
    FacebookSdk::Reset();
    int completions = 0;
    EXPECT_FALSE(FacebookSdk::IsInitialized());
    FacebookSdk::Init([&] {
        ++completions;
        FacebookSdk::ActivateApp();
    });
    EXPECT_TRUE(FacebookSdk::IsInitialized());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(FacebookSdk::Activations(), 1);
}
