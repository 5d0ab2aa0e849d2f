/*
 * Checks the registry that keeps one manager per class, and the handle that looks its manager up
 * there on first read and then holds on to it. Registration stores an instance under its most
 * derived class, a later one of the same class replaces it, and removal goes by class alone.
 * Lookups that find nothing throw instead of returning null. The registry is shared by the whole
 * process, so tests hand their managers to the fixture, which removes those classes afterwards.
 */
#include "ManagerFixtures.h"

#include "platform/base/Errors.h"

#include <gtest/gtest.h>

namespace ManagerTests {
namespace {

using ManagersHolderLookup = RegistryTest;
using ManagerHandle = RegistryTest;

TEST_F(ManagersHolderLookup, MissingClassFailsWithKeyNotFound) {
    EXPECT_THROW(ManagersHolder::GetManager<PlainManager>(), Engine::KeyNotFoundError);
    // The check above already fails when nothing is thrown, so this block needs no failure branch;
    // it reads the message, which must name the class.
    try {
        ManagersHolder::GetManager<PlainManager>();
    } catch (const Engine::KeyNotFoundError& e) {
        EXPECT_NE(std::string(e.what()).find("PlainManager"), std::string::npos) << e.what();
    }
}

TEST_F(ManagersHolderLookup, BothFormsReturnTheRegisteredInstance) {
    auto m = Registered<PlainManager>(1);
    EXPECT_EQ(ManagersHolder::GetManager<PlainManager>(), m);
    std::shared_ptr<PlainManager> out;
    // This form takes the class from the type of its argument, so no template argument is written.
    ManagersHolder::GetManager(out);
    EXPECT_EQ(out, m);
}

TEST_F(ManagersHolderLookup, OutputFormLeavesItsArgumentOnFailure) {
    auto previous = std::make_shared<PlainManager>(5);
    std::shared_ptr<PlainManager> out = previous;
    // The lookup must throw before it assigns, so that the caller's old pointer survives a
    // failure.
    EXPECT_THROW(ManagersHolder::GetManager(out), Engine::KeyNotFoundError);
    EXPECT_EQ(out, previous);
}

TEST_F(ManagersHolderLookup, KeyIsTheMostDerivedClassOnly) {
    // Registered through a base-class pointer: still keyed by DerivedManager.
    std::shared_ptr<BaseManager> asBase = Track(std::make_shared<DerivedManager>());
    ManagersHolder::AddManager(asBase);
    EXPECT_EQ(ManagersHolder::GetManager<DerivedManager>(), asBase);
    // DerivedManager is a BaseManager, yet the lookup does not search for subclasses.
    EXPECT_THROW(ManagersHolder::GetManager<BaseManager>(), Engine::KeyNotFoundError);

    // An interface is never a key, even while a manager implementing it is registered.
    auto audio = Registered<AudioLike>();
    EXPECT_EQ(ManagersHolder::GetManager<AudioLike>()->Volume(), 7);
    EXPECT_THROW(ManagersHolder::GetManager<IAudioLike>(), Engine::KeyNotFoundError);
    // A handle to an interface can be built, because construction looks nothing up; only the read
    // fails.
    ManagerReference<IAudioLike> byInterface;
    EXPECT_THROW(byInterface.Value(), Engine::KeyNotFoundError);
}

TEST_F(ManagersHolderLookup, SecondRegistrationOfAClassReplacesTheFirst) {
    // The fixture tracks both instances and so removes the class twice at the end, which is
    // harmless because removing an absent class does nothing.
    auto first = Registered<PlainManager>(1);
    auto second = Registered<PlainManager>(2);
    EXPECT_EQ(ManagersHolder::GetManager<PlainManager>()->id, 2);
    // Registering the same instance again is no error either.
    ManagersHolder::AddManager(second);
    EXPECT_EQ(ManagersHolder::GetManager<PlainManager>(), second);
}

TEST_F(ManagersHolderLookup, RemovalIsByClassWhateverInstanceIsStored) {
    auto first = Registered<PlainManager>(1);
    auto second = Registered<PlainManager>(2);
    // The replaced manager removes its replacement's entry.
    ManagersHolder::RemoveManager(*first);
    EXPECT_THROW(ManagersHolder::GetManager<PlainManager>(), Engine::KeyNotFoundError);
    // Removing an absent class does nothing.
    EXPECT_NO_THROW(ManagersHolder::RemoveManager(*second));
    EXPECT_NO_THROW(ManagersHolder::RemoveManager(second));
}

TEST_F(ManagersHolderLookup, RemovalLeavesOtherClassesAlone) {
    auto plain = Registered<PlainManager>(1);
    auto derived = Track(std::make_shared<DerivedManager>());
    ManagersHolder::AddManager(derived);
    ManagersHolder::RemoveManager(*derived);
    EXPECT_EQ(ManagersHolder::GetManager<PlainManager>(), plain);
}

TEST_F(ManagersHolderLookup, NullOrUnsharedManagersAreRefused) {
    // An empty pointer has no object whose class could serve as the key, so adding and removing
    // both refuse it.
    EXPECT_THROW(ManagersHolder::AddManager(std::shared_ptr<IManager>()), Engine::MissingObjectError);
    EXPECT_THROW(ManagersHolder::RemoveManager(std::shared_ptr<IManager>()), Engine::MissingObjectError);
    // The reference form needs an engine object held by a shared_ptr.
    PlainManager onStack;
    // A PlainManager is no engine object, so a bare reference gives the registry no shared pointer
    // to store.
    EXPECT_THROW(ManagersHolder::AddManager(static_cast<IManager&>(onStack)), Engine::Error);
    // This one is a component, but it lives on the stack and no shared pointer owns it.
    ParticleLike unshared;
    EXPECT_THROW(ManagersHolder::AddManager(static_cast<IManager&>(unshared)), Engine::Error);
    // The refused call must not leave an entry behind.
    EXPECT_THROW(ManagersHolder::GetManager<ParticleLike>(), Engine::KeyNotFoundError);
}

TEST_F(ManagerHandle, ConstructionLooksNothingUp) {
    // Built before any manager exists, and read only after registration.
    ManagerReference<PlainManager> handle;
    auto m = Registered<PlainManager>(3);
    EXPECT_EQ(handle.Value(), m);
    EXPECT_EQ(handle->id, 3);
}

TEST_F(ManagerHandle, FailedReadStaysUnresolvedAndRetries) {
    ManagerReference<PlainManager> handle;
    EXPECT_THROW(handle.Value(), Engine::KeyNotFoundError);
    // A failure is not remembered: each read looks again until one succeeds, as the read after
    // registration does.
    EXPECT_THROW(handle.Value(), Engine::KeyNotFoundError);
    auto m = Registered<PlainManager>(4);
    EXPECT_EQ(handle.Value(), m);
}

TEST_F(ManagerHandle, ResolvedHandleKeepsItsManagerThroughRemovalAndReplacement) {
    auto first = Registered<PlainManager>(1);
    ManagerReference<PlainManager> early;
    // This read binds the handle to first; without it, the reads below would find second.
    ASSERT_EQ(early.Value(), first);

    auto second = Registered<PlainManager>(2);
    EXPECT_EQ(early.Value(), first);
    ManagerReference<PlainManager> late;
    EXPECT_EQ(late.Value(), second);

    // Both handles are already resolved, so the removal affects only handles that are read for the
    // first time afterwards.
    ManagersHolder::RemoveManager(*second);
    EXPECT_EQ(early.Value(), first);
    EXPECT_EQ(late.Value(), second);
    ManagerReference<PlainManager> afterRemoval;
    EXPECT_THROW(afterRemoval.Value(), Engine::KeyNotFoundError);
}

TEST_F(ManagerHandle, CopiesShareWhatWasResolved) {
    auto m = Registered<PlainManager>(1);
    ManagerReference<PlainManager> handle;
    // The handle must resolve before it is copied and before the removal; otherwise the copy would
    // look the class up itself and throw.
    handle.Value();
    ManagerReference<PlainManager> copy = handle;
    ManagersHolder::RemoveManager(*m);
    EXPECT_EQ(copy.Value(), m);
}

TEST_F(ManagerHandle, ResolvedManagerOutlivesItsOtherOwners) {
    ManagerReference<PlainManager> handle;
    std::weak_ptr<PlainManager> watch;
    {
        // Built without the fixture's helpers, because those would keep another owner alive and
        // hide whether the handle holds the manager.
        auto m = std::make_shared<PlainManager>(9);
        watch = m;
        ManagersHolder::AddManager(m);
        handle.Value();
        // After this and the end of the block, the handle is the owner that remains.
        ManagersHolder::RemoveManager(*m);
    }
    // The handle keeps the manager it resolved: still there to touch.
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(handle->id, 9);
}

}  // namespace
}  // namespace ManagerTests
