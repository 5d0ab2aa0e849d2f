/*
 * Builds one object from a JSON template, checks that the three analytics components named in it
 * are present, and then drives the nine events of the ads component. The test raises the events
 * itself, so only the way from an event to its subscribers is checked. The numbers of the ad kinds
 * are pinned as well.
 */
#include "analytics/AnalyticsStartup.h"
#include "analytics/ads/AdType.h"
#include "analytics/ads/AppodealAdsManager.h"
#include "analytics/AnalyticsInitializer.h"
#include "analytics/AnalyticsWrapManager.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/scene/SceneBuilder.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>

using Core::Ads::AppodealAdsManager;

TEST(Ads, AdKindsKeepTheirNumbers) {
    EXPECT_EQ(static_cast<int>(Core::Ads::AdType::Banner), 0);
    EXPECT_EQ(static_cast<int>(Core::Ads::AdType::Interstitial), 1);
    EXPECT_EQ(static_cast<int>(Core::Ads::AdType::Rewarded), 2);
}

// Content names the module's components; each of the holder's nine events reaches its own
// subscribers only, in subscription order, until they unsubscribe.
TEST(Ads, EachLifeCycleEventReachesItsOwnSubscribers) {
    Analytics::RegisterAnalyticsTypes();
    const auto doc = nlohmann::json::parse(R"({"kind": "template", "object": {"name": "Services", "components": [
        {"type": "Core.Ads.AppodealAdsManager"}, {"type": "Analytics.AnalyticsWrapManager"},
        {"type": "Analytics.AnalyticsInitializer"}]}})");
    auto services = Engine::SceneBuilder::BuildTemplate(doc, "Services.json", Engine::ProjectSettings());
    ASSERT_NE(services->GetComponent<Analytics::AnalyticsInitializer>(), nullptr);
    ASSERT_NE(services->GetComponent<Analytics::AnalyticsWrapManager>(), nullptr);
    auto ads = services->GetComponent<AppodealAdsManager>();
    ASSERT_NE(ads, nullptr);
    // The index in this array is what the handlers write into the log, so it identifies the event
    // in a failure.
    Engine::Event<>* events[] = {&ads->AdStartedEvent,    &ads->AdCompletedEvent, &ads->AdShowFailedEvent,
                                 &ads->AdRequestedEvent,  &ads->AdLoadCompletedEvent, &ads->AdCanceledEvent,
                                 &ads->AdRewardedEvent,   &ads->AdSkippedEvent,   &ads->OnBannerLoad};
    // One string is shared by all the handlers, so a handler that runs for the wrong event adds
    // text and breaks the comparison.
    std::string heard;
    std::vector<Engine::EventToken> tokens;
    for (int i = 0; i < 9; ++i) {
        tokens.push_back(events[i]->Subscribe([&heard, i] { heard += "a" + std::to_string(i); }));
        // This token is dropped on purpose: the second handler must stay subscribed without it.
        events[i]->Subscribe([&heard, i] { heard += "b" + std::to_string(i); });
    }
    // For i = 2 the first raise must give "a2b2"; once the first token is unsubscribed, the next
    // gives "b2".
    for (int i = 0; i < 9; ++i) {
        heard.clear();
        events[i]->Raise();
        EXPECT_EQ(heard, "a" + std::to_string(i) + "b" + std::to_string(i));
        events[i]->Unsubscribe(tokens[i]);
        heard.clear();
        events[i]->Raise();
        EXPECT_EQ(heard, "b" + std::to_string(i));
    }
}
