/*
 * Checks how the manager spreads one call over its adapters and what it logs on the way. A table
 * of cases drives one parameterised test: recording adapters are built from the case, the manager
 * is constructed over them, one call is sent, and the shared journal and the captured log are
 * compared with the case. Separate tests cover adding and removing adapters and the fixed numbers
 * and names of the analytics types. The journal is passed by reference and must outlive the
 * adapters that write to it.
 */
#include "RecordingContainer.h"

#include "analytics/AnalyticsManager.h"
#include "platform/base/Errors.h"
#include "platform/base/Log.h"

#include <gtest/gtest.h>

#include <optional>

using namespace AnalyticsTests;
using Analytics::AnalyticsManager;
using Engine::LogLevel;
using T = AnalyticsType;

namespace {

enum class Call { Custom, CustomWithoutParameters, LevelStart, LevelFinish, EndSession };

// One row of the table. The adapter numbers in list, receivers and throwing are all indices into
// adapters.
struct FanOutCase {
    const char* name;
    std::vector<T> adapters;       // one recording adapter per entry, numbered from 0
    std::vector<int> list;         // the manager's list, as indices into adapters (empty: each once, in order)
    Call call;
    std::vector<T> requested;
    // The first entries are the type names logged while the manager takes in its list, one for
    // each listed adapter, repeats included.
    std::vector<std::string> lines;  // every info line, construction included
    // An adapter that throws is counted too, because the recording adapter writes its journal
    // entry before it throws.
    std::vector<int> receivers;      // the adapters that got the call, in order
    int throwing = -1;               // this adapter throws when it gets the call
};

const std::string kInto = "[AnalyticsManager] SendCustomEvent Send event into ";
// Each requested type is followed by " ; ", the last one too, so an empty request leaves just this
// prefix. Both prefixes must stay above kCases, which joins them into its lines during static
// initialisation.
const std::string kBroadcast = "[AnalyticsManager] BrodCastEvent e in systems ";

// In the two-of-one-type case the request names GameAnalytics once, and adapters 0 and 2 both get
// the event while Facebook at 1 is passed over. Delivery therefore walks the manager's list and
// asks whether each type was requested, which is why a repeated type in the request changes only
// the announcement.
const FanOutCase kCases[] = {
    {"ASystemWithoutAnAdapterGetsNothing", {T::GameAnalytics}, {}, Call::Custom, {T::AppsFlyer, T::GameAnalytics},
     {"GameAnalytics", kBroadcast + "AppsFlyer ; GameAnalytics ; ", kInto + "GameAnalytics"}, {0}},
    {"AnEmptyRequestSendsNothingButIsStillAnnounced", {T::Facebook, T::GameAnalytics}, {}, Call::Custom, {},
     {"Facebook", "GameAnalytics", kBroadcast}, {}},
    {"TwoAdaptersOfOneTypeGetItInListOrder", {T::GameAnalytics, T::Facebook, T::GameAnalytics}, {}, Call::Custom,
     {T::GameAnalytics}, {"GameAnalytics", "Facebook", "GameAnalytics", kBroadcast + "GameAnalytics ; ",
      kInto + "GameAnalytics", kInto + "GameAnalytics"}, {0, 2}},
    {"AnAdapterAddedTwiceGetsItTwice", {T::Facebook}, {0, 0}, Call::Custom, {T::Facebook},
     {"Facebook", "Facebook", kBroadcast + "Facebook ; ", kInto + "Facebook", kInto + "Facebook"}, {0, 0}},
    {"RequestOrderAndRepetitionsChangeOnlyTheAnnouncement", {T::Facebook, T::GameAnalytics}, {}, Call::Custom,
     {T::GameAnalytics, T::Facebook, T::GameAnalytics},
     {"Facebook", "GameAnalytics", kBroadcast + "GameAnalytics ; Facebook ; GameAnalytics ; ", kInto + "Facebook",
      kInto + "GameAnalytics"}, {0, 1}},
    {"NoParametersReachEveryAdapterAsOneEmptyMap", {T::Facebook, T::Firebase, T::GameAnalytics}, {},
     Call::CustomWithoutParameters, {T::GameAnalytics, T::Facebook},
     {"Facebook", "Firebase", "GameAnalytics", kBroadcast + "GameAnalytics ; Facebook ; ", kInto + "Facebook",
      kInto + "GameAnalytics"}, {0, 2}},
    {"LevelStartIsNotAnnounced", {T::Facebook, T::GameAnalytics}, {}, Call::LevelStart, {T::GameAnalytics, T::DevToDev},
     {"Facebook", "GameAnalytics", kInto + "GameAnalytics"}, {1}},
    {"LevelFinishIsNotAnnounced", {T::AppMetrica, T::Facebook, T::AppMetrica}, {}, Call::LevelFinish, {T::AppMetrica},
     {"AppMetrica", "Facebook", "AppMetrica", kInto + "AppMetrica", kInto + "AppMetrica"}, {0, 2}},
    {"EndSessionReachesEveryTypeUnannounced", {T::AppsFlyer, T::Firebase, T::GameAnalytics}, {}, Call::EndSession, {},
     {"AppsFlyer", "Firebase", "GameAnalytics"}, {0, 1, 2}},
    {"AFailingAdapterEndsTheFanOut", {T::Facebook, T::GameAnalytics, T::Facebook}, {}, Call::Custom,
     {T::Facebook, T::GameAnalytics},
     {"Facebook", "GameAnalytics", "Facebook", kBroadcast + "Facebook ; GameAnalytics ; ", kInto + "Facebook",
      kInto + "GameAnalytics"}, {0, 1}, 1},
    {"AFailingAdapterEndsALevelFanOut", {T::GameAnalytics, T::GameAnalytics}, {}, Call::LevelStart, {T::GameAnalytics},
     {"GameAnalytics", "GameAnalytics", kInto + "GameAnalytics"}, {0}, 0},
};

class FanOut : public ::testing::TestWithParam<FanOutCase> {};

TEST_P(FanOut, DeliversToTheRequestedSystemsAndLogsEachStep) {
    const FanOutCase& c = GetParam();
    std::vector<Delivery> journal;
    std::vector<std::shared_ptr<RecordingContainer>> adapters;
    for (size_t i = 0; i < c.adapters.size(); ++i)
        adapters.push_back(std::make_shared<RecordingContainer>(static_cast<int>(i), c.adapters[i], journal));
    if (c.throwing >= 0) adapters[c.throwing]->throwOnSend = true;
    std::vector<AnalyticsManager::ContainerPtr> list;
    // An empty list means every adapter once. A list such as {0, 0} puts the same object in twice,
    // which is how one adapter comes to receive an event twice.
    if (c.list.empty()) list.assign(adapters.begin(), adapters.end());
    for (int i : c.list) list.push_back(adapters[i]);

    // Capturing starts before the manager is built because the expected lines include those of
    // construction.
    Engine::LogCapture logs;
    AnalyticsManager manager(list);
    for (size_t i = 0; i < list.size(); ++i) {  // each listed adapter was initialised as it was added
        // Using at() makes a missing initialisation fail with an exception instead of reading past
        // the end of the journal.
        ASSERT_EQ(journal.at(i).call, "init");
        EXPECT_EQ(list[i], adapters[journal[i].adapter]);
    }
    // Drops the initialisations, so that what follows holds only the deliveries of the call under
    // test.
    journal.clear();

    const EventParameters parameters{{"levelId", 3}, {"mode", "hard"}};
    auto send = [&] {
        switch (c.call) {
            case Call::Custom: manager.SendCustomEvent("e", parameters, c.requested); break;
            case Call::CustomWithoutParameters: manager.SendCustomEvent("e", c.requested); break;
            case Call::LevelStart: manager.SendLevelStartEvent("Level 3", 3, c.requested); break;
            case Call::LevelFinish: manager.SendLevelFinishEvent("Level 3", 3, 42, c.requested); break;
            case Call::EndSession: manager.EndSessionEvent(); break;
        }
    };
    // The adapter's exception must reach the caller unchanged. The log and the receivers are still
    // checked afterwards, which shows that adapters later in the list got nothing.
    if (c.throwing >= 0) EXPECT_THROW(send(), std::runtime_error);
    else send();

    EXPECT_EQ(logs.Texts(LogLevel::Info), c.lines);
    std::vector<int> receivers;
    for (const Delivery& d : journal) receivers.push_back(d.adapter);
    EXPECT_EQ(receivers, c.receivers);

    // Both custom variants arrive at the adapter through the same method, so they share one
    // journal name.
    const std::map<Call, std::string> calls{{Call::Custom, "custom"}, {Call::CustomWithoutParameters, "custom"},
                                            {Call::LevelStart, "start"}, {Call::LevelFinish, "finish"},
                                            {Call::EndSession, "end"}};
    for (const Delivery& d : journal) {
        EXPECT_EQ(d.call, calls.at(c.call));
        if (c.call == Call::LevelStart) {
            // The text is the level name "Level 3" followed by the count 3; a finish adds the
            // duration, 42.
            EXPECT_EQ(d.text, "Level 3 3");
        } else if (c.call == Call::LevelFinish) {
            EXPECT_EQ(d.text, "Level 3 3 42");
        }
        if (d.call != "custom") continue;
        EXPECT_EQ(d.text, "e");
        // One map object for the whole fan-out: the caller's, or one empty map for all.
        EXPECT_EQ(d.parameters, journal.front().parameters);
        if (c.call == Call::Custom) {
            // Comparing addresses shows that the caller's map was handed on without a copy. The
            // contents are compared through parametersSeen, which was copied during the call and
            // so does not depend on how long the map lives.
            EXPECT_EQ(d.parameters, &parameters);
            EXPECT_EQ(d.parametersSeen, (nlohmann::json{{"levelId", 3}, {"mode", "hard"}}));
        } else {
            EXPECT_EQ(d.parametersSeen, nlohmann::json::object());
        }
    }
}

// The case name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AnalyticsManager, FanOut, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AnalyticsManager, AddingLogsAndInitialisesRemovingTakesTheFirstOccurrence) {
    std::vector<Delivery> journal;
    auto ga = std::make_shared<RecordingContainer>(0, T::GameAnalytics, journal);
    auto fb = std::make_shared<RecordingContainer>(1, T::Facebook, journal);
    Engine::LogCapture logs;
    AnalyticsManager manager;
    EXPECT_TRUE(manager.Containers().empty());
    manager.AddContainer(fb);
    manager.AddContainer(ga);
    // Adding an adapter that is already listed is allowed: it is logged, initialised and listed
    // again.
    manager.AddContainer(fb);
    EXPECT_EQ(logs.Texts(LogLevel::Info), (std::vector<std::string>{"Facebook", "GameAnalytics", "Facebook"}));
    EXPECT_EQ(journal.size(), 3u);  // three initialisations

    manager.RemoveContainer(fb);
    // The list was fb, ga, fb; only the first fb goes, so ga now leads.
    EXPECT_EQ(manager.Containers(), (std::vector<AnalyticsManager::ContainerPtr>{ga, fb}));
    // The type matches a listed adapter but the object does not, so removal goes by identity and
    // not by type.
    manager.RemoveContainer(std::make_shared<RecordingContainer>(2, T::Facebook, journal));  // not listed: nothing
    EXPECT_EQ(manager.Containers().size(), 2u);

    // A null adapter is refused before anything is logged or initialised.
    logs.Clear();
    journal.clear();
    EXPECT_THROW(manager.AddContainer(nullptr), Engine::MissingObjectError);
    // The valid adapter stands before the null one and still must not be logged or initialised, so
    // the whole list has to be checked before the first adapter is added.
    EXPECT_THROW(AnalyticsManager({ga, nullptr}), Engine::MissingObjectError);
    EXPECT_EQ(manager.Containers().size(), 2u);
    EXPECT_TRUE(logs.Texts(LogLevel::Info).empty());
    EXPECT_TRUE(journal.empty());
}

TEST(AnalyticsType, NumbersAndNamesAreFixed) {
    // The position in this table is the expected number of the type, so the order of the rows
    // matters.
    const std::pair<T, const char*> names[] = {{T::AppsFlyer, "AppsFlyer"},   {T::DevToDev, "DevToDev"},
                                               {T::Facebook, "Facebook"},     {T::Firebase, "Firebase"},
                                               {T::AppMetrica, "AppMetrica"}, {T::GameAnalytics, "GameAnalytics"}};
    for (int number = 0; number < 6; ++number) {
        EXPECT_EQ(static_cast<int>(names[number].first), number);
        EXPECT_EQ(Core::Analytics::ToString(names[number].first), names[number].second);
        EXPECT_EQ(Core::Analytics::ParseAnalyticsType(names[number].second), names[number].first);
    }
    // A value outside the enumeration is written as its number.
    EXPECT_EQ(Core::Analytics::ToString(static_cast<T>(9)), "9");
    // Parsing is case-sensitive, and an unknown name gives an empty result rather than an
    // exception.
    EXPECT_EQ(Core::Analytics::ParseAnalyticsType("facebook"), std::nullopt);
}

}  // namespace
