/*
 * Checks that reaching through an ObjectRef asserts when its target is destroyed or was never set,
 * and that the default handler prints the place and aborts. The fixture installs a throwing
 * handler before its test and puts the previous one back afterwards, so a failed assert can be
 * caught. The tests are compiled only when NDEBUG is not defined.
 */
#include "platform/base/Assert.h"
#include "platform/base/Object.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

struct Thing : Engine::Object {
    int value = 7;
    void Destroy() { MarkDestroyed(); }
};

struct AssertThrown : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Replaces the abort with an exception for the length of a test.
class ThrowingAsserts : public ::testing::Test {
protected:
    void SetUp() override {
        previous = Engine::SetAssertHandler([](const Engine::AssertFailure& f) {
            throw AssertThrown(std::string(f.message) + " [" + f.condition + "]");
        });
    }
    void TearDown() override { Engine::SetAssertHandler(previous); }
    Engine::AssertHandler previous = nullptr;
};

#ifndef NDEBUG
TEST_F(ThrowingAsserts, ArrowOnAnObjectRefAssertsUnlessTheTargetLives) {
    auto thing = std::make_shared<Thing>();
    Engine::ObjectRef<Thing> ref(thing);
    EXPECT_EQ(ref->value, 7);

    thing->Destroy();  // destroyed, memory still held
    EXPECT_FALSE(ref);
    EXPECT_THROW((void)ref->value, AssertThrown);

    Engine::ObjectRef<Thing> never;
    EXPECT_THROW((void)never->value, AssertThrown);
    EXPECT_EQ(never.Get(), nullptr);  // Get and bool stay the way to ask
}

// Uses no fixture, so the default handler is in place. EXPECT_DEATH runs the statement in a child
// process, which leaves the test program alive.
TEST(AssertDeathTest, TheDefaultHandlerPrintsWhereAndAborts) {
    EXPECT_DEATH(GRINDER_ASSERT(1 + 1 == 3, "arithmetic holds"),
                 "AssertTests.cpp:[0-9]+: assertion failed: arithmetic holds \\(1 \\+ 1 == 3\\)");
}
#endif

}  // namespace
