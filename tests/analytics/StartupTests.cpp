// The game's analytics start-up: the initializer across scene loads, the facade over the
// dispatcher, and our adapters writing the event file (also after a crash mid-append).
#include "RecordingContainer.h"

#include "analytics/AnalyticsInitializer.h"
#include "analytics/AnalyticsStartup.h"
#include "analytics/AnalyticsWrapManager.h"
#include "core/managers/ManagersHolder.h"
#include "platform/base/Errors.h"
#include "platform/base/Log.h"
#include "platform/io/DataFolders.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/services/Analytics.h"
#include "platform/services/EventLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace AnalyticsTests;
using Analytics::AnalyticsInitializer;
using Analytics::AnalyticsManager;
using Analytics::AnalyticsWrapManager;
using Core::ManagersSystem::ManagersHolder;
using Engine::FacebookSdk;
using Engine::GameAnalyticsSdk;
using Engine::LogLevel;

namespace {

// Gives each test its own data folder and a fresh runtime, and puts the process-wide state of the
// SDKs, the initializer and the managers holder back, so that the tests do not depend on their
// order.
class Startup : public ::testing::Test {
protected:
    // The process id and the test's name keep test programs that run side by side out of each
    // other's folders.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("grinder-analytics-startup-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());

    void SetUp() override {
        std::filesystem::remove_all(dir);
        // The folder is set before anything is reset or started, so that whatever is written later
        // lands in this test's own place.
        Engine::DataFolders::SetDataDir(dir.string());
        NewProcess();
        runtime = std::make_unique<Engine::Runtime>();
    }
    void TearDown() override {
        runtime.reset();
        // The holder outlives the fixture, so a manager left in it would still be registered when
        // the next test starts. It is null in a test that registered nothing.
        if (registered) ManagersHolder::RemoveManager(*registered);
        GameAnalyticsSdk::Reset();
        // The folder is deleted last, after the runtime and the SDK that work with it have been
        // put away.
        std::filesystem::remove_all(dir);
    }
    // What a new run of the game starts from.
    static void NewProcess() {
        GameAnalyticsSdk::Reset();
        FacebookSdk::Reset();
        AnalyticsInitializer::ForgetStartForNewProcess();
    }
    static size_t Count(const std::string& event) {
        size_t n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& e : GameAnalyticsSdk::Events()) n += e.name == event;
        return n;
    }
    // The facade looks for the dispatcher when it is called and not when it is created. Tests rely
    // on this: they create it before a manager is registered, or keep using it after the manager
    // was replaced.
    std::shared_ptr<AnalyticsWrapManager> Facade() {
        return Engine::GameObject::Create("Analytics")->AddComponent<AnalyticsWrapManager>();
    }

    std::unique_ptr<Engine::Runtime> runtime;
    // A test that registers a manager must store it here, or TearDown cannot take it out of the
    // holder.
    std::shared_ptr<AnalyticsManager> registered;
};

// Loads the same scene twice in each pass, so two initializers wake in one process, and checks
// that the start-up work was done for the first one only.
TEST_F(Startup, TheServicesStartOncePerProcessWhetherOrNotTheSocialSdkWasReady) {
    for (bool socialReady : {false, true}) {
        SCOPED_TRACE(socialReady ? "social SDK initialised before" : "social SDK not initialised");
        NewProcess();
        if (socialReady) FacebookSdk::Init(nullptr);  // another component started it
        // Capturing begins after the early Init, so that call's own log line is not counted. This
        // is why 0 lines are expected below when the social SDK was ready.
        Engine::LogCapture logs;
        // The old runtime is destroyed first; a plain assignment would build the new one while the
        // old one still existed.
        runtime.reset();
        runtime = std::make_unique<Engine::Runtime>();
        // Each load builds a new template, so the second load brings a new initializer and not the
        // first one again.
        runtime->SetSceneSource([](const std::string& name) {
            auto root = Engine::GameObject::CreateTemplate(name);
            root->AddComponent<AnalyticsInitializer>();
            return std::vector<std::shared_ptr<Engine::GameObject>>{root};
        });
        runtime->LoadSceneNow("Game");
        runtime->Step();
        auto first = runtime->FindComponents<AnalyticsInitializer>();
        runtime->LoadScene("Game");  // what Next does
        // The second scene is requested with LoadScene rather than LoadSceneNow, so steps must run
        // before its components are looked up.
        runtime->Step(2);
        auto second = runtime->FindComponents<AnalyticsInitializer>();
        ASSERT_EQ(first.size(), 1u);
        ASSERT_EQ(second.size(), 1u);
        ASSERT_NE(first.front(), second.front());
        ASSERT_TRUE(second.front()->HasWoken());

        EXPECT_EQ(Count("game_start"), 1u);
        EXPECT_FALSE(GameAnalyticsSdk::Events().front().value);
        EXPECT_TRUE(GameAnalyticsSdk::IsInitialized());
        // The message depends on whether keys are set where the test runs. Adding both counts
        // accepts either one, but only once.
        EXPECT_EQ(logs.Count(LogLevel::Info, "GameAnalytics: initialised (no keys set: events are kept locally)") +
                      logs.Count(LogLevel::Info, "GameAnalytics: initialised (keys set)"),
                  1u);
        // Activation happens once in both passes, whether the initializer or somebody else
        // initialised the SDK.
        EXPECT_EQ(FacebookSdk::Activations(), 1);
        EXPECT_EQ(logs.Count(LogLevel::Info, "Facebook: initialised"), socialReady ? 0u : 1u);
        EXPECT_TRUE(AnalyticsInitializer::Initialized());
    }
}

// One facade operation with the event name and the parameters that must arrive at the adapters.
struct FacadeCase {
    const char* operation;
    std::function<void(AnalyticsWrapManager&)> call;
    std::string event;
    nlohmann::json parameters;
};

TEST_F(Startup, TheFacadeSendsEachEventToFacebookAndGameAnalyticsOnly) {
    // The numbers -7 and 0 show that a level id is passed on as it is, without a range check.
    const FacadeCase cases[] = {
        {"StartLevel", [](AnalyticsWrapManager& m) { m.StartLevel(3); }, "level_start", {{"levelId", 3}}},
        {"FinishLevel", [](AnalyticsWrapManager& m) { m.FinishLevel(-7); }, "level_finished", {{"levelId", -7}}},
        {"Hint", [](AnalyticsWrapManager& m) { m.Hint(0); }, "hint", {{"levelId", 0}}},
        {"GameStart", [](AnalyticsWrapManager& m) { m.GameStart(); }, "game_started", nlohmann::json::object()},
    };
    std::vector<Delivery> journal;
    std::vector<AnalyticsManager::ContainerPtr> adapters;
    // The adapter's id equals the number of its type, so a journal entry can be compared directly
    // with an enumeration value below.
    for (int type = 0; type < 6; ++type)  // one adapter per system, in the enumeration's order
        adapters.push_back(std::make_shared<RecordingContainer>(type, static_cast<AnalyticsType>(type), journal));

    auto facade = Facade();
    EXPECT_THROW(facade->StartLevel(3), Engine::KeyNotFoundError);  // no dispatcher registered yet
    registered = std::make_shared<AnalyticsManager>(adapters);
    ManagersHolder::AddManager(registered);
    for (const FacadeCase& c : cases) {
        SCOPED_TRACE(c.operation);
        journal.clear();
        Engine::LogCapture logs;
        c.call(*facade);
        // Six adapters are listed and two may receive the event: Facebook (2) and then
        // GameAnalytics (5), in list order.
        ASSERT_EQ(journal.size(), 2u);
        EXPECT_EQ(journal[0].adapter, static_cast<int>(AnalyticsType::Facebook));
        EXPECT_EQ(journal[1].adapter, static_cast<int>(AnalyticsType::GameAnalytics));
        for (const Delivery& d : journal) {
            EXPECT_EQ(d.call, "custom");
            EXPECT_EQ(d.text, c.event);
            EXPECT_EQ(d.parametersSeen, c.parameters);
            if (d.parametersSeen.contains("levelId")) {
                // The JSON library treats 3 and 3.0 as equal, so the comparison above would not
                // notice an id sent as a floating-point number.
                EXPECT_TRUE(d.parametersSeen["levelId"].is_number_integer());
            }
        }
        // The announcement is the first line of each case because a new capture starts with every
        // pass of the loop.
        EXPECT_EQ(logs.Texts(LogLevel::Info).front(),
                  "[AnalyticsManager] BrodCastEvent " + c.event + " in systems Facebook ; GameAnalytics ; ");
    }
}

TEST_F(Startup, TheGamesAdaptersRecordEveryEventWithItsParametersAndSession) {
    // Must exist before the manager is registered, since the adapters log their initialisation
    // while it is being built.
    Engine::LogCapture logs;
    registered = Analytics::RegisterGameAnalyticsManager();
    EXPECT_EQ(ManagersHolder::GetManager<AnalyticsManager>(), registered);
    EXPECT_TRUE(GameAnalyticsSdk::IsInitialized());  // building the manager initialised the adapters
    EXPECT_TRUE(logs.Contains(LogLevel::Info, "[Facebook] initialised"));

    auto facade = Facade();
    facade->StartLevel(3);
    registered->SendLevelStartEvent("Level 3", 3, {AnalyticsType::GameAnalytics});
    registered->SendLevelFinishEvent("Level 3", 3, 42, {AnalyticsType::GameAnalytics, AnalyticsType::Facebook});
    // The byte \xff is not valid UTF-8 and must come out as the replacement character, bytes ef bf
    // bd. The log shows the line break as the two characters \n, while the record read back from
    // the file holds a real one.
    registered->SendCustomEvent("bad\xff\n", {AnalyticsType::Facebook, AnalyticsType::GameAnalytics});
    registered->EndSessionEvent();
    facade->GameStart();  // opens the next session
    // Flushes the events before the file is read back.
    GameAnalyticsSdk::Flush();

    EXPECT_TRUE(logs.Contains(LogLevel::Info, R"([Facebook] event level_start {"levelId":3})"));
    EXPECT_TRUE(logs.Contains(LogLevel::Info, "[Facebook] level finish Level 3 3 in 42 s"));
    EXPECT_TRUE(logs.Contains(LogLevel::Info, "[Facebook] event bad\xef\xbf\xbd\\n {}"));
    EXPECT_TRUE(logs.Contains(LogLevel::Info, "[Facebook] session end"));

    const auto records = Engine::EventLog::Read(GameAnalyticsSdk::EventFilePath());
    // Six records are expected, in the order of the calls. The file holds what went to
    // GameAnalytics; Facebook's share shows only in the log.
    const nlohmann::json expected[] = {
        {{"type", "design"}, {"event", "level_start"}, {"fields", {{"levelId", 3}}}},
        {{"type", "progression"}, {"event", "Level 3"}, {"fields", {{"status", "start"}, {"levelCount", 3}}}},
        {{"type", "progression"}, {"event", "Level 3"},
         {"fields", {{"status", "complete"}, {"levelCount", 3}, {"duration", 42}}}},
        {{"type", "design"}, {"event", "bad\xef\xbf\xbd\n"}, {"fields", nlohmann::json::object()}},
        {{"type", "session_end"}, {"event", "session_end"}},
        {{"type", "design"}, {"event", "game_started"}, {"fields", nlohmann::json::object()}},
    };
    ASSERT_EQ(records.size(), std::size(expected));
    // Session and time differ from run to run, so their form is checked and they are removed
    // before the rest is compared.
    for (size_t i = 0; i < records.size(); ++i) {
        nlohmann::json record = records[i];
        ASSERT_TRUE(record["session"].is_string()) << i;
        EXPECT_EQ(record["session"].get<std::string>().size(), 16u);
        EXPECT_TRUE(record["time"].is_number());
        record.erase("session");
        record.erase("time");
        EXPECT_EQ(record, expected[i]) << i;
    }
    // Record 4 is the session end and still belongs to the session it closes; record 5 is the
    // first one after it.
    EXPECT_EQ(records[0]["session"], records[4]["session"]);
    EXPECT_NE(records[4]["session"], records[5]["session"]);
}

// A kill in the middle of an append leaves a half-written last line: the next run appends after it,
// every whole record (before and after) reads back, and the torn one is skipped with a warning.
TEST_F(Startup, TheEventFileAfterACrashMidAppendKeepsEveryWholeRecord) {
    registered = Analytics::RegisterGameAnalyticsManager();
    auto facade = Facade();
    facade->StartLevel(1);
    facade->Hint(1);
    facade->FinishLevel(1);
    GameAnalyticsSdk::Flush();
    const std::string path = GameAnalyticsSdk::EventFilePath();
    // Taken before NewProcess resets the SDK, because it is compared with the sessions in the file
    // afterwards.
    const std::string firstSession = GameAnalyticsSdk::SessionId();
    std::string whole;
    {
        std::ifstream in(path, std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Starting two from the end steps over the final line break, so the search finds the one
    // before the last record. For "a\nb\nc\n" (6 bytes) it starts at 4, finds 3 and gives 4, the
    // position of c.
    const size_t lastLine = whole.rfind('\n', whole.size() - 2) + 1;
    // Cuts the last record in half and takes its line break too: a last line of 100 bytes keeps
    // its first 50.
    std::filesystem::resize_file(path, lastLine + (whole.size() - lastLine) / 2);  // the kill

    NewProcess();
    // The first run's manager has to leave the holder before the second one is registered; the
    // same facade then reaches the new one.
    ManagersHolder::RemoveManager(*registered);
    registered = Analytics::RegisterGameAnalyticsManager();
    facade->StartLevel(2);
    GameAnalyticsSdk::Flush();

    Engine::LogCapture logs;
    const auto records = Engine::EventLog::Read(path);
    // Four events were sent and the finish was cut. Had the new record been joined to the torn
    // line, neither could be read and only two would remain.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]["event"], "level_start");
    EXPECT_EQ(records[1]["event"], "hint");
    EXPECT_EQ(records[2]["event"], "level_start");
    EXPECT_EQ(records[2]["fields"], (nlohmann::json{{"levelId", 2}}));
    EXPECT_EQ(records[0]["session"], firstSession);
    EXPECT_NE(records[2]["session"], firstSession);
    EXPECT_EQ(logs.Texts(LogLevel::Warning),
              std::vector<std::string>{"analytics: " + path +
                                       ":3: not a whole record (cut short when a write was stopped?); skipped"});
    // What was appended before the kill is still there byte for byte.
    std::ifstream in(path, std::ios::binary);
    std::string now(std::istreambuf_iterator<char>(in), {});
    // Only the bytes before the torn record are compared; from there on the file has changed.
    EXPECT_EQ(now.substr(0, lastLine), whole.substr(0, lastLine));
}

}  // namespace
