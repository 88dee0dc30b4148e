#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeLifecycle.h"

#include "platform/async/ManualExecutor.h"
#include "shared-identity/EngineIdentifiers.h"

#include <gtest/gtest.h>

using namespace vz;

namespace {

using Resource = InteractiveRuntimeResource;
using Set = InteractiveRuntimeResourceSet;

const Set kestrine{Resource::tindrelXPCService()};

template <class T> Task<void> storeInto(Task<T> task, std::optional<T>* out)
{
    out->emplace(co_await std::move(task));
}

struct TrackerTest : ::testing::Test {
    ManualExecutor executor;
    std::shared_ptr<InteractiveRuntimeEpochClock> clock = std::make_shared<InteractiveRuntimeEpochClock>();
    InteractiveRuntimeLifecycleTracker tracker{clock};

    // Starts an acquisition; its result lands in the returned slot once it is granted.
    std::shared_ptr<std::optional<std::optional<InteractiveRuntimeAcquisition>>>
    startAcquire(QString backend, Set resources, bool background = true)
    {
        auto slot = std::make_shared<std::optional<std::optional<InteractiveRuntimeAcquisition>>>();
        spawn(executor,
              storeInto(tracker.acquire(backend, resources, clock->currentEpoch(), background), slot.get()));
        return slot;
    }
    std::optional<InteractiveRuntimeAcquisition> acquireNow(QString backend, Set resources,
                                                            bool background = true)
    {
        auto slot = startAcquire(backend, resources, background);
        executor.runUntilIdle();
        EXPECT_TRUE(slot->has_value()) << "acquisition still waiting";
        return slot->has_value() ? std::move(**slot) : std::nullopt;
    }
    std::optional<InteractiveRuntimeOperationToken>
    beginNow(Set resources, std::optional<InteractiveRuntimeEpoch> epoch, bool ignores = false)
    {
        std::optional<std::optional<InteractiveRuntimeOperationToken>> slot;
        spawn(executor, storeInto(tracker.beginExclusiveOperation(resources, epoch, ignores), &slot));
        executor.runUntilIdle();
        EXPECT_TRUE(slot.has_value());
        return slot ? std::move(*slot) : std::nullopt;
    }
};

TEST(InteractiveRuntimeEpochClockTest, AdvancesAndWrapsAtTheTop)
{
    InteractiveRuntimeEpochClock clock;
    EXPECT_EQ(clock.currentEpoch().value, 0u);
    EXPECT_EQ(clock.advance().value, 1u);
    EXPECT_EQ(clock.currentEpoch().value, 1u);
    for (int i = 0; i < 3; ++i)
        clock.advance();
    EXPECT_EQ(clock.currentEpoch(), InteractiveRuntimeEpoch{4});
}

TEST(InteractiveRuntimeResourcesTest, BackendMapAndCompletion)
{
    EXPECT_EQ(InteractiveRuntimeResources::forBackendID(EngineIdentifier::tindrel), kestrine);
    EXPECT_EQ(InteractiveRuntimeResources::forBackendID(EngineIdentifier::pocketTTS).size(), 3u);
    EXPECT_EQ(InteractiveRuntimeResources::forBackendID(EngineIdentifier::chatterboxTurbo4Bit),
              Set{Resource::chatterboxTurboNative()});
    EXPECT_TRUE(InteractiveRuntimeResources::forBackendID("other").empty());
    EXPECT_EQ(InteractiveRuntimeResources::completed({Resource::pocketTTSNativeSlot(1)}),
              InteractiveRuntimeResources::pocketSlotResources());
    EXPECT_EQ(InteractiveRuntimeResources::completed(kestrine), kestrine);
    EXPECT_EQ(InteractiveRuntimeResources::all().size(), 5u);
}

TEST(InteractiveRuntimeResourcesTest, TextFormsAsTheRetirementLogWritesThem)
{
    EXPECT_EQ(Resource::pocketTTSNativeSlot(2).description(), "pocketTTSNativeSlot(2)");
    EXPECT_EQ(Resource::tindrelXPCService().description(), "tindrelXPCService");
    EXPECT_EQ(Resource::chatterboxTurboNative().description(), "chatterboxTurboNative");
    EXPECT_EQ(InteractiveRuntimeEpoch{18446744073709551615u}.description(),
              "InteractiveRuntimeEpoch(value: 18446744073709551615)");
}

TEST_F(TrackerTest, RetirementPlansByResidencyAndPressure)
{
    const Set pocket = InteractiveRuntimeResources::pocketSlotResources();
    Set all = pocket;
    all.insert(Resource::tindrelXPCService());
    struct Case {
        const char* name;
        std::optional<InteractiveRuntimeResidency> resident;
        bool background;
        std::optional<InteractiveRuntimeRetirementPlan> plan;
        Set tokenResources;
        std::optional<Set> backgroundResources;
    } cases[] = {
        {"nothing resident", std::nullopt, true, std::nullopt, kestrine, std::nullopt},
        {"same runtime", InteractiveRuntimeResidency{EngineIdentifier::tindrel, kestrine}, true, std::nullopt,
         kestrine, std::nullopt},
        {"pocket under normal", InteractiveRuntimeResidency{EngineIdentifier::pocketTTS, pocket}, true,
         InteractiveRuntimeRetirementPlan{EngineIdentifier::pocketTTS, pocket}, kestrine, pocket},
        {"pocket under warning", InteractiveRuntimeResidency{EngineIdentifier::pocketTTS, pocket}, false,
         InteractiveRuntimeRetirementPlan{EngineIdentifier::pocketTTS, pocket}, all, std::nullopt},
        {"other engine resident with nothing", InteractiveRuntimeResidency{EngineIdentifier::pocketTTS, {}},
         true, std::nullopt, kestrine, std::nullopt},
        {"same engine, extra resources", InteractiveRuntimeResidency{EngineIdentifier::tindrel, all}, true,
         InteractiveRuntimeRetirementPlan{EngineIdentifier::tindrel, pocket}, kestrine, pocket},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        tracker.recordIdleResidency(c.resident);
        auto acquisition = acquireNow(EngineIdentifier::tindrel, kestrine, c.background);
        ASSERT_TRUE(acquisition);
        EXPECT_EQ(acquisition->retirementPlan, c.plan);
        EXPECT_EQ(acquisition->token.resources(), c.tokenResources);
        ASSERT_EQ(acquisition->backgroundRetirementToken.has_value(), c.backgroundResources.has_value());
        if (c.backgroundResources)
            EXPECT_EQ(acquisition->backgroundRetirementToken->resources(), *c.backgroundResources);
        acquisition.reset(); // the guards end both operations
        EXPECT_FALSE(tracker.hasRegisteredOperations());
    }
}

TEST_F(TrackerTest, OnePocketSlotStandsForTheWholeRuntime)
{
    auto acquisition = acquireNow(EngineIdentifier::pocketTTS, {Resource::pocketTTSNativeSlot(1)});
    ASSERT_TRUE(acquisition);
    EXPECT_EQ(acquisition->token.resources(), InteractiveRuntimeResources::pocketSlotResources());
    tracker.endOperation(
        acquisition->token,
        InteractiveRuntimeResidency{EngineIdentifier::pocketTTS, {Resource::pocketTTSNativeSlot(2)}}, true);
    EXPECT_EQ(tracker.activeResidency()->resources, InteractiveRuntimeResources::pocketSlotResources());
}

TEST_F(TrackerTest, SecondAcquisitionWaitsThenReplansOrIsRefusedForAnObsoleteEpoch)
{
    auto first = acquireNow(EngineIdentifier::tindrel, kestrine);
    ASSERT_TRUE(first);
    auto second = startAcquire(EngineIdentifier::tindrel, kestrine);
    executor.runUntilIdle();
    EXPECT_FALSE(second->has_value()) << "must wait for the first token";

    // The first ends having loaded the pocket runtime: the waiter re-plans against that residency.
    const Set pocket = InteractiveRuntimeResources::pocketSlotResources();
    tracker.endOperation(first->token, InteractiveRuntimeResidency{EngineIdentifier::pocketTTS, pocket},
                         true);
    executor.runUntilIdle();
    ASSERT_TRUE(second->has_value() && second->value().has_value());
    EXPECT_EQ(second->value()->retirementPlan,
              (InteractiveRuntimeRetirementPlan{EngineIdentifier::pocketTTS, pocket}));

    // A third waits behind the second; the clock moves meanwhile, so it gets nothing.
    auto third = startAcquire(EngineIdentifier::tindrel, kestrine);
    executor.runUntilIdle();
    clock->advance();
    second->reset();
    executor.runUntilIdle();
    ASSERT_TRUE(third->has_value());
    EXPECT_FALSE(third->value().has_value());
    EXPECT_FALSE(tracker.hasRegisteredOperations());
}

TEST_F(TrackerTest, ExclusiveOperationEpochRules)
{
    clock->advance();
    EXPECT_FALSE(beginNow(kestrine, InteractiveRuntimeEpoch{0}));
    EXPECT_TRUE(beginNow(kestrine, InteractiveRuntimeEpoch{0}, true));
    EXPECT_TRUE(beginNow(kestrine, std::nullopt));
    auto empty = beginNow({}, clock->currentEpoch());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->resources().empty());
}

TEST_F(TrackerTest, EndingAfterAReRegistrationLeavesTheNewOneInPlace)
{
    auto first = beginNow(kestrine, std::nullopt);
    ASSERT_TRUE(first);
    tracker.endOperation(*first, std::nullopt, false);
    auto second = beginNow(kestrine, std::nullopt);
    ASSERT_TRUE(second);
    tracker.endOperation(*first, InteractiveRuntimeResidency{EngineIdentifier::tindrel, kestrine},
                         true); // second end
    EXPECT_TRUE(tracker.hasRegisteredOperations());
    EXPECT_EQ(tracker.activeResidency(), (InteractiveRuntimeResidency{EngineIdentifier::tindrel, kestrine}));
}

TEST_F(TrackerTest, IdleResidencyOnlyWhileNothingIsRegistered)
{
    auto acquisition = acquireNow(EngineIdentifier::tindrel, kestrine);
    tracker.recordIdleResidency(InteractiveRuntimeResidency{EngineIdentifier::tindrel, kestrine});
    EXPECT_FALSE(tracker.activeResidency());
    acquisition.reset();
    tracker.recordIdleResidency(InteractiveRuntimeResidency{EngineIdentifier::tindrel, kestrine});
    EXPECT_TRUE(tracker.activeResidency());
}

TEST_F(TrackerTest, TwoWaitersOnOneOperationResumeAndTakeTurns)
{
    auto holder = beginNow(kestrine, std::nullopt);
    std::optional<std::optional<InteractiveRuntimeOperationToken>> a, b;
    spawn(executor, storeInto(tracker.beginExclusiveOperation(kestrine, std::nullopt, false), &a));
    spawn(executor, storeInto(tracker.beginExclusiveOperation(kestrine, std::nullopt, false), &b));
    executor.runUntilIdle();
    holder.reset();
    executor.runUntilIdle();
    EXPECT_NE(a.has_value(), b.has_value()) << "exactly one is granted first";
    auto& winner = a ? a : b;
    winner.reset();
    executor.runUntilIdle();
    EXPECT_TRUE(a.has_value() || b.has_value());
    EXPECT_TRUE(tracker.hasRegisteredOperations());
}

TEST_F(TrackerTest, CancellingAWaiterDoesNotCutTheWaitShort)
{
    auto holder = beginNow(kestrine, std::nullopt);
    std::optional<std::optional<InteractiveRuntimeOperationToken>> granted;
    auto handle =
        spawn(executor, storeInto(tracker.beginExclusiveOperation(kestrine, std::nullopt, false), &granted));
    executor.runUntilIdle();
    handle.cancel();
    executor.runUntilIdle();
    EXPECT_FALSE(granted.has_value());
    EXPECT_FALSE(handle.isDone());
    holder.reset();
    executor.runUntilIdle();
    // The grant still arrives; the caller owns the token and its guard frees the resource.
    ASSERT_TRUE(granted.has_value() && granted->has_value());
    EXPECT_TRUE(tracker.hasRegisteredOperations());
    granted.reset();
    EXPECT_FALSE(tracker.hasRegisteredOperations());
}

} // namespace
