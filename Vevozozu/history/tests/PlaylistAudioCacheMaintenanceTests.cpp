#include "CacheTestSupport.h"

#include "Vevozozu/history/PlaylistAudioCacheMaintenance.h"

namespace vz {
namespace {

using test::parseUuidOrDie;

class FixedDiskSpace final : public PlaylistAudioDiskSpaceProviding {
public:
    std::optional<qint64> available;
    mutable int queries = 0;
    std::optional<qint64> availableCapacity(const QUrl&) const override
    {
        ++queries;
        return available;
    }
};

constexpr qint64 GB = 1'000'000'000;

class PlaylistAudioCacheMaintenanceTest : public test::CacheTest {
protected:
    void SetUp() override
    {
        CacheTest::SetUp();
        disk = std::make_shared<FixedDiskSpace>();
        disk->available = 100 * GB;
        maintenance = std::make_unique<PlaylistAudioCacheMaintenance>(store, disk);
    }

    // Entries named by their UUID's first digit, with sizes and modification ages in seconds.
    static PlaylistAudioCacheStorageEntry stored(const char* uuid, qint64 bytes, std::optional<qint64> age)
    {
        return {parseUuidOrDie(uuid), bytes, age ? std::optional(test::fixedTime(*age)) : std::nullopt};
    }
    void stamp(const char* uuid, qint64 age, bool keep = false)
    {
        std::lock_guard guard(store->metadataLock());
        auto index = *store->loadMetadataIndex();
        index.insert(parseUuidOrDie(uuid), {parseUuidOrDie(uuid), test::fixedTime(age), keep});
        ASSERT_TRUE(store->saveMetadataIndex(index));
    }
    QList<QUuid> order(const PlaylistAudioCacheStorageSnapshot& storage, const QSet<QUuid>& protectedIDs = {})
    {
        std::lock_guard guard(store->metadataLock());
        QList<QUuid> ids;
        for (const auto& c :
             PlaylistAudioCacheMaintenance::trimOrder(storage, *store->loadMetadataIndex(), protectedIDs))
            ids.append(c.historyEntryID);
        return ids;
    }

    std::shared_ptr<FixedDiskSpace> disk;
    std::unique_ptr<PlaylistAudioCacheMaintenance> maintenance;
};

const char* const A = "A0000000-0000-0000-0000-000000000000";
const char* const B = "B0000000-0000-0000-0000-000000000000";
const char* const C = "C0000000-0000-0000-0000-000000000000";
const char* const D = "D0000000-0000-0000-0000-000000000000";
const char* const Z = "00000000-0000-0000-0000-00000000000F"; // sorts before every letter

TEST_F(PlaylistAudioCacheMaintenanceTest, TrimOrder)
{
    // D was used last long ago, so its access stamp makes it the oldest though its files are new.
    stamp(D, 1);
    stamp(C, 500, /*keep=*/true);
    const PlaylistAudioCacheStorageSnapshot storage{{
        stored(Z, 10, 50),                    // same age and size as A: the smaller UUID text goes first
        stored(A, 10, 50), stored(B, 99, 50), // same age, larger: before both
        stored(C, 1, std::nullopt),           // pinned
        stored(D, 5, 900),
        stored("E0000000-0000-0000-0000-000000000000", 1, std::nullopt), // no date: the distant past
    }};
    EXPECT_EQ(order(storage),
              (QList<QUuid>{parseUuidOrDie("E0000000-0000-0000-0000-000000000000"), parseUuidOrDie(D),
                            parseUuidOrDie(B), parseUuidOrDie(Z), parseUuidOrDie(A)}));
    EXPECT_EQ(order(storage, {parseUuidOrDie(D), parseUuidOrDie(B)}).size(), 3);
}

TEST_F(PlaylistAudioCacheMaintenanceTest, SizePhaseByPolicy)
{
    const PlaylistAudioCacheStorageSnapshot storage{
        {stored(A, 1 * GB, 1), stored(B, 1 * GB, 2), stored(C, 1 * GB, 3)}};
    for (const char* id : {A, B, C})
        writeAudio(chunkFile(parseUuidOrDie(id), 0), 10);
    const struct {
        const char* what;
        PlaylistAudioCachePolicy policy;
        QSet<QUuid> protectedIDs;
        QSet<QUuid> deleted;
        qint64 used;
        std::optional<qint64> limit;
        bool allowed;
    } cases[] = {
        {"five: fits", PlaylistAudioCachePolicy::fiveGigabytes, {}, {}, 3 * GB, 5 * GB, true},
        {"two: oldest first",
         PlaylistAudioCachePolicy::twoGigabytes,
         {},
         {parseUuidOrDie(A)},
         2 * GB,
         2 * GB,
         true},
        {"two: protected stay",
         PlaylistAudioCachePolicy::twoGigabytes,
         {parseUuidOrDie(A)},
         {parseUuidOrDie(B)},
         2 * GB,
         2 * GB,
         true},
        {"smart, plenty free", PlaylistAudioCachePolicy::smart, {}, {}, 3 * GB, std::nullopt, true},
        {"disabled: all unprotected",
         PlaylistAudioCachePolicy::disabled,
         {parseUuidOrDie(C)},
         {parseUuidOrDie(A), parseUuidOrDie(B)},
         1 * GB,
         0,
         false},
        {"all protected",
         PlaylistAudioCachePolicy::twoGigabytes,
         {parseUuidOrDie(A), parseUuidOrDie(B), parseUuidOrDie(C)},
         {},
         3 * GB,
         2 * GB,
         true},
    };
    for (const auto& c : cases) {
        const auto result = maintenance->trim(c.policy, c.protectedIDs, storage);
        ASSERT_TRUE(result) << c.what;
        EXPECT_EQ(result->deletedEntryIDs, c.deleted) << c.what;
        EXPECT_EQ(result->usedBytes, c.used) << c.what;
        EXPECT_EQ(result->configuredLimitBytes, c.limit) << c.what;
        EXPECT_EQ(result->persistentCachingAllowed, c.allowed) << c.what;
        EXPECT_FALSE(result->lowDiskProtectionActive) << c.what;
        EXPECT_EQ(result->availableBytes, 100 * GB + (3 * GB - c.used)) << c.what;
        for (const auto& id : c.deleted)
            EXPECT_FALSE(QFileInfo::exists(entryFolder(id))) << c.what;
        for (const char* id : {A, B, C})
            writeAudio(chunkFile(parseUuidOrDie(id), 0), 10);
    }
    // A total exactly at the limit deletes nothing.
    const PlaylistAudioCacheStorageSnapshot exact{{stored(A, 1 * GB, 1), stored(B, 1 * GB, 2)}};
    EXPECT_TRUE(
        maintenance->trim(PlaylistAudioCachePolicy::twoGigabytes, {}, exact)->deletedEntryIDs.isEmpty());
}

TEST_F(PlaylistAudioCacheMaintenanceTest, LowDiskPhase)
{
    // Five entries of 1 GB each.
    QList<PlaylistAudioCacheStorageEntry> entries;
    for (int i = 0; i < 5; ++i)
        entries.append({QUuid::createUuid(), 1 * GB, test::fixedTime(i)});
    const PlaylistAudioCacheStorageSnapshot storage{entries};
    const struct {
        const char* what;
        std::optional<qint64> available;
        int deleted;
        bool lowDisk;
    } cases[] = {
        {"no capacity reported", std::nullopt, 0, false},
        {"one byte over the threshold", 10 * GB + 1, 0, false},
        {"exactly the threshold", 10 * GB, 3, false}, // 10 → 11 → 12 (still ≤ 12: one more) → 13
        {"one byte under the margin", 12 * GB - 1, 0, false},  // above the threshold: no phase
        {"far below", 8 * GB, 5, false},                       // 8 → 13 once all five are gone
        {"nothing left to free", 1 * GB, 5, true},             // 1 → 6: still low
        {"stops just above the margin", 9 * GB + 1, 3, false}, // 9+1 → 10+1 → 11+1 → 12+1: stops
    };
    for (const auto& c : cases) {
        disk->available = c.available;
        const auto result = maintenance->trim(PlaylistAudioCachePolicy::smart, {}, storage);
        ASSERT_TRUE(result) << c.what;
        EXPECT_EQ(result->deletedEntryIDs.size(), c.deleted) << c.what;
        EXPECT_EQ(result->lowDiskProtectionActive, c.lowDisk) << c.what;
        EXPECT_EQ(result->persistentCachingAllowed, !c.lowDisk) << c.what;
        if (c.available)
            EXPECT_EQ(result->availableBytes, *c.available + c.deleted * GB) << c.what;
    }
    // Deletion goes on at exactly 12 GB and stops at 12 GB + 1.
    disk->available = 10 * GB;
    const PlaylistAudioCacheStorageSnapshot uneven{{stored(A, 2 * GB, 1), stored(B, 1, 2), stored(C, 1, 3)}};
    EXPECT_EQ(maintenance->trim(PlaylistAudioCachePolicy::smart, {}, uneven)->deletedEntryIDs,
              (QSet<QUuid>{parseUuidOrDie(A), parseUuidOrDie(B)}));

    // The decision alone deletes nothing and follows the same threshold.
    const struct {
        std::optional<qint64> available;
        PlaylistAudioCachePolicy policy;
        PlaylistAudioCachePersistenceDecision decision;
    } decisions[] = {
        {10 * GB, PlaylistAudioCachePolicy::smart, {10 * GB, true, false}},
        {10 * GB + 1, PlaylistAudioCachePolicy::smart, {10 * GB + 1, false, true}},
        {std::nullopt, PlaylistAudioCachePolicy::twoGigabytes, {std::nullopt, false, true}},
        {50 * GB, PlaylistAudioCachePolicy::disabled, {50 * GB, false, false}},
    };
    for (const auto& d : decisions) {
        disk->available = d.available;
        EXPECT_EQ(maintenance->persistenceDecision(d.policy), d.decision);
    }
}

TEST_F(PlaylistAudioCacheMaintenanceTest, FailuresStopTheRun)
{
    const PlaylistAudioCacheStorageSnapshot storage{
        {stored(A, 2 * GB, 1), stored(B, 2 * GB, 2), stored(C, 2 * GB, 3)}};
    for (const char* id : {A, B, C})
        writeAudio(chunkFile(parseUuidOrDie(id), 0), 10);

    // An index that does not read: nothing is deleted.
    writeText(store->metadataIndexURL().toLocalFile(), "[{\"historyEntryID\": ");
    EXPECT_FALSE(maintenance->trim(PlaylistAudioCachePolicy::disabled, {}, storage));
    for (const char* id : {A, B, C})
        EXPECT_TRUE(QFileInfo::exists(entryFolder(parseUuidOrDie(id))));
    QFile::remove(store->metadataIndexURL().toLocalFile());

    // A deletion that fails ends the run; the one before stays deleted.
    files->failRemovalsUnder = entryFolder(parseUuidOrDie(B));
    const auto result = maintenance->trim(PlaylistAudioCachePolicy::disabled, {}, storage);
    ASSERT_FALSE(result);
    EXPECT_FALSE(QFileInfo::exists(entryFolder(parseUuidOrDie(A))));
    EXPECT_TRUE(QFileInfo::exists(entryFolder(parseUuidOrDie(B))));
    EXPECT_TRUE(QFileInfo::exists(entryFolder(parseUuidOrDie(C))));
    EXPECT_EQ(disk->queries, 1); // free space is measured once a run
}

TEST(SystemPlaylistAudioDiskSpaceProvider, AnswersForAFolderNotMadeYet)
{
    QTemporaryDir temp;
    SystemPlaylistAudioDiskSpaceProvider provider;
    const auto existing = provider.availableCapacity(QUrl::fromLocalFile(temp.path()));
    ASSERT_TRUE(existing.has_value());
    EXPECT_GT(*existing, 0);
    EXPECT_TRUE(provider.availableCapacity(QUrl::fromLocalFile(temp.path() + QStringLiteral("/not/yet")))
                    .has_value());
}

} // namespace
} // namespace vz
