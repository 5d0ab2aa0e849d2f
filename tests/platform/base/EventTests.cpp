#include "platform/base/Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using Engine::Event;
using Engine::EventToken;

TEST(Event, RaisesInSubscriptionOrderAndNothingWithoutSubscribers) {
    Event<int> e;
    e.Raise(1);  // no subscribers: nothing happens
    std::vector<std::string> calls;
    e.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    auto b = e.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
    e.Subscribe([&](int v) { calls.push_back("c" + std::to_string(v)); });
    e.Raise(1);
    e.Unsubscribe(b);
    e.Unsubscribe(b);      // twice: ignored
    e.Unsubscribe(9999);   // unknown: ignored
    e.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "c1", "a2", "c2"}));
}

TEST(Event, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
    Event<> e;
    std::vector<std::string> calls;
    EventToken second = 0;
    e.Subscribe([&] {
        calls.push_back("first");
        e.Unsubscribe(second);                                 // still called in this raise
        e.Subscribe([&] { calls.push_back("added"); });        // not called in this raise
    });
    second = e.Subscribe([&] { calls.push_back("second"); });
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));  // the one added now waits again
}

TEST(Event, ConcurrentSubscribersAreNeverLost) {
    Event<> e;
    std::atomic<int> count{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 250; ++i) {
                auto token = e.Subscribe([&] { ++count; });
                if (i % 2) e.Unsubscribe(token);
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(e.SubscriberCount(), 4u * 125u);
    e.Raise();
    EXPECT_EQ(count.load(), 500);
}
