// What each of the cache's forgetting writes leaves of an item that has every record, and which items a
// set of deleted entries reaches.

#include "Vevozozu/replay-cache/PlaylistAudioCacheItems.h"

#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <string_view>

namespace vz::test {
namespace {

QUuid uuid(int n)
{
    return QUuid(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

struct Left {
    bool targets = false;
    bool ownEntry = false;
    bool settings = false;
    double speed = 1.0;
};

TEST(PlaylistAudioCacheItems, EachForgettingWriteLeavesWhatItDoesNotName)
{
    struct Case {
        const char* name;
        std::function<void(PlaylistAudioCacheItems&, const QUuid&)> write;
        Left left;
    };
    const Case cases[] = {
        {"targets alone",
         [](auto& c, const QUuid& id) { c.forgetWriteTargets(id); },
         {false, true, true, 1.5}},
        {"empty targets",
         [](auto& c, const QUuid& id) { c.setWriteTargets(id, {}); },
         {false, true, true, 1.5}},
        {"writes", [](auto& c, const QUuid& id) { c.forgetWrites(id); }, {false, false, true, 1.5}},
        {"own-entry writers",
         [](auto& c, const QUuid& id) { c.forgetOwnEntryWriters({id}); },
         {true, false, true, 1.5}},
        {"replay settings",
         [](auto& c, const QUuid& id) { c.forgetOriginalReplaySettings(id); },
         {true, true, false, 1.5}},
        // A whole set's own-entry writes are forgotten apart from the item's other records.
        {"the item", [](auto& c, const QUuid& id) { c.forgetItem(id); }, {false, true, false, 1.0}},
        // The durations the Playlist shows are still measured at the speeds after a clear of the cache.
        {"all writes", [](auto& c, const QUuid&) { c.forgetAllWrites(); }, {false, false, false, 1.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaylistAudioCacheItems items;
        const QUuid id = uuid(1), other = uuid(2);
        for (const QUuid& each : {id, other}) {
            items.planWrites(each, {{0, {uuid(9), 0, QUrl()}}});
            items.setOriginalReplaySettings(each, {});
            items.setSpeedMultiplier(each, 1.5);
        }
        c.write(items, id);
        EXPECT_EQ(items.hasWriteTargets(id), c.left.targets);
        EXPECT_EQ(items.writesUnderOwnEntry(id), c.left.ownEntry);
        EXPECT_EQ(items.originalReplaySettings(id).has_value(), c.left.settings);
        EXPECT_EQ(items.speedMultiplier(id), c.left.speed);
        if (std::string_view(c.name) != "all writes") {
            EXPECT_TRUE(items.hasWriteTargets(other) && items.writesUnderOwnEntry(other));
            EXPECT_TRUE(items.originalReplaySettings(other));
        }
    }
}

TEST(PlaylistAudioCacheItems, TheWritersOfDeletedEntriesAreThoseWithATargetInOne)
{
    PlaylistAudioCacheItems items;
    items.setWriteTargets(uuid(1), {{0, {uuid(11), 0, QUrl()}}, {1, {uuid(12), 0, QUrl()}}});
    items.setWriteTargets(uuid(2), {{0, {uuid(13), 0, QUrl()}}});
    items.writeUnderOwnEntry(uuid(3)); // writes under its own entry, with no target
    EXPECT_EQ(items.itemsWritingInto({uuid(12), uuid(3)}), QSet<QUuid>{uuid(1)});
    EXPECT_EQ(items.itemsWritingInto({uuid(11), uuid(13)}), (QSet<QUuid>{uuid(1), uuid(2)}));
    EXPECT_TRUE(items.itemsWritingInto({}).isEmpty());
    EXPECT_FALSE(items.hasWriteTargets(uuid(3)));
    EXPECT_TRUE(items.hasWriteTargets());
}

} // namespace
} // namespace vz::test
