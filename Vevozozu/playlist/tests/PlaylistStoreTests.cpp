// What both Playlist stores promise, run against each of them.

#include "Vevozozu/playlist/InMemoryPlaylistStore.h"
#include "Vevozozu/playlist/SQLitePlaylistStore.h"
#include "Vevozozu/playlist/detail/PlaylistStoreRules.h"
#include "Vevozozu/playlist/tests/PlaylistFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

using namespace vz;
using namespace vz::test;

namespace {

using Kind = PlaylistStoreError::Kind;

struct StoreFactory {
    const char* name;
    std::function<std::unique_ptr<PlaylistStoring>(const QString& folder)> make;
};

const StoreFactory factories[] = {
    {"InMemory", [](const QString&) { return std::make_unique<InMemoryPlaylistStore>(); }},
    {"SQLite",
     [](const QString& folder) {
         return std::make_unique<SQLitePlaylistStore>(
             QUrl::fromLocalFile(folder + QStringLiteral("/playlist.sqlite")));
     }},
};

void PrintTo(const StoreFactory& factory, std::ostream* out)
{
    *out << factory.name;
}

class PlaylistStoreContract : public testing::TestWithParam<StoreFactory> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        store = GetParam().make(m_folder.path());
    }

    // Items A, B, C, ... stored at orders 0, 1, 2, ...
    QList<PlaylistItem> fill(int count, int segments = 1)
    {
        QList<PlaylistItem> items;
        for (int i = 0; i < count; ++i) {
            items.append(item(QUuid::createUuid(), i, segments, QString(QChar(u'A' + i))));
            EXPECT_TRUE(store->appendItem(items.back()).ok());
        }
        return items;
    }

    PlaylistSnapshot snapshot() { return store->loadSnapshot().value(); }

    // The returned snapshot is what is stored, orders run 0..n-1, and the ids are the expected ones.
    void expectStored(const Result<PlaylistSnapshot, PlaylistStoreError>& result,
                      const QList<QUuid>& expectedIDs)
    {
        ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
        EXPECT_EQ(ids(result->items), expectedIDs);
        QList<qint64> expectedOrders;
        for (qsizetype i = 0; i < expectedIDs.size(); ++i)
            expectedOrders.append(i);
        EXPECT_EQ(orders(result->items), expectedOrders);
        EXPECT_EQ(snapshot(), *result);
    }

    QTemporaryDir m_folder;
    std::unique_ptr<PlaylistStoring> store;
};

} // namespace

// An append goes after the last stored item whatever order its caller counted: a caller whose count is
// off (a failed load, rows it never saw) can neither collide with a stored order nor jump the queue.
TEST_P(PlaylistStoreContract, EmptyStoreAndAppendsGoLast)
{
    EXPECT_EQ(snapshot(), PlaylistSnapshot{});
    const auto a = item(QUuid::createUuid(), 2), b = item(QUuid::createUuid(), 0),
               c = item(QUuid::createUuid(), 0);
    for (const auto& i : {a, b, c})
        ASSERT_TRUE(store->appendItem(i).ok());
    EXPECT_EQ(snapshot().items, (QList<PlaylistItem>{a.withOrder(0), b.withOrder(1), c.withOrder(2)}));
    ASSERT_TRUE(store->removeItems({a.id()}, std::nullopt).ok());
    const auto d = item(QUuid::createUuid(), 0);
    ASSERT_TRUE(store->appendItem(d).ok());
    EXPECT_EQ(ids(snapshot().items), (QList<QUuid>{b.id(), c.id(), d.id()}));
    EXPECT_EQ(orders(snapshot().items), (QList<qint64>{0, 1, 2}));
}

TEST_P(PlaylistStoreContract, SegmentsAndDurations)
{
    const auto items = fill(2);
    const auto added = segment(1, QStringLiteral("Second part."));
    ASSERT_TRUE(store->appendSegment(added, items[0].id()).ok());
    EXPECT_EQ(store->appendSegment(segment(5, QStringLiteral("x")), QUuid::createUuid()).error().kind,
              Kind::itemNotFound);

    for (double seconds : {12.5, 12.0, 0.0}) {
        ASSERT_TRUE(store->updateEstimatedDuration(added.id, seconds).ok());
        EXPECT_EQ(snapshot().items[0].segments()[1].estimatedDurationSeconds, seconds);
    }
    EXPECT_EQ(store->updateEstimatedDuration(QUuid::createUuid(), 3).error().kind, Kind::itemNotFound);
    EXPECT_EQ(snapshot().items,
              (QList<PlaylistItem>{items[0].appending(added).updatingSegment(added.id, 0), items[1]}));
}

// The reorder and restore rules, each case on a store holding A, B, C (or A, C for restorations).
TEST_P(PlaylistStoreContract, ReorderAndRestoreRules)
{
    enum class Op { reorder, restore };
    struct Case {
        const char* name;
        Op op;
        QString stored;    // letters of the stored items
        QString restoring; // letters of the items put back (by id, rebuilt from the full alphabet)
        QString order;     // letters of the id list; 'X' names no item
        std::optional<Kind> error;
        QString expected;
    } cases[] = {
        {"reorder", Op::reorder, "ABC", "", "CAB", {}, "CAB"},
        {"reorder unchanged", Op::reorder, "ABC", "", "ABC", {}, "ABC"},
        {"last to top", Op::reorder, "ABCDEF", "", "FABCDE", {}, "FABCDE"},
        {"block moved back", Op::reorder, "ABCDEF", "", "ABEFCD", {}, "ABEFCD"},
        {"reversed", Op::reorder, "ABCDEF", "", "FEDCBA", {}, "FEDCBA"},
        {"reorder empty", Op::reorder, "", "", "", {}, ""},
        {"reorder short", Op::reorder, "ABC", "", "AB", Kind::invalidOrdering, ""},
        {"reorder long", Op::reorder, "ABC", "", "ABCC", Kind::invalidOrdering, ""},
        {"reorder repeat", Op::reorder, "ABC", "", "ABB", Kind::invalidOrdering, ""},
        {"reorder stranger", Op::reorder, "ABC", "", "ABX", Kind::invalidOrdering, ""},
        {"restore between", Op::restore, "AC", "B", "ABC", {}, "ABC"},
        {"restore first", Op::restore, "AC", "B", "B", {}, "BAC"},
        {"restore past stranger", Op::restore, "AC", "B", "XB", {}, "BAC"},
        {"restore into empty", Op::restore, "", "BA", "AB", {}, "AB"},
        {"restore existing", Op::restore, "AC", "A", "AC", Kind::itemAlreadyExists, ""},
        {"restore unplaced", Op::restore, "AC", "B", "AC", Kind::invalidRestoration, ""},
        {"restore twice", Op::restore, "AC", "BB", "ABC", Kind::invalidRestoration, ""},
        {"restore repeated order", Op::restore, "AC", "B", "ABBC", Kind::invalidRestoration, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        store = GetParam().make(folder.path());
        std::map<QChar, PlaylistItem> alphabet;
        for (char letter = 'A'; letter <= 'F'; ++letter)
            alphabet.emplace(QChar(letter), item(QUuid::createUuid(), 0, 2, QString(QChar(letter))));
        for (qsizetype i = 0; i < c.stored.size(); ++i)
            ASSERT_TRUE(store->appendItem(alphabet.at(c.stored[i]).withOrder(i)).ok());
        QList<PlaylistItem> restoring;
        for (QChar letter : c.restoring)
            restoring.append(alphabet.at(letter));
        QList<QUuid> order;
        for (QChar letter : c.order)
            order.append(letter == u'X' ? QUuid::createUuid() : alphabet.at(letter).id());
        QList<QUuid> expected;
        for (QChar letter : c.expected)
            expected.append(alphabet.at(letter).id());

        const auto before = snapshot();
        const auto result = c.op == Op::reorder ? store->reorderItems(order)
                                                : store->restoreItems(restoring, order, std::nullopt);
        if (c.error) {
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error().kind, *c.error);
            EXPECT_EQ(snapshot(), before);
        } else {
            expectStored(result, expected);
            for (const auto& i : result->items)
                EXPECT_EQ(i.segments(), alphabet.at(i.title()[0]).segments());
        }
    }
}

TEST_P(PlaylistStoreContract, RemovalRenumbersAndChecksTheCursor)
{
    const auto items = fill(5, 2);
    const auto kept = locationIn(items[2], 1);
    ASSERT_TRUE(store->saveLocation(locationIn(items[1])).ok());

    const auto result = store->removeItems({items[1].id(), items[3].id(), QUuid::createUuid()}, kept);
    expectStored(result, {items[0].id(), items[2].id(), items[4].id()});
    EXPECT_EQ(result->currentLocation, kept);

    // A cursor into a removed item is not kept, whatever was saved before.
    const auto gone = store->removeItems({items[0].id()}, locationIn(items[0]));
    expectStored(gone, {items[2].id(), items[4].id()});
    EXPECT_FALSE(gone->currentLocation);

    expectStored(store->removeItems({items[2].id(), items[4].id()}, std::nullopt), {});
    EXPECT_EQ(snapshot(), PlaylistSnapshot{});
}

TEST_P(PlaylistStoreContract, RestorationAndReorderKeepTheirCursors)
{
    const auto items = fill(3);
    ASSERT_TRUE(store->removeItems({items[1].id()}, std::nullopt).ok());
    const auto restored = store->restoreItems({items[1]}, ids(items), locationIn(items[1]));
    expectStored(restored, ids(items));
    EXPECT_EQ(restored->currentLocation, locationIn(items[1]));

    const auto reordered = store->reorderItems({items[2].id(), items[0].id(), items[1].id()});
    expectStored(reordered, {items[2].id(), items[0].id(), items[1].id()});
    EXPECT_EQ(reordered->currentLocation, locationIn(items[1]));

    // A restoration whose cursor names a segment of another item clears it.
    ASSERT_TRUE(store->removeItems({items[0].id()}, locationIn(items[1])).ok());
    auto foreign = locationIn(items[0]);
    foreign.segmentID = items[1].segments()[0].id;
    EXPECT_FALSE(store->restoreItems({items[0]}, ids(items), foreign)->currentLocation);
}

TEST_P(PlaylistStoreContract, SavingTheCursor)
{
    const auto items = fill(2);
    const auto location = locationIn(items[0]);
    ASSERT_TRUE(store->saveLocation(location).ok());
    EXPECT_EQ(snapshot().currentLocation, location);

    auto misplaced = locationIn(items[1]);
    misplaced.segmentID = items[0].segments()[0].id; // a segment of another item
    ASSERT_TRUE(store->saveLocation(misplaced).ok());
    auto unknown = location;
    unknown.itemID = QUuid::createUuid();
    ASSERT_TRUE(store->saveLocation(unknown).ok());
    EXPECT_EQ(snapshot().currentLocation, location);

    auto finished = location;
    finished.terminalCompletion = true;
    finished.approximateElapsedSeconds.reset();
    ASSERT_TRUE(store->saveLocation(finished).ok());
    EXPECT_EQ(snapshot().currentLocation, finished);

    ASSERT_TRUE(store->saveLocation(std::nullopt).ok());
    EXPECT_FALSE(snapshot().currentLocation);
}

// Text the stores must keep exactly: long, outside the BMP, right to left, with a NUL inside.
TEST_P(PlaylistStoreContract, KeepsAnyTextAndManySegments)
{
    const QString longTitle = QString(100 * 1024, QChar(u'\u05D0'));
    QList<PlaylistSegment> segments;
    for (int i = 0; i < 10'000; ++i)
        segments.append(
            segment(i, QStringLiteral("Segment %1 \U0001F468\u200D\U0001F469\u200D\U0001F467 ").arg(i)));
    segments[0].fullText = QStringLiteral("نص عربي مع \u202Eعكس\u202C") + QChar(0) + QStringLiteral("end");
    segments[0].originalSourceText = QStringLiteral("\U0001F600 original");
    const auto big =
        *PlaylistItem::make(QUuid::createUuid(), 0, longTitle, ContentSource::selectedText,
                            ReadSourceContext{QStringLiteral("org.example.\u00E9diteur"),
                                              QStringLiteral("Éditeur \u202B"), QStringLiteral("\U0001F4D6")},
                            fixedTime(), segments);
    ASSERT_TRUE(store->appendItem(big).ok());
    const auto loaded = snapshot();
    ASSERT_EQ(loaded.items.size(), 1);
    EXPECT_EQ(loaded.items[0], big);
}

INSTANTIATE_TEST_SUITE_P(Stores, PlaylistStoreContract, testing::ValuesIn(factories),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InMemoryPlaylistStore, IgnoresASecondAppendOfAStoredItem)
{
    InMemoryPlaylistStore store;
    const auto a = item(QUuid::createUuid(), 0);
    ASSERT_TRUE(store.appendItem(a).ok());
    ASSERT_TRUE(store.appendItem(a.withOrder(4)).ok());
    EXPECT_EQ(store.loadSnapshot()->items, QList<PlaylistItem>{a});
}

TEST(PlaylistStoreRules, DuplicatedCurrentItemsCannotBeRestoredAround)
{
    const auto a = item(QUuid::createUuid(), 0), b = item(QUuid::createUuid(), 1);
    // Two current items sharing an id collapse when placed by id: the merge would lose one.
    EXPECT_EQ(restoredItems({a, a}, {b}, {a.id(), b.id()}).error().kind, Kind::invalidRestoration);
    EXPECT_EQ(orders(restoredItems({a, a}, {b}, {b.id()}).value()), (QList<qint64>{0, 1, 2}));
}
