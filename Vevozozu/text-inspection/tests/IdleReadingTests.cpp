// The idle reading of the Playlist: its target, the request built and rebuilt after the hydration with
// earlier word timings kept, the position's highlight, the refresh from the live queue and the orders
// in which the player settles after a read.

#include "TextInspectionTestSupport.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/Timeline.h"

#include <QSignalSpy>

namespace vz::test {
namespace {

// Each pair becomes a segment whose position is its index in the list, so the order of the pairs
// is the reading order. The result of make is dereferenced straight away: pass segments that it
// accepts. The date is a constant, so entries built from the same arguments do not differ by the
// clock.
PlaylistItem entry(const QUuid& id, QList<QPair<QUuid, QString>> segments,
                   ContentSource source = ContentSource::clipboard)
{
    QList<PlaylistSegment> list;
    for (qsizetype i = 0; i < segments.size(); ++i)
        list.append({segments[i].first, i, segments[i].second, std::nullopt, 10});
    return *PlaylistItem::make(id, 0, QStringLiteral("Entry"), source, std::nullopt,
                               QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC), list);
}

// The tests count on the two entries made here. Entry 20 has two segments, the first of two
// sentences that become chunks 0 and 1, and entry 21 has one. Neither a selection nor a cursor is
// set, so each test picks its own target, or has none.
class IdleReadingTest : public TextInspectionTest {
protected:
    void SetUp() override
    {
        state().playlist().setPlaylistItems(
            {entry(uuid(20), {{uuid(1), QStringLiteral("First part. Second part.")},
                              {uuid(2), QStringLiteral("Other segment.")}}),
             entry(uuid(21), {{uuid(3), QStringLiteral("Next entry.")}})});
    }
    void select(const QUuid& id) { state().playlist().setSelectedPlaylistItemID(id); }
    // The arguments are the chunk and then the offset, while PlaylistPlaybackLocation takes the
    // offset first. Both are qint64, so a swap would compile unnoticed. A cursor that is not
    // terminal stores no value rather than false.
    void cursorAt(const QUuid& entryID, const QUuid& segment, qint64 chunk, qint64 offset,
                  bool terminal = false)
    {
        state().playlist().setCurrentPlaylistLocation(PlaylistPlaybackLocation{
            entryID, segment, offset, chunk, std::nullopt, terminal ? std::optional(true) : std::nullopt});
    }
    // Replaces the whole queue with one playing item, which is what makes the timeline count as
    // active. Its ID, 90, is shared with no segment of the fixture.
    void activeTimeline()
    {
        state().queue().setQueueItems({queueItem(uuid(90), PlaybackTimelineState::playing)});
    }
    // Hands out the handle held in the state, which later calls replace. A test that compares
    // before and after must copy it first, as `const auto` does.
    const TextInspectionPanelRequestHandle& idleRequest()
    {
        return state().playerTransport().idleHugeReadingRequest();
    }
};

TEST_F(IdleReadingTest, WithTimelinePlaybackItOnlyClearsTheIdleTransport)
{
    // An entry is selected on purpose: without it the missing request could be put down to there
    // being no target rather than to the active timeline.
    select(uuid(20));
    activeTimeline();
    operations().showIdleHugeReadingForPlaylist(std::nullopt);
    EXPECT_EQ(told().idleTransportCleared.count(), 1);
    EXPECT_EQ(told().hydrationCancelled.count(), 1);
    EXPECT_FALSE(idleRequest());
}

TEST_F(IdleReadingTest, WithoutACursorOrSelectionNothingIsRecorded)
{
    operations().showIdleHugeReadingForPlaylist(std::nullopt);
    // The old transport is cleared even when there is nothing to show in its place.
    EXPECT_EQ(told().idleTransportCleared.count(), 1);
    EXPECT_TRUE(told().recordedLocations().isEmpty());
    EXPECT_FALSE(idleRequest());
}

TEST_F(IdleReadingTest, TheSelectedEntryIsShownFromItsStartAndHydrated)
{
    select(uuid(20));
    // Counts the changes of the request: one for the first showing and a second for the rebuild
    // with the hydrated timing.
    QSignalSpy spy(&state().playerTransport(), &PlayerTransport::idleHugeReadingRequestChanged);
    operations().showIdleHugeReadingForPlaylist(std::nullopt);
    // With a selection and no cursor, the reading starts at chunk 0, offset 0 of the entry's first
    // segment.
    const QList<TextInspectionSignals::RecordedLocation> recorded{{uuid(1), 0, 0, std::nullopt, false}};
    EXPECT_EQ(told().recordedLocations(), recorded);
    ASSERT_TRUE(idleRequest());
    const auto first = idleRequest();
    EXPECT_EQ(first->snapshot.source, TextInspectionPanelSource::queue);
    // The owner is the first segment's ID, 1, and not the entry's ID, 20.
    EXPECT_EQ(first->snapshot.ownerID, uuid(1));
    EXPECT_EQ(first->snapshot.currentText, QStringLiteral("First part. Second part.\n\nOther segment."));
    // Two chunks from the two sentences of the first segment and one from the second segment,
    // while the transport below holds one item per segment, so two.
    EXPECT_EQ(first->chunkSpans.size(), 3);
    EXPECT_TRUE(first->onPlay);
    ASSERT_EQ(told().idleTransports().size(), 1);
    EXPECT_EQ(told().idleTransports()[0].items.size(), 2);
    EXPECT_EQ(told().playerRefreshed.count(), 1);
    EXPECT_EQ(spy.count(), 1);

    // The hydration brings a timing of chunk 1: the same presentation, rebuilt with it.
    ASSERT_EQ(told().hydrations().size(), 1);
    // QList copies on write, so the timing goes into this copy alone. The recorded items stay
    // without it, and the second rebuild below needs them that way.
    QList<QueueItem> hydrated = told().hydrations()[0].items;
    hydrated[0].playbackChunks[1].retainedWordTiming = wordTiming(hydrated[0].playbackChunks[1].text);
    operations().applyIdleReadingHydration(uuid(20), hydrated);
    // A new request object under the same presentation ID: the content was rebuilt, but it is
    // still the same presentation.
    EXPECT_NE(idleRequest(), first);
    EXPECT_EQ(idleRequest()->presentationID, first->presentationID);
    EXPECT_TRUE(idleRequest()->wordTimings.contains({uuid(1), 1}));
    EXPECT_EQ(spy.count(), 2);

    // A rebuild from items without the timing keeps it for chunks that still exist.
    operations().applyIdleHugeReadingProjection(state().playlist().playlistItems()[0],
                                                told().hydrations()[0].items, first->presentationID);
    // These items carry no timing, so this one can come only from the request shown before.
    EXPECT_TRUE(idleRequest()->wordTimings.contains({uuid(1), 1}));
    // ... and drops it when the chunk is gone.
    operations().applyIdleHugeReadingProjection(
        state().playlist().playlistItems()[1],
        {host()
             .playlistQueueItem(state().playlist().playlistItems()[1],
                                state().playlist().playlistItems()[1].segments()[0])
             .value()},
        std::nullopt);
    // The item now shown belongs to segment 3. Timings are keyed by segment ID and chunk index, so
    // {1, 1} matches none of its chunks.
    EXPECT_TRUE(idleRequest()->wordTimings.isEmpty());
}

// The saved audio found for what the reading showed is taken only while it still shows it: not for another
// entry, nor once the reading was dropped or rebuilt from the live queue.
TEST_F(IdleReadingTest, AHydrationOfWhatIsNoLongerShownDoesNothing)
{
    // Each case shows entry 20, lets something happen, then delivers the late hydration. The first
    // case changes nothing meanwhile and differs only in the ID the hydration comes with, 21
    // instead of 20.
    const struct {
        const char* name;
        std::function<void()> meanwhile;
        QUuid hydratedItem;
    } cases[] = {
        {"another entry", [] {}, uuid(21)},
        {"the reading dropped for a timeline",
         [this] {
             activeTimeline();
             operations().showIdleHugeReadingForPlaylist(std::nullopt);
             // The queue is emptied again so that no timeline is active when the hydration
             // arrives. It must be ignored because the reading was dropped, not because something
             // plays, and the next case needs an idle start too.
             state().queue().setQueueItems({});
         },
         uuid(20)},
        {"the live queue's reading kept",
         [this] {
             activeTimeline();
             // This leaves a request in place, but one made from the live queue, so its mere
             // presence must not let the hydration of entry 20 in.
             EXPECT_TRUE(operations().refreshIdleHugeReadingRequest());
             state().queue().setQueueItems({});
         },
         uuid(20)},
    };
    for (const auto& c : cases) {
        select(uuid(20));
        operations().showIdleHugeReadingForPlaylist(std::nullopt);
        ASSERT_FALSE(told().hydrations().isEmpty()) << c.name;
        // The recorded hydrations add up over the loop, so the last one is the one that belongs to
        // this case.
        QList<QueueItem> hydrated = told().hydrations().back().items;
        hydrated[0].playbackChunks[1].retainedWordTiming = wordTiming(hydrated[0].playbackChunks[1].text);
        c.meanwhile();
        // Copied after the change, and it may be empty, as in the case of the dropped reading.
        // Comparing handles then covers both outcomes: nothing appears where nothing was shown,
        // and a kept request is not replaced.
        const auto shown = idleRequest();
        operations().applyIdleReadingHydration(c.hydratedItem, hydrated);
        EXPECT_EQ(idleRequest(), shown) << c.name;
    }
}

// An entry too long to cut on the loop is shown a few turns later, as the entry the cut was for, or not
// at all when what it was for changed while it was cut.
enum class WhileCut { nothing, shownAgain, readStarts, otherEntryAtCursor, textEdited };
// `meanwhile` is what happens between the start of the cut and its end, and `shown` tells whether
// the entry must still appear once the cut is done.
struct LongEntryCase {
    const char* name;
    WhileCut meanwhile;
    bool shown;
};

const LongEntryCase longEntryCases[] = {
    {"nothing changes", WhileCut::nothing, true},
    {"shown again while it is cut: one build", WhileCut::shownAgain, true},
    {"a read starts meanwhile", WhileCut::readStarts, false},
    {"another entry comes to the cursor", WhileCut::otherEntryAtCursor, false},
    {"the entry's text is edited", WhileCut::textEdited, false},
};

// Adds 30 UTF-16 units at a time until the text is longer than textCutOnTheLoop, so it follows
// that limit if it changes. The trim takes off the one space left at the end.
QString longText()
{
    QString text;
    while (text.size() <= TextInspectionOperations::textCutOnTheLoop)
        text += QStringLiteral("A sentence of the long entry. ");
    return text.trimmed();
}

// This SetUp replaces that of IdleReadingTest, so entry 20 does not exist here. Entry 21 is the
// second one, for the case that moves the cursor to another entry.
class LongEntryTest : public IdleReadingTest, public ::testing::WithParamInterface<LongEntryCase> {
protected:
    void SetUp() override
    {
        state().playlist().setPlaylistItems({entry(uuid(30), {{uuid(31), longText()}}),
                                             entry(uuid(21), {{uuid(3), QStringLiteral("Next entry.")}})});
        select(uuid(30));
    }
};

TEST_P(LongEntryTest, IsShownOnlyAsTheEntryItWasCutFor)
{
    // Must be set before the reading is asked for, so that the cut stays pending and the change of
    // each case falls while it is under way.
    host().holdsCuts = true;
    operations().showIdleHugeReadingForPlaylist(std::nullopt);
    runLoop();
    // An assertion that ends the test: without a cut pending off the loop, the changes below would
    // not happen during one and the case would prove nothing.
    ASSERT_EQ(host().offTheLoopCuts, 1);
    EXPECT_FALSE(idleRequest()) << "nothing is shown before the cut";
    EXPECT_TRUE(told().idleTransports().isEmpty());
    switch (GetParam().meanwhile) {
    case WhileCut::nothing:
        break;
    case WhileCut::shownAgain:
        // Asks for the same entry while its cut is pending. The single transport and single
        // hydration expected at the end show that the second request adds no second build.
        operations().showIdleHugeReadingForPlaylist(std::nullopt);
        break;
    case WhileCut::readStarts:
        // Only the queue changes and the idle reading is not asked for again, so the timeline has
        // to be noticed when the cut comes back.
        activeTimeline();
        break;
    case WhileCut::otherEntryAtCursor:
        // Entry 30 stays selected. That it must not be shown any more means that the cursor goes
        // before the selection in choosing the target.
        cursorAt(uuid(21), uuid(3), 0, 0);
        break;
    case WhileCut::textEdited:
        // The entry and the segment keep their IDs and only the text differs, so comparing IDs is
        // not enough to tell that the cut is out of date.
        state().playlist().setPlaylistItems({entry(uuid(30), {{uuid(31), QStringLiteral("Short now.")}})});
        break;
    }
    // Runs the loop once with the cut still held, so that whatever the change set off is done
    // before the result arrives. The second run, after the release, lets the result be taken up.
    runLoop();
    host().heldCuts.resumeAll();
    runLoop();
    if (!GetParam().shown) {
        // A refused cut must leave no partial trace: no request, no transport and no hydration
        // started for it. The return keeps the checks below from reading a request that is not
        // there.
        EXPECT_FALSE(idleRequest());
        EXPECT_TRUE(told().idleTransports().isEmpty());
        EXPECT_TRUE(told().hydrations().isEmpty());
        return;
    }
    ASSERT_TRUE(idleRequest());
    EXPECT_EQ(idleRequest()->snapshot.ownerID, uuid(31));
    EXPECT_EQ(idleRequest()->snapshot.currentText, longText());
    // As the entry's items made on the loop would have shown it, once.
    const PlaylistItem shown = state().playlist().playlistItems()[0];
    // The expected item is made directly by the host, so the long way round must give an item
    // equal to it, chunks included.
    const QueueItem made = host().playlistQueueItem(shown, shown.segments()[0]).value();
    EXPECT_EQ(idleRequest()->chunkSpans.size(), made.playbackChunks.size());
    ASSERT_EQ(told().idleTransports().size(), 1);
    EXPECT_EQ(told().idleTransports()[0].items, QList<QueueItem>{made});
    ASSERT_EQ(told().hydrations().size(), 1);
    EXPECT_EQ(told().hydrations()[0].items, QList<QueueItem>{made});
}

INSTANTIATE_TEST_SUITE_P(IdleReading, LongEntryTest, ::testing::ValuesIn(longEntryCases), caseName);

TEST_F(IdleReadingTest, ALongEntryCutAfterTheOperationsWentShowsNothing)
{
    state().playlist().setPlaylistItems({entry(uuid(30), {{uuid(31), longText()}})});
    select(uuid(30));
    // A separate host and operations over the same state, so that the operations can be destroyed
    // while the fixture's own stay whole. A late result would still be seen in the shared state.
    auto goneHost = std::make_unique<StandInTextInspectionHost>(state());
    goneHost->holdsCuts = true;
    auto gone = std::make_unique<TextInspectionOperations>(state(), *goneHost);
    gone->showIdleHugeReadingForPlaylist(std::nullopt);
    runLoop();
    ASSERT_EQ(goneHost->offTheLoopCuts, 1);
    // The order matters: the operations go while their cut is held, and the host stays because it
    // holds the cut that is then resumed. The resumed work must not touch the destroyed
    // operations.
    gone.reset();
    goneHost->heldCuts.resumeAll();
    runLoop();
    EXPECT_FALSE(idleRequest());
}

TEST_F(IdleReadingTest, ThePlayActionPlaysTheEntryAndNothingOnceTheHostIsGone)
{
    select(uuid(20));
    operations().showIdleHugeReadingForPlaylist(std::nullopt);
    // Calls the action stored in the request, as a press would. The host must be told of entry 20
    // by its ID.
    idleRequest()->onPlay();
    const QList<StandInTextInspectionHost::PlayedItem> played{{uuid(20), std::nullopt, true, false, true}};
    EXPECT_EQ(host().playedPlaylistItems, played);

    // A shared host, so that a weak pointer can tell when it is really gone. The local
    // `operations` hides the fixture's accessor of that name from here on.
    auto orphan = std::make_shared<StandInTextInspectionHost>(state());
    auto operations = std::make_unique<TextInspectionOperations>(state(), *orphan);
    operations->showIdleHugeReadingForPlaylist(std::nullopt);
    // The copy keeps the request and its action alive after the operations that made it are
    // destroyed.
    const auto request = idleRequest();
    operations.reset();
    std::weak_ptr<StandInTextInspectionHost> watch = orphan;
    orphan.reset();
    // Shows that the request, still held here, does not keep the host alive through its action.
    // Only then does the call below test an action without a host.
    ASSERT_TRUE(watch.expired());
    request->onPlay(); // nothing to play with
}

TEST_F(IdleReadingTest, TheCursorIsHighlightedUnlessFinishedOrPutBack)
{
    QueueItem shown = host()
                          .playlistQueueItem(state().playlist().playlistItems()[0],
                                             state().playlist().playlistItems()[0].segments()[0])
                          .value();
    // The timing is put in by hand, in place of a hydration, so that the cursor in chunk 1 can be
    // matched to a word. Without it there would be no word to find.
    shown.playbackChunks[1].retainedWordTiming = wordTiming(shown.playbackChunks[1].text);
    cursorAt(uuid(20), uuid(1), 1, 2);
    state().playerTransport().setIdleHugeReadingRequest(makePanelRequest(TextInspectionPanelSource::queue));
    IdleReadNowTransport idle;
    idle.items = {shown};
    idle.currentItemID = shown.id;
    state().playerTransport().setIdleReadNowTransport(idle);
    const PlaylistItem e = state().playlist().playlistItems()[0];

    operations().syncIdlePlaylistHighlight(e);
    ASSERT_TRUE(state().playerProgress().playbackTextHighlight());
    // The cursor is at offset 2 of "Second part.", inside "Second", which covers the units 0 to 6.
    // The whole word is highlighted, not the part after the cursor.
    EXPECT_EQ(state().playerProgress().playbackTextHighlight()->kind,
              PlaybackTextHighlightKind::word({0, 6}));
    EXPECT_EQ(told().miniStripSyncs(), (QList<ReadNowPlaybackLocation>{{uuid(1), 1, 2}}));

    // The stopped start location is made equal to the cursor, which marks the position as put back
    // by a stop. The flag is raised next so that its fall can be seen.
    state().playback().setStoppedPlaylistStartLocation(state().playlist().currentPlaylistLocation());
    state().player().setReadNowOverlayUsesWordTiming(true);
    operations().syncIdlePlaylistHighlight(e);
    EXPECT_FALSE(state().playerProgress().playbackTextHighlight());
    EXPECT_FALSE(state().player().readNowOverlayUsesWordTiming());
    // The strip still gets the position, chunk 1 and offset 2, but with silence in place of a
    // word.
    const QList<TextInspectionSignals::MiniStripSet> silence{
        {{uuid(1), 1, 2}, PlaybackTextHighlightKind::silence(), false}};
    EXPECT_EQ(told().miniStripSets(), silence);

    cursorAt(uuid(20), uuid(1), 1, 2, true);
    // A highlight is put in first, since the step before left none and its removal could not be
    // seen otherwise.
    state().playerProgress().setPlaybackTextHighlight(
        PlaybackTextHighlight{uuid(1), 0, PlaybackTextHighlightKind::chunk()});
    operations().syncIdlePlaylistHighlight(e);
    EXPECT_FALSE(state().playerProgress().playbackTextHighlight());
    // The records add up over the test: the one set and the one sync are those of the two earlier
    // steps, so the finished cursor added neither.
    EXPECT_EQ(told().miniStripSets().size(), 1) << "a finished Playlist moves no strip";
    EXPECT_EQ(told().miniStripSyncs().size(), 1);
}

TEST_F(IdleReadingTest, TheLiveQueueBecomesTheIdleRequestOnlyInTheLargeView)
{
    // The item is already past, so no timeline plays, yet the queue is not empty and can still be
    // read from.
    state().queue().setQueueItems({queueItem(uuid(5), PlaybackTimelineState::past)});
    host().hugeReading = false;
    EXPECT_FALSE(operations().refreshIdleHugeReadingRequest());
    EXPECT_FALSE(idleRequest());
    host().hugeReading = true;
    EXPECT_TRUE(operations().refreshIdleHugeReadingRequest());
    ASSERT_TRUE(idleRequest());
    EXPECT_EQ(idleRequest()->snapshot.source, TextInspectionPanelSource::readNow);
    // The count covers both calls so far, so the refused one cancelled no hydration.
    EXPECT_EQ(told().hydrationCancelled.count(), 1);

    const auto kept = idleRequest();
    state().queue().setQueueItems({});
    // True here means that the large view is in charge of the request, not that a new one was
    // made: with the queue empty, the earlier request stays as it is.
    EXPECT_TRUE(operations().refreshIdleHugeReadingRequest()) << "in the large view, empty queue or not";
    EXPECT_EQ(idleRequest(), kept);
    // The large view is still on, so this shows that it is not enough by itself without the panel.
    host().panel = false;
    EXPECT_FALSE(operations().refreshIdleHugeReadingRequest());
}

// The fields up to `hidden` set up the state, the next four are passed on as arguments in the
// order they stand, and the rest is what must be seen afterwards.
struct SettleCase {
    const char* name;
    bool target;         // the Playlist has an entry with segments to show
    bool terminal;       // the cursor marks a finished Playlist
    bool timelineActive; // timeline playback still active
    bool hidden;         // the player is explicitly hidden
    bool h, m, k, r;
    // Expected.
    bool showsPlaylist;
    bool defers;
    bool dismisses;
    // A count and not a flag, because showing the Playlist refreshes the player by itself. A
    // settling that shows it therefore expects 2, and one that only refreshes expects 1.
    int refreshes;
};

// The rows are filled by position: four booleans of state, four arguments, three outcomes, then
// the count. A new field has to be added at the same place in every row.
const SettleCase settleCases[] = {
    {"a read ends in the large view: it stays on the read", true, false, false, false, true, true, false,
     false, false, false, false, 1},
    {"a read ends in the large view of a finished Playlist", true, true, false, false, true, true, false,
     false, true, false, false, 2},
    {"a read ends in the mini strip: the Playlist", true, false, false, false, false, true, false, false,
     true, false, false, 2},
    {"a stop rewound the Playlist", true, false, false, false, true, true, false, true, true, false, false,
     2},
    {"still playing: deferred to the timeline's clean-up", true, false, true, false, false, true, false,
     false, false, true, false, 1},
    {"no target, nothing kept: the player closes", false, false, false, false, false, true, false, false,
     false, false, true, 0},
    {"all flags off closes the player", true, false, false, false, false, false, false, false, false, false,
     true, 0},
    {"a hidden player is refreshed, not closed", true, false, false, true, false, false, false, false, false,
     false, false, 1},
    {"kept open: only refreshed", true, false, false, false, false, false, true, false, false, false, false,
     1},
    {"the Playlist not allowed, large view: only refreshed", true, false, false, false, true, false, false,
     false, false, false, false, 1},
};

class SettleTest : public IdleReadingTest, public ::testing::WithParamInterface<SettleCase> {};

TEST_P(SettleTest, SettlesInTheOrderTheFlagsSay)
{
    const SettleCase& c = GetParam();
    // Without a cursor there is no target, although the Playlist still has its entries, since
    // nothing is selected either.
    if (c.target)
        cursorAt(uuid(20), uuid(1), 0, 0, c.terminal);
    if (c.timelineActive)
        activeTimeline();
    host().explicitlyHidden = c.hidden;
    // Set beforehand in every case, so that the check at the end sees dismissal clear it rather
    // than find it empty from the start.
    state().player().setReadNowOverlayStopConfirmationContext(
        ReadNowOverlayStopConfirmationContext::standard);
    operations().settleReadNowOverlayAfterPlayback(c.h, c.m, c.k, c.r);
    EXPECT_EQ(told().idleTransports().size(), c.showsPlaylist ? 1 : 0);
    // The deferral shows as a recorded wish to be called after the clean-up, and the row that
    // expects it expects no idle transport yet.
    EXPECT_EQ(!told().afterCleanupWanted.isEmpty(), c.defers);
    EXPECT_EQ(told().playerDismissed.count(), c.dismisses ? 1 : 0);
    EXPECT_EQ(told().playerRefreshed.count(), c.refreshes);
    if (c.dismisses)
        EXPECT_FALSE(state().player().readNowOverlayStopConfirmationContext());
}

INSTANTIATE_TEST_SUITE_P(Orders, SettleTest, ::testing::ValuesIn(settleCases), caseName);

TEST_F(IdleReadingTest, ADeferredShowKeepsThePresentationOfTheRequestCurrentThen)
{
    cursorAt(uuid(20), uuid(1), 0, 0);
    operations().showIdleHugeReadingForPlaylist(std::nullopt);
    const QUuid presentation = idleRequest()->presentationID;
    // The same arguments as in the row where a stop rewound the Playlist, so the entry is shown
    // anew. The ID was copied above because that replaces the request.
    operations().settleReadNowOverlayAfterPlayback(true, true, false, true);
    EXPECT_EQ(idleRequest()->presentationID, presentation);
}

TEST_F(IdleReadingTest, NoItemsGiveAnEmptyReading)
{
    // A Playlist entry always has a segment; a projection of no items still shows an empty group.
    operations().applyIdleHugeReadingProjection(state().playlist().playlistItems()[0], {}, std::nullopt);
    // No items still give a request, so a caller cannot take its presence as a sign that there is
    // text to read.
    ASSERT_TRUE(idleRequest());
    EXPECT_EQ(idleRequest()->snapshot.title, QStringLiteral("Playlist Read"));
    EXPECT_TRUE(idleRequest()->snapshot.metadataText.endsWith(QStringLiteral("0 selections")));
    EXPECT_TRUE(idleRequest()->chunkSpans.isEmpty());
}

} // namespace
} // namespace vz::test
