// The replay-audio cache's protection, trimming and allowance, and what it forgets of an item whose audio
// goes, over the in-memory cache store.

#include "Vevozozu/app-state/groups/BackgroundPreparation.h"
#include "Vevozozu/app-state/groups/ReplayCache.h"
#include "Vevozozu/app-state/groups/TextInspection.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/app-state/tests/AppStateFixture.h"
#include "Vevozozu/replay-cache/PlaylistAudioCacheCoordinator.h"
#include "Vevozozu/replay-cache/tests/FakePlaylistAudioCache.h"
#include "Vevozozu/replay-cache/tests/FixedDiskSpace.h"

#include <QUrl>
#include <chrono>
#include <thread>

namespace vz::test {
namespace {

// Builds an AppState over the in-memory store and the fixed disk, then a coordinator over that
// state's services. Tests set up conditions through cache, disk and app(), act on coordinator, and
// move time with the executor.
class PlaylistAudioCacheCoordinatorTest : public AppStateTest {
protected:
    AppState& app() { return *m_app; }

    // The cache and the disk must be declared before m_app, whose initializer calls makeState and
    // reads both.
    std::shared_ptr<FakePlaylistAudioCache> cache = std::make_shared<FakePlaylistAudioCache>();
    std::shared_ptr<FixedDiskSpace> disk = std::make_shared<FixedDiskSpace>();

private:
    std::unique_ptr<AppState> makeState()
    {
        AppStateEnvironment env = environment();
        // The same fake serves as the store and as the maintenance's cache, so deletions and scans
        // are recorded in one place.
        env.services.playlistAudioCacheStore = cache;
        env.services.playlistAudioCacheMaintenance =
            std::make_shared<PlaylistAudioCacheMaintenance>(cache, disk);
        return std::make_unique<AppState>(std::move(env));
    }
    // Members are destroyed in reverse order, so the coordinator, which refers to this state, goes
    // first.
    std::unique_ptr<AppState> m_app = makeState();

protected:
    // Takes its services from the finished state, and therefore has to come after m_app.
    PlaylistAudioCacheCoordinator coordinator{{*m_app, m_app->services().playlistAudioCacheStore,
                                               m_app->services().playlistAudioCacheMaintenance,
                                               m_app->services().playlistAudioCachePresentationStore}};
};

// Ten releases for ten different items, IDs 50 to 59, must share one scheduled scan instead of
// queueing one each.
TEST_F(PlaylistAudioCacheCoordinatorTest, aBurstOfReleasesScansTheCacheOnce)
{
    for (int i = 0; i < 10; ++i)
        coordinator.releasePlaylistAudioCacheWriteTargets(uuid(50 + i));
    executor.advance(0.3);
    // Advancing the timers only starts the scan. It runs off the loop, so its end has to be waited
    // for.
    ASSERT_TRUE(executor.runUntil([&] { return !coordinator.isMaintenanceScheduled(); }));
    EXPECT_EQ(cache->scans.load(), 1);
    // The cache counts scans that ran and the coordinator those it scheduled; checking both rules
    // out extra scans that were scheduled but never reached the cache.
    EXPECT_EQ(coordinator.scheduledScans, 1);
}

// Each case acts while a scan is held open. Anything that makes that scan's result out of date
// must lead to exactly one further run.
TEST_F(PlaylistAudioCacheCoordinatorTest, aRequestOrAChangeOfTheCacheDuringAScanRunsTheTrimAgain)
{
    struct Case {
        const char* name;
        std::function<void(PlaylistAudioCacheCoordinator&)> duringScan;
        int scans;
    };
    // The last number is the total of scans expected. Two requests during one scan still give 2,
    // not 3, because they share the repeat run.
    const Case cases[] = {
        {"nothing", [](PlaylistAudioCacheCoordinator&) {}, 1},
        {"two requests",
         [](PlaylistAudioCacheCoordinator& c) { c.requestMaintenance(), c.requestMaintenance(); }, 2},
        {"a change of the cache", [](PlaylistAudioCacheCoordinator& c) { c.invalidateMaintenanceScan(); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's cache and coordinator serve all the cases, so the count starts again from
        // zero for each.
        cache->scans = 0;
        // Held before the request, so the scan cannot finish before duringScan has acted.
        cache->holdsScans = true;
        coordinator.requestMaintenance();
        executor.advance(0.3);
        // Real time bounds this wait because the scan starts on another thread, which the
        // executor's clock does not drive. On giving up, the assertion after the loop fails
        // instead of the test hanging.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (cache->scans.load() == 0 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        ASSERT_EQ(cache->scans.load(), 1);
        c.duringScan(coordinator);
        // With the scan still held, a request must not have armed a timer; the repeat is scheduled
        // only when the running scan ends.
        ASSERT_EQ(executor.pendingTimers(), 0u);
        cache->holdsScans = false;
        // The first run has ended, or has scheduled the next one.
        ASSERT_TRUE(executor.runUntil(
            [&] { return !coordinator.isMaintenanceScheduled() || executor.pendingTimers() > 0; }));
        // Lets the repeat run start where one was scheduled. In the first case no timer is waiting
        // and the count stays at 1.
        executor.advance(0.3);
        ASSERT_TRUE(executor.runUntil([&] { return !coordinator.isMaintenanceScheduled(); }));
        EXPECT_EQ(cache->scans.load(), c.scans);
    }
}

// A look-ahead that prepares one item, reached through the state while it exists.
class PreparingLookahead final : public QueueLookaheadWork {
public:
    PreparingLookahead(AppState& state, const QUuid& itemID) : m_state(state), m_itemID(itemID)
    {
        // The state keeps a plain pointer to this object, so the destructor has to take it back
        // before the object goes.
        state.backgroundPreparation().setQueueLookahead(this);
    }
    ~PreparingLookahead() override { m_state.backgroundPreparation().setQueueLookahead(nullptr); }
    // An empty handle: the test needs only the item's ID, not running work.
    TaskHandle<> lookaheadTask() const override { return {}; }
    std::optional<QUuid> lookaheadItemID() const override { return m_itemID; }

private:
    AppState& m_state;
    QUuid m_itemID;
};

// Covers each source of protection with its own ID, so a missing source shows up as a missing
// entry.
TEST_F(PlaylistAudioCacheCoordinatorTest, theProtectedEntriesAreThePlannedOnesAndThoseOfThePlayingAndNextItem)
{
    EXPECT_TRUE(coordinator.protectedPlaylistAudioCacheEntryIDs().isEmpty());
    app().timeline().setCurrentPlaybackItemID(uuid(60));
    const PreparingLookahead lookahead(app(), uuid(61));
    // Item 61 writes chunk 0 into entry 62, so 62 is expected in the set and 61 is not. Item 60
    // has no targets and is expected under its own ID, while 63 comes from the reservation.
    coordinator.items().setWriteTargets(uuid(61), {{0, {uuid(62), 0, QUrl()}}});
    coordinator.reservePlaylistAudioCacheEntries(uuid(63));
    EXPECT_EQ(coordinator.protectedPlaylistAudioCacheEntryIDs(), (QSet<QUuid>{uuid(60), uuid(62), uuid(63)}));
}

// One row of the allowance table; a freeBytes of nullopt means that the free space could not be
// found out.
struct AllowanceCase {
    std::string name;
    PlaylistAudioCachePolicy policy;
    std::optional<qint64> freeBytes;
    bool allowed;
    bool lowDisk;
};

class Allowance : public PlaylistAudioCacheCoordinatorTest,
                  public ::testing::WithParamInterface<AllowanceCase> {};

TEST_P(Allowance, followsThePolicyAndTheFreeSpace)
{
    // Both the disk and the policy are set before the refresh, which makes the decision from them.
    disk->bytes = GetParam().freeBytes;
    app().replayCache().setPlaylistAudioCachePolicy(GetParam().policy);
    const auto decision = coordinator.refreshPlaylistAudioCachePersistenceAllowance();
    EXPECT_EQ(decision.persistentCachingAllowed, GetParam().allowed);
    EXPECT_EQ(decision.lowDiskProtectionActive, GetParam().lowDisk);
    EXPECT_EQ(app().replayCache().playlistAudioCacheStatus().configuredLimitBytes,
              sizeLimitBytes(GetParam().policy));
}

// The threshold itself counts as low: 10'000'000'000 free bytes refuse caching, one byte more
// allows it. A disabled policy refuses without reporting low disk, and unknown free space does not
// stand in the way.
INSTANTIATE_TEST_SUITE_P(
    Cases, Allowance,
    ::testing::Values(
        AllowanceCase{"disabled", PlaylistAudioCachePolicy::disabled, 50'000'000'000, false, false},
        AllowanceCase{"smartWithRoom", PlaylistAudioCachePolicy::smart, 10'000'000'001, true, false},
        AllowanceCase{"atTheThreshold", PlaylistAudioCachePolicy::twoGigabytes, 10'000'000'000, false, true},
        AllowanceCase{"unknownFreeSpace", PlaylistAudioCachePolicy::fiveGigabytes, std::nullopt, true,
                      false}),
    caseName);

// Two items write into the same entry 71, and only item 70 is discarded. This separates what is
// forgotten for the item from what belongs to the entry.
TEST_F(PlaylistAudioCacheCoordinatorTest, discardingAnItemsAudioWhileCachingIsDisabledForgetsItsPlans)
{
    const QUuid itemID = uuid(70);
    const QUuid entryID = uuid(71);
    const QUuid other = uuid(72);
    for (const QUuid& id : {itemID, other}) {
        coordinator.items().planWrites(id, {{0, {entryID, 0, QUrl()}}});
        coordinator.items().setSpeedMultiplier(id, 1.5);
        coordinator.setPlaylistAudioCacheWriteGate(
            id, std::make_shared<PlaylistAudioCacheWriteGate>(QHash<qint64, QUrl>{}, true));
        app().textInspection().setActiveChunkIDMap(id, TextInspectionChunkIDMap{{0, {entryID, 0}}});
    }
    // The plans are all made before the policy becomes disabled, so the discard meets an item that
    // still has them.
    coordinator.planPlaylistAudioCacheWrite(itemID);
    app().replayCache().setPlaylistAudioCachePolicy(PlaylistAudioCachePolicy::disabled);

    coordinator.discardDisabledPlaylistAudioCache(itemID);

    // One deletion is expected, naming entry 71 from the write targets and not the item's own ID
    // 70.
    ASSERT_EQ(cache->removed.size(), 1);
    EXPECT_EQ(cache->removed.front(), QSet<QUuid>{entryID});
    EXPECT_FALSE(coordinator.items().hasWriteTargets(itemID));
    // 1.0 is what an item without a record reads as, so the stored 1.5 is gone.
    EXPECT_EQ(coordinator.items().speedMultiplier(itemID), 1.0);
    EXPECT_FALSE(coordinator.hasPlaylistAudioCacheWriteGate(itemID));
    EXPECT_FALSE(app().textInspection().activeChunkIDMaps().contains(itemID));
    EXPECT_FALSE(coordinator.protectedPlaylistAudioCacheEntryIDs().contains(itemID));
    // Another item writing into the same entry keeps its plans.
    EXPECT_TRUE(coordinator.items().hasWriteTargets(other));
    EXPECT_TRUE(coordinator.hasPlaylistAudioCacheWriteGate(other));
    EXPECT_TRUE(app().textInspection().activeChunkIDMaps().contains(other));
}

} // namespace
} // namespace vz::test
