// Loading the saved Playlist, the cursor and its debounced write, adding reads and stepping.

#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/playlist-app/tests/PlaylistAppFixture.h"
#include "platform/async/Threads.h"
#include "platform/core/tests/ReadOnlyFolder.h"

#include <QFile>

namespace vz::test {
namespace {

// Drives the Playlist operations through a scripted store and an executor whose clock the tests
// advance, then compares the Playlist in memory with the stored one and with the status texts. A
// test fills the store with seed or through store().inner(), awaits an operation with run or
// spawns several to overlap, and checks both sides afterwards. The inner store still answers while
// the scripted one is told to fail, so it shows what really reached the file. Failures, saved
// cursors and services have to be in place before the load, because a run loads once. The cursor
// changes in memory at once but reaches the store through a debounced write, which a flush brings
// forward and a stop cancels.
class PlaylistLoading : public PlaylistAppTest {};

TEST_F(PlaylistLoading, loadsOnceAndSelectsTheCursorsItemOrTheFirst)
{
    seed(3);
    EXPECT_EQ(memoryOrder(), (QList<QUuid>{item(0), item(1), item(2)}));
    // No cursor was saved, so the selection falls back to the first item. The load has also
    // announced idle reading once by now.
    EXPECT_EQ(playlist().selectedPlaylistItemID(), item(0));
    EXPECT_EQ(playlist().playlistItemID(segment(2)), item(2));
    EXPECT_EQ(emitted().idleReading.count(), 1);
    // A second call returns at once, so an item added to the store meanwhile is not loaded.
    ASSERT_TRUE(store().inner().removeItems({item(0)}, std::nullopt).ok());
    // Item 0 was taken from the inner store behind the operations' back. A load that read the
    // store again would leave two items in memory, so the count of three shows that the call did
    // nothing.
    run(ops().loadSavedPlaylist());
    EXPECT_EQ(playlist().playlistItems().size(), 3);
}

// One cause of a failed load with the two texts it leads to: the status carries the error's full
// message, the notice the shorter cause.
struct FailedLoadCase {
    std::string name;
    PlaylistStoreError failure;
    QString status;
    QString notice; // what the views show for the run
};

class FailedLoad : public PlaylistAppTest, public ::testing::WithParamInterface<FailedLoadCase> {};

// Whatever made the load fail, the run keeps its Playlist in memory with the reason in the status: new
// reads are kept, the file is left alone, and the load is not tried again.
TEST_P(FailedLoad, leavesAnInMemoryPlaylistForTheRun)
{
    // The file holds one item before the load fails. The empty Playlist below therefore means that
    // nothing was read, and the same item still stored at the end means that nothing was written.
    ASSERT_TRUE(store().inner().appendItem(playlistItem(item(0), {segment(0)})).ok());
    // The load alone is told to fail. A write sent to the scripted store would succeed and show up
    // in storedOrder(), which is how the test would notice one.
    store().failing = {ScriptedPlaylistStore::Op::load};
    store().failure = GetParam().failure;
    run(ops().loadSavedPlaylist());
    EXPECT_EQ(app().status().interactionStatus(), GetParam().status);
    EXPECT_EQ(playlist().playlistNotSavingNotice(), GetParam().notice);
    EXPECT_FALSE(playlist().isPlaylistDurable());
    EXPECT_TRUE(playlist().playlistItems().isEmpty());

    ReadNowPlaybackRequest request;
    request.id = uuid(7);
    EXPECT_TRUE(
        run(ops().addReadToPlaylist(request, QStringLiteral("Kept anyway"), std::nullopt, std::nullopt)));
    EXPECT_EQ(playlist().playlistItems().size(), 1);
    // After the failed load the operations work on a store of their own in memory. It holds the
    // new read alone, while the scripted store still holds item 0 alone, so ops().store() and
    // store() must not be taken for the same thing here.
    EXPECT_EQ(ops().store()->loadSnapshot().value().items.size(), 1);
    EXPECT_EQ(storedOrder(), QList<QUuid>{item(0)}) << "the file is not written";

    // With the failure lifted a second load could succeed and would bring item 0 in. The Playlist
    // still holds just the new read, so the failed attempt counts as the run's one load.
    store().failing.clear();
    run(ops().loadSavedPlaylist());
    EXPECT_EQ(memoryOrder(), QList<QUuid>{uuid(7)});
}

// The cases differ in where the notice takes its words from. An opening error has a separate short
// cause, which the notice uses while the status quotes the long message. The cursor error has a
// message only, so the notice adapts it: "The cursor is unreadable." loses its capital and full
// stop inside the brackets.
INSTANTIATE_TEST_SUITE_P(
    Causes, FailedLoad,
    ::testing::Values(
        FailedLoadCase{
            "aStatement", ScriptedPlaylistStore::error(),
            QStringLiteral("Could not load the saved Playlist: disk I/O error. New reads are kept in "
                           "memory until Vevozozu quits."),
            QStringLiteral("New reads are not being saved: the Playlist file could not be opened (disk I/O "
                           "error).")},
        FailedLoadCase{
            "theOpening",
            PlaylistStoreError::openFailed(
                QStringLiteral("Could not open the Playlist database: the file is damaged (database disk "
                               "image is malformed)."),
                QStringLiteral("the file is damaged")),
            QStringLiteral("Could not load the saved Playlist: Could not open the Playlist database: the "
                           "file is damaged (database disk image is malformed). New reads are kept in "
                           "memory until Vevozozu quits."),
            QStringLiteral("New reads are not being saved: the Playlist file could not be opened (the file "
                           "is damaged).")},
        FailedLoadCase{
            "theSavedCursor",
            {PlaylistStoreError::Kind::decodingFailed, QStringLiteral("The cursor is unreadable.")},
            QStringLiteral("Could not load the saved Playlist: The cursor is unreadable. New reads are "
                           "kept in memory until Vevozozu quits."),
            QStringLiteral("New reads are not being saved: the Playlist file could not be opened (the "
                           "cursor is unreadable).")}),
    [](const auto& info) { return info.param.name; });

// A cursor as the store holds it and as the load should hand it on; an empty loaded value means
// the cursor is dropped.
struct CursorCase {
    std::string name;
    PlaylistPlaybackLocation saved;
    std::optional<PlaylistPlaybackLocation> loaded;
};

class LoadedCursor : public PlaylistAppTest, public ::testing::WithParamInterface<CursorCase> {};

// Two items are stored and the cursor names the second, so that following the cursor (item 1) can
// be told from the fallback to the first item (item 0).
TEST_P(LoadedCursor, isCheckedAgainstItsSegment)
{
    // Segment text "Text 1 0 of the read." has 21 UTF-16 units.
    ASSERT_TRUE(store().inner().appendItem(playlistItem(item(0), {segment(0)})).ok());
    // The item is built by hand because the clamping case depends on the exact length of its text.
    const auto one =
        *PlaylistItem::make(item(1), 1, QStringLiteral("Read 1"), ContentSource::clipboard, std::nullopt,
                            QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC),
                            {{segment(1), 0, QStringLiteral("Text 1 0 of the read."), std::nullopt, 10}});
    ASSERT_TRUE(store().inner().appendItem(one).ok());
    // The location goes straight into the inner store, past the checks that recording one through
    // the operations would apply. Out-of-range numbers thus reach the load just as a file could
    // hold them.
    ASSERT_TRUE(store().inner().saveLocation(GetParam().saved).ok());
    run(ops().loadSavedPlaylist());
    EXPECT_EQ(playlist().currentPlaylistLocation(), GetParam().loaded);
    EXPECT_EQ(playlist().selectedPlaylistItemID(), GetParam().loaded ? item(1) : item(0));
}

// In the first case unit 500 comes down to 21, the end of the text, chunk -3 and -2.0 seconds come
// up to 0, and a completion of false is loaded as no value. In the last case segment 0 belongs to
// item 0 while the cursor names item 1: the load drops such a cursor and does not move it to the
// segment's real item.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadedCursor,
    ::testing::Values(CursorCase{"clampedToTheText",
                                 {item(1), segment(1), 500, -3, -2.0, false},
                                 PlaylistPlaybackLocation{item(1), segment(1), 21, 0, 0.0, std::nullopt}},
                      CursorCase{"keptAsItIs",
                                 {item(1), segment(1), 4, 7, 3.5, true},
                                 PlaylistPlaybackLocation{item(1), segment(1), 4, 7, 3.5, true}},
                      CursorCase{"aSegmentOfAnotherItemIsNoCursor",
                                 {item(1), segment(0), 0, 0, std::nullopt, std::nullopt},
                                 std::nullopt}),
    caseName);

TEST_F(PlaylistLoading, aBurstOfCursorChangesWritesOnlyTheLastHalfASecondAfterIt)
{
    seed(1, 3);
    store().savedLocations.clear();
    // The changes fall at 0, 0.1 and 0.2 seconds, and the loop ends at 0.3. Each change restarts
    // the half second, so the write is due at 0.7.
    for (int s = 0; s < 3; ++s) {
        ops().recordPlaylistLocation(segment(0, s), s, s, std::nullopt, false);
        executor.advance(0.1);
    }
    EXPECT_EQ(playlist().currentPlaylistLocation()->segmentID, segment(0, 2));
    // The clock now stands at 0.65 seconds. A debounce counted from the first change would have
    // written at 0.5, so the empty list shows that later changes push the write back.
    executor.advance(0.35);
    EXPECT_TRUE(store().savedLocations.isEmpty());
    // At 0.75 seconds the delay since the last change has passed. One write with segment 2 means
    // the two earlier positions were replaced and not queued up.
    executor.advance(0.1);
    executor.runUntilIdle();
    ASSERT_EQ(store().savedLocations.size(), 1);
    EXPECT_EQ(store().savedLocations.front()->segmentID, segment(0, 2));
    EXPECT_EQ(store().inner().loadSnapshot().value().currentLocation, playlist().currentPlaylistLocation());
}

// The count is taken in the same coroutine, right after the stop returns, so it shows what had
// been written at that moment. The pointers refer to the test's locals, which must live until the
// task is done.
Task<void> stopWritesThenCount(PlaylistOperations* ops, const ScriptedPlaylistStore* store, qsizetype* saved)
{
    co_await ops->stopPlaylistCursorWrites();
    *saved = store->savedLocations.size();
}

TEST_F(PlaylistLoading, stoppingTheCursorWritesWaitsForTheWriteUnderWayAndCancelsTheDebounce)
{
    seed(2);
    store().savedLocations.clear();
    ops().recordPlaylistLocation(segment(0), 1, 0, std::nullopt, false);
    // A value no count can have: if the stop did not finish, -1 would remain and the check for 1
    // would fail.
    qsizetype savedWhenStopped = -1;
    // The flush is spawned before the stop, so the stop finds a write under way. If it returned
    // without waiting for that write, the count could still be 0.
    spawn(executor, ops().flushPlaylistCursorPersistence());
    spawn(executor, stopWritesThenCount(&ops(), &store(), &savedWhenStopped));
    executor.runUntilIdle();
    EXPECT_EQ(savedWhenStopped, 1);

    // The second half has no write under way, just a scheduled one. The stop has to drop it, and
    // moving a full second on, past the half-second delay, shows that no write comes later: the
    // count stays at 1.
    ops().recordPlaylistLocation(segment(1), 2, 0, std::nullopt, false);
    EXPECT_TRUE(ops().hasScheduledPlaylistCursorWrite());
    run(ops().stopPlaylistCursorWrites());
    EXPECT_FALSE(ops().hasScheduledPlaylistCursorWrite());
    executor.advance(1.0);
    EXPECT_EQ(store().savedLocations.size(), 1);
}

TEST_F(PlaylistLoading, aFlushWritesAtOnceAndTheCancelledDebounceWritesNothing)
{
    seed(2);
    store().savedLocations.clear();
    // Recording applies the same limits as loading: unit -4 becomes 0 and an elapsed time that is
    // not a number becomes 0.0, while chunk 2 and the completion of true are kept. Recording also
    // moves the selection to the item that holds the segment.
    ops().recordPlaylistLocation(segment(1), -4, 2, std::nan(""), true);
    run(ops().flushPlaylistCursorPersistence());
    const PlaylistPlaybackLocation expected{item(1), segment(1), 0, 2, 0.0, true};
    EXPECT_EQ(store().savedLocations, (QList<std::optional<PlaylistPlaybackLocation>>{expected}));
    // The record had scheduled a write of its own. Once its time is past the count is still 1, so
    // the flush replaced that write and did not just add one.
    executor.advance(1.0);
    EXPECT_EQ(store().savedLocations.size(), 1);
    EXPECT_EQ(playlist().selectedPlaylistItemID(), item(1));
}

// On the stores' lane every store call leaves the loop thread (a commit waits for the disk): the load, the
// cursor's flush and a reorder, each awaited, reach the store and the file as they would on the loop.
TEST_F(PlaylistLoading, onTheStoresLaneTheCallsRunOffTheLoopThread)
{
    // The lane is handed over before the test first touches the store or the operations, so that
    // the services are built with it.
    configureServices = [](AppStateServices& services) {
        services.storeLane = std::make_shared<SerialLane>(QStringLiteral("test-stores"));
    };
    // The items go in through inner(), which the scripted store does not log. Its call list will
    // then hold the operations' calls alone, and the exact comparison below stays possible.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(store()
                        .inner()
                        .appendItem(*PlaylistItem::make(
                            item(i), i, QStringLiteral("Read %1").arg(i), ContentSource::clipboard,
                            std::nullopt, QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC),
                            {{segment(i), 0, QStringLiteral("Text."), std::nullopt, 10}}))
                        .ok());
    // The executor may be idle while the lane's thread is still working, so running it until idle
    // would not be enough. The loop goes on until the task itself is done.
    const auto runToEnd = [&](auto task) {
        auto handle = spawn(executor, std::move(task));
        EXPECT_TRUE(executor.runUntil([&] { return handle.isDone(); }));
    };
    runToEnd(ops().loadSavedPlaylist());
    ASSERT_EQ(playlist().playlistItems().size(), 3);
    ops().recordPlaylistLocation(segment(2), 3, 0, std::nullopt, false);
    runToEnd(ops().flushPlaylistCursorPersistence());
    runToEnd(ops().reorderPlaylist({item(2), item(0), item(1)}));

    QList<ScriptedPlaylistStore::Op> order;
    for (const auto& [op, thread] : store().calls) {
        order.append(op);
        EXPECT_NE(thread, std::this_thread::get_id());
    }
    using Op = ScriptedPlaylistStore::Op;
    // The whole list is compared, so an extra, repeated or reordered store call fails the test,
    // not just an absent one.
    EXPECT_EQ(order, (QList<Op>{Op::load, Op::saveLocation, Op::reorder}));
    const PlaylistSnapshot stored = store().inner().loadSnapshot().value();
    ASSERT_TRUE(stored.currentLocation);
    EXPECT_EQ(stored.currentLocation->segmentID, segment(2));
    EXPECT_EQ(stored.items.front().id(), item(2));
}

// The segment is looked up in the Playlist first. Where no item holds it, neither the cursor in
// memory nor the schedule of writes is touched.
TEST_F(PlaylistLoading, aCursorForASegmentNoItemHoldsIsIgnored)
{
    seed(1);
    ops().recordPlaylistLocation(uuid(9), 0, 0, std::nullopt, false);
    EXPECT_FALSE(playlist().currentPlaylistLocation());
    EXPECT_FALSE(ops().hasScheduledPlaylistCursorWrite());
}

// The title has blanks around it so that a test can see them trimmed. The request's own text
// differs from the text passed beside it to addReadToPlaylist, and the latter is what the Playlist
// keeps.
ReadNowPlaybackRequest request(const QUuid& id, const QString& text = QStringLiteral("One two three."))
{
    ReadNowPlaybackRequest r;
    r.id = id;
    r.text = text;
    r.source = ContentSource::selectedText;
    r.titleOverride = QStringLiteral("  A title  ");
    return r;
}

TEST_F(PlaylistLoading, aNewReadBecomesAnItemWhoseFirstSegmentSharesItsId)
{
    seed(1);
    const auto saved =
        run(ops().addReadToPlaylist(request(uuid(7)), QStringLiteral("One two"), std::nullopt, std::nullopt));
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, (PlaylistReadSave{uuid(7), uuid(7)}));
    const PlaylistItem& added = playlist().playlistItems().back();
    EXPECT_EQ(added.order(), 1);
    EXPECT_EQ(added.title(), QStringLiteral("A title"));
    // "One two" is two words, about 0.7 seconds at 170 words a minute, which is brought up to the
    // least estimate of 1 second.
    EXPECT_EQ(added.segments().front().estimatedDurationSeconds, 1.0);
    EXPECT_EQ(playlist().selectedPlaylistItemID(), uuid(7));
    EXPECT_EQ(storedOrder(), memoryOrder());
    EXPECT_EQ(ops().playlistSubmissionsInFlight(), 0);
}

TEST_F(PlaylistLoading, aReadNamingAnItemBecomesItsNextSegment)
{
    // The item already has segments 0 and 1, so the new one gets order 2. The item keeps its title
    // "Read 0": the request's title would name a new item and has no effect here.
    seed(1, 2);
    const auto saved =
        run(ops().addReadToPlaylist(request(uuid(8)), QStringLiteral("More"), std::nullopt, item(0)));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->playlistItemID, item(0));
    const PlaylistItem& target = playlist().playlistItems().front();
    ASSERT_EQ(target.segments().size(), 3);
    EXPECT_EQ(target.segments()[2].order, 2);
    EXPECT_EQ(target.title(), QStringLiteral("Read 0"));
    EXPECT_EQ(playlist().playlistItems().size(), 1);
    EXPECT_EQ(playlist().playlistItemID(uuid(8)), item(0));
}

TEST_F(PlaylistLoading, segmentEstimatesCountWordsAt170AMinute)
{
    // 340 words at 170 a minute make 2 minutes, or 120 seconds. The mixed run of space, tab and
    // line break between words counts as one gap, and an empty text still gets 1 second.
    const QString words340 = QStringLiteral("word \t\n ").repeated(340);
    EXPECT_EQ(playlistSegmentEstimatedSeconds(words340), 120.0);
    EXPECT_EQ(playlistSegmentEstimatedSeconds(QString()), 1.0);
}

// The refusal says why, from the store's cause (or its message where it knows no cause); the Playlist
// in memory stays as it was.
TEST_F(PlaylistLoading, aFailedSaveChangesNothingAndSaysWhy)
{
    using E = PlaylistStoreError;
    // Builds an error whose message holds both the reason and SQLite's own words, with the reason
    // alone as its cause. The expected playback texts contain just the reason, which shows that
    // the cause is used and not the message.
    const auto sqlite = [](const char* reason, const char* own) {
        return E::statementFailed(QStringLiteral("The Playlist database could not be used: %1 (%2).")
                                      .arg(QLatin1String(reason), QLatin1String(own)),
                                  QLatin1String(reason));
    };
    const struct {
        const char* name;
        E failure;
        QString playbackStatus;
    } cases[] = {
        {"disk full", sqlite("the disk is full", "database or disk is full"),
         QStringLiteral("Could not save this read to the Playlist, so playback was not started: the disk is "
                        "full.")},
        {"locked", sqlite("another program holds it locked", "database is locked"),
         QStringLiteral("Could not save this read to the Playlist, so playback was not started: another "
                        "program holds it locked.")},
        {"damaged", sqlite("the file is damaged", "database disk image is malformed"),
         QStringLiteral("Could not save this read to the Playlist, so playback was not started: the file is "
                        "damaged.")},
        {"newer version",
         E::openFailed(QStringLiteral("Could not open the Playlist database: the file was written by a newer "
                                      "version of Vevozozu, schema version 3; this version reads up to 1."),
                       QStringLiteral("the file was written by a newer version of Vevozozu, schema "
                                      "version 3; this version reads up to 1")),
         QStringLiteral("Could not save this read to the Playlist, so playback was not started: the file was "
                        "written by a newer version of Vevozozu, schema version 3; this version reads up to "
                        "1.")},
        {"no cause, SQLite's message", ScriptedPlaylistStore::error(),
         QStringLiteral("Could not save this read to the Playlist, so playback was not started: disk I/O "
                        "error.")},
        {"a case's own text", E::itemNotFound(),
         QStringLiteral("Could not save this read to the Playlist, so playback was not started: the Playlist "
                        "item no longer exists.")},
    };
    // The seed comes before the failure is switched on, so the load and the first item succeed and
    // only later appends are refused.
    seed(1);
    store().failing.insert(ScriptedPlaylistStore::Op::appendItem);
    // The cases share one Playlist and offer the same id again and again. That works because a
    // refused read leaves nothing behind: one item, the old selection and no submission counted as
    // in flight.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store().failure = c.failure;
        EXPECT_FALSE(
            run(ops().addReadToPlaylist(request(uuid(7)), QStringLiteral("x"), std::nullopt, std::nullopt)));
        EXPECT_EQ(app().status().playbackStatus(), c.playbackStatus);
        EXPECT_EQ(app().status().interactionStatus(),
                  QStringLiteral("Playlist persistence failed: ") + c.failure.description());
        EXPECT_EQ(playlist().playlistItems().size(), 1);
        EXPECT_EQ(playlist().selectedPlaylistItemID(), item(0));
        EXPECT_EQ(ops().playlistSubmissionsInFlight(), 0);
    }
}

// The parameter chooses what is made read-only: true the folder, false the Playlist file itself.
class ReadOnlyPlaylist : public PlaylistAppTest, public ::testing::WithParamInterface<bool> {
protected:
    ReadOnlyPlaylist() : PlaylistAppTest(StoreKind::sqlite) {}
};

// A Playlist file that opens but takes no writes, or whose folder takes none: the system's refusal says
// read-only, the read plays unsaved with the Playlist shown so far, and the file stays as it was.
TEST_P(ReadOnlyPlaylist, playsTheReadUnsavedAndSaysSo)
{
    const QString path = QDir(folder.path()).filePath(QStringLiteral("playlist.sqlite"));
    {
        // The store lives in its own block so that its connection is closed before the bytes are
        // read and the permissions change.
        SQLitePlaylistStore saved{QUrl::fromLocalFile(path)};
        ASSERT_TRUE(saved.appendItem(playlistItem(item(0), {segment(0)})).ok());
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    ReadOnlyFolder readOnly(GetParam() ? folder.path() : path);
    // Where the permission change does not take hold, the rest would test an ordinary writable
    // file, so the test stops here.
    ASSERT_TRUE(readOnly.isReadOnly());

    run(ops().loadSavedPlaylist());
    EXPECT_TRUE(
        run(ops().addReadToPlaylist(request(uuid(7)), QStringLiteral("Plays anyway."), std::nullopt, {})));
    const QString notice = playlist().playlistNotSavingNotice();
    EXPECT_TRUE(notice.contains(QLatin1String("read-only"))) << notice.toStdString();
    const QString detail = app().status().interactionStatus();
    EXPECT_TRUE(detail.contains(QLatin1String("read-only"))) << detail.toStdString();
    EXPECT_EQ(memoryOrder().back(), uuid(7));
    EXPECT_EQ(playlist().selectedPlaylistItemID(), uuid(7));
    // What the run adds next goes where the first did.
    EXPECT_TRUE(
        run(ops().addReadToPlaylist(request(uuid(8)), QStringLiteral("And this."), std::nullopt, {})));
    EXPECT_EQ(memoryOrder().back(), uuid(8));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The comparison is byte for byte, so even a change to the file that adds no item would be
    // noticed.
    EXPECT_EQ(file.readAll(), before);
}

INSTANTIATE_TEST_SUITE_P(Where, ReadOnlyPlaylist, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "theFolder" : "theFile"; });

// The answer has two layers: the outer optional says that the call returned at all, the inner one
// is the save itself, empty when the read was refused.
Task<void> offerWhileClearing(PlaylistOperations* ops, std::optional<std::optional<PlaylistReadSave>>* answer)
{
    *answer =
        co_await ops->addReadToPlaylist(request(uuid(7)), QStringLiteral("x"), std::nullopt, std::nullopt);
}

TEST_F(PlaylistLoading, aReadDuringAClearIsRefused)
{
    seed(1);
    // The clear waits for the read being saved; a read offered meanwhile is refused.
    auto saving = spawn(executor, ops().addReadToPlaylist(request(uuid(6)), QStringLiteral("Saving"),
                                                          std::nullopt, std::nullopt));
    auto clearing = spawn(executor, ops().clearPlaylist());
    std::optional<std::optional<PlaylistReadSave>> refused;
    spawn(executor, offerWhileClearing(&ops(), &refused));
    executor.runUntilIdle();
    ASSERT_TRUE(saving.isDone() && clearing.isDone() && refused);
    // The outer optional was checked just above, so an empty value here means a refusal and not a
    // call still waiting.
    EXPECT_FALSE(*refused);
    EXPECT_FALSE(ops().isClearingPlaylist());
    EXPECT_EQ(app().status().playbackStatus(),
              QStringLiteral("Wait for the Playlist to finish clearing before adding a new read."));
}

TEST_F(PlaylistLoading, addingAReadDropsARedoOfAClearOnly)
{
    seed(2);
    // Undoing the reorder leaves one entry to redo, and it survives the added read. After the
    // clear is undone instead, the next added read empties the redo stack.
    ASSERT_TRUE(run(ops().reorderPlaylist({item(1), item(0)})));
    ASSERT_TRUE(run(ops().undoPlaylistEdit()));
    ASSERT_TRUE(
        run(ops().addReadToPlaylist(request(uuid(7)), QStringLiteral("x"), std::nullopt, std::nullopt)));
    EXPECT_EQ(playlist().playlistEditRedoStack().size(), 1);
    ASSERT_TRUE(run(ops().clearPlaylist()));
    ASSERT_TRUE(run(ops().undoPlaylistEdit()));
    ASSERT_TRUE(
        run(ops().addReadToPlaylist(request(uuid(8)), QStringLiteral("y"), std::nullopt, std::nullopt)));
    EXPECT_TRUE(playlist().playlistEditRedoStack().isEmpty());
}

TEST_F(PlaylistLoading, stepsStayInsideThePlaylistAndNotDuringAStop)
{
    seed(3);
    // The cursor stands on the last of three items, so a step forward has no target. A step of 0
    // is refused as well, and an impossible step starts nothing.
    ops().recordPlaylistLocation(segment(2), 0, 0, std::nullopt, false);
    EXPECT_FALSE(ops().canStepPlaylistItem(1));
    EXPECT_TRUE(ops().canStepPlaylistItem(-1));
    EXPECT_FALSE(ops().canStepPlaylistItem(0));
    ops().stepPlaylistItem(1);
    EXPECT_TRUE(host().starts.isEmpty());
    ops().stepPlaylistItem(-1);
    ASSERT_EQ(host().starts.size(), 1);
    EXPECT_EQ(host().starts.front().itemID, segment(1));
    // A step back would still stay inside the Playlist, so it is the pending stop alone that
    // refuses it here.
    app().playback().setIsExplicitPlaybackStopPending(true);
    EXPECT_FALSE(ops().canStepPlaylistItem(-1));
}

TEST_F(PlaylistLoading, aJumpWhileIdleMovesOnlyTheCursor)
{
    seed(3);
    // Jumps take an index, and 3 is one past the last of three items: it sets no cursor and
    // announces nothing. Of the two idle readings counted below, one comes from the load and one
    // from the jump to 2.
    ops().jumpToPlaylistItem(3);
    EXPECT_FALSE(playlist().currentPlaylistLocation());
    ops().jumpToPlaylistItem(2);
    EXPECT_EQ(playlist().currentPlaylistLocation(),
              (PlaylistPlaybackLocation{item(2), segment(2), 0, 0, std::nullopt, std::nullopt}));
    EXPECT_TRUE(host().starts.isEmpty());
    EXPECT_EQ(emitted().idleReading.count(), 2);
}

} // namespace
} // namespace vz::test
