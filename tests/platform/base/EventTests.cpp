/*
 * Exercises an event's handler list through raises, changes made during a raise and several
 * threads at once, then the Subscription that ties a handler to an owner's lifetime. Subscribe
 * hands back a token that the caller must pass to Unsubscribe, while Connect returns an object
 * that unsubscribes when it is destroyed, reassigned or reset. Handlers mostly log what they
 * receive, so the order and the number of calls can be compared.
 */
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
    // Declared before the first handler, which captures it by reference, and filled in only once
    // the second handler is subscribed.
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
                // Odd rounds take their handler out again, so each thread leaves 125 of its 250
                // behind while the others change the same list.
                if (i % 2) e.Unsubscribe(token);
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(e.SubscriberCount(), 4u * 125u);
    // Raised only after the joins, so the count is exactly one call for each handler that was
    // kept: 4 * 125 = 500.
    e.Raise();
    EXPECT_EQ(count.load(), 500);
}

TEST(Subscription, EndsWithItsOwnerAndMovesWithoutEnding) {
    Event<int> e;
    std::vector<int> seen;
    {
        Engine::Subscription outer;
        {
            Engine::Subscription inner = e.Connect([&](int v) { seen.push_back(v); });
            EXPECT_TRUE(inner.Active());
            e.Raise(1);
            outer = std::move(inner);  // the moved-from one ends nothing when it goes
        }
        // Inner is gone by now, so a 2 in the list proves that the connection lives on in outer.
        e.Raise(2);
        EXPECT_EQ(e.SubscriberCount(), 1u);
        Engine::Subscription replaced = e.Connect([&](int v) { seen.push_back(10 * v); });
        replaced = e.Connect([&](int v) { seen.push_back(100 * v); });  // assigning ends the old one
        // Outer adds 3 and the new handler 300; a 30 would mean the replaced handler was still
        // connected.
        e.Raise(3);
        replaced.Reset();
        replaced.Reset();  // twice: nothing
        EXPECT_FALSE(replaced.Active());
    }
    // Outer ended with the block, so 4 reaches nobody.
    e.Raise(4);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 300}));
    EXPECT_EQ(e.SubscriberCount(), 0u);
}

TEST(Subscription, OutlivingItsEventIsSafe) {
    Engine::Subscription kept;
    {
        Event<> e;
        kept = e.Connect([] {});
        EXPECT_TRUE(kept.Active());
    }
    // The subscription has to notice that its event was destroyed, without reaching into it.
    EXPECT_FALSE(kept.Active());
    kept.Reset();  // the event is gone: nothing to touch
}
