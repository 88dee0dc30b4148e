// Text inspection through the application's own objects: the player opened while nothing plays shows the
// Playlist's current entry as its idle reading and Play reads it; a read of a History session played again
// from the History brings the whole session back as one read that starts at that read.

#include "Vevozozu/app-state/derived/QueueViews.h"
#include "Vevozozu/app-state/groups/History.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/TextInspection.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/app-state/tests/support/ShowsNothingPresenters.h"
#include "Vevozozu/app/tests/AppTestSupport.h"
#include "Vevozozu/playback-core/PlaybackCore.h"
#include "Vevozozu/player-presenter/transport/PresentationStateBuilder.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/playlist-app/views/PlaylistWindowController.h"
#include "Vevozozu/read-start/ReadStart.h"

#include <gtest/gtest.h>

namespace vz::test {
namespace {

// Stands in for the presenter that makeLiveAppState needs. Nothing is overridden, so the tests
// look at the application's state and transport and not at windows.
class QuietPresenter final : public vz::test::ShowsNothingPresenter {};

// Segments are numbered from 0 in list order, each with a new id. The tests therefore compare ids
// taken from the returned item, never fixed ones.
PlaylistItem savedPlaylistRead(const QString& title, QList<QString> segments, qint64 order)
{
    QList<PlaylistSegment> list;
    for (qsizetype i = 0; i < segments.size(); ++i)
        list.append({QUuid::createUuid(), i, segments[i], std::nullopt, 10});
    // The order also sets the date: order 1 is one second after order 0, so position and age
    // agree. The result of make is dereferenced at once, so callers must pass values it accepts.
    return *PlaylistItem::make(QUuid::createUuid(), order, title, ContentSource::clipboard, std::nullopt,
                               QDateTime::fromSecsSinceEpoch(1'700'000'000 + order, Qt::UTC), list);
}

// Every test gets its own live application, built in SetUp after the fixture base has supplied the
// environment. Coroutines run only while a test drives the loop.
struct TextInspectionLiveTest : ::testing::Test, CompositionFixture {
    void SetUp() override { live = makeLiveAppState(std::make_shared<QuietPresenter>(), environment()); }
    AppState& state() { return *live.state; }
    ReadNowTransport& transport() { return live.playback->transport(); }
    // Goes through the store, as a real start would: the items are appended first, because
    // loadSavedPlaylist can only bring back what is already saved. It returns void since the
    // ASSERT macros need that, and a failed one leaves this helper, not the calling test.
    void load(const QList<PlaylistItem>& items)
    {
        for (const PlaylistItem& item : items)
            ASSERT_TRUE(state().services().playlistStore->appendItem(item).ok());
        auto loading = spawn(loop, live.playlist->operations().loadSavedPlaylist());
        ASSERT_TRUE(loop.runUntil([&] { return loading.isDone(); }));
    }
    LiveAppState live;
};

TEST_F(TextInspectionLiveTest, ThePlayerOpenedWhileNothingPlaysShowsThePlaylistEntryAndPlayReadsIt)
{
    // Takes index 0, so that the chosen entry is not simply the first one: a player that ignored
    // the cursor would show this text and fail.
    const PlaylistItem first =
        savedPlaylistRead(QStringLiteral("First"), {QStringLiteral("Read before.")}, 0);
    const PlaylistItem chosen = savedPlaylistRead(
        QStringLiteral("Chosen"),
        {QStringLiteral("The chosen read begins here. It goes on."), QStringLiteral("Its end.")}, 1);
    load({first, chosen});
    // The index counts from 0, so 1 is "Chosen"; the position checked in the spans below counts
    // from 1 and is 2 for the same entry.
    live.playlist->operations().jumpToPlaylistItem(1); // the navigator's choice
    int shown = 0;
    // Context object of the connection. Declared after the counter, it is destroyed before it,
    // which disconnects the lambda while its captured reference is still valid.
    QObject shows;
    QObject::connect(&live.playback->transport(), &ReadNowTransport::playerOpened, &shows,
                     [&](std::optional<HugeReadingSidePane>) { ++shown; });

    transport().showReadNowPlayer(std::nullopt); // the popover's player row
    EXPECT_EQ(shown, 1);
    const auto idle = state().playerTransport().idleHugeReadingRequest();
    ASSERT_TRUE(idle);
    EXPECT_EQ(idle->snapshot.source, TextInspectionPanelSource::queue);
    // The entry's two segments are joined by a blank line, yet each keeps its own span, hence the
    // two spans expected below.
    EXPECT_EQ(idle->snapshot.currentText,
              QStringLiteral("The chosen read begins here. It goes on.\n\nIts end."));
    EXPECT_FALSE(idle->chunkSpans.isEmpty());
    ASSERT_EQ(idle->currentItemSpans.size(), 2);
    EXPECT_EQ(idle->currentItemSpans[0].playlistPosition, 2);
    // The Playlist's cursor moved to the entry's start, and the transport works on its items.
    ASSERT_TRUE(state().playlist().currentPlaylistLocation());
    EXPECT_EQ(state().playlist().currentPlaylistLocation()->segmentID, chosen.segments()[0].id);
    EXPECT_TRUE(QueueViews::isIdleReadNowTransportActive(state()));
    EXPECT_EQ(QueueViews::readNowTransportItems(state()).front().id, chosen.segments()[0].id);
    // The player's large view draws it.
    ReadNowOverlayPresentationRequest large;
    large.presentation = ReadNowOverlayIdlePresentation::hugeReading;
    // Requests are held by pointer, so equality here means the view hands on the very object in
    // the state, not a rebuilt one with the same text.
    EXPECT_EQ(makeReadNowOverlayPresentationState(transport(), large).readNowOverlayReadingRequest, idle);

    // The hydration of its saved audio (there is none) settles without disturbing the presentation.
    loop.runUntilIdle();
    // Looked up again, because the work run by the loop could have cleared or replaced the request
    // held in the state.
    ASSERT_TRUE(state().playerTransport().idleHugeReadingRequest());
    EXPECT_EQ(state().playerTransport().idleHugeReadingRequest()->presentationID, idle->presentationID);

    // Play reads the entry from its start.
    ASSERT_TRUE(transport().canPlayIdleHugeReadingRequest());
    transport().toggleReadNowPlayPause(FlightRecorderEvent::ControlOrigin::player);
    // An ASSERT, since front() on an empty list is undefined and the next line calls it.
    ASSERT_FALSE(state().queue().queueItems().isEmpty());
    EXPECT_EQ(state().queue().queueItems().front().id, chosen.segments()[0].id);
    EXPECT_TRUE(state().queue().queueTransportMetrics().hasActiveTimelinePlayback);
}

TEST_F(TextInspectionLiveTest, WhilePlayingTheLargeViewShowsTheLiveQueueCachedUntilItChanges)
{
    const PlaylistItem read =
        savedPlaylistRead(QStringLiteral("Read"), {QStringLiteral("One sentence. Another one.")}, 0);
    load({read});
    ASSERT_TRUE(live.playlist->operations().playPlaylistItem(read.id(), false, true, std::nullopt, false));
    // With an idle request still set, the view could show that one; cleared, the reading has to
    // come from the queue, which the readNow source below confirms.
    state().playerTransport().setIdleHugeReadingRequest(nullptr); // as the session's start does
    ReadNowOverlayPresentationRequest large;
    large.presentation = ReadNowOverlayIdlePresentation::hugeReading;
    const auto shown = makeReadNowOverlayPresentationState(transport(), large).readNowOverlayReadingRequest;
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->snapshot.source, TextInspectionPanelSource::readNow);
    EXPECT_EQ(shown->snapshot.currentText, QStringLiteral("One sentence. Another one."));
    // Nothing changes in the queue between the two calls, so the second must return the same
    // pointer. A fresh build with equal text would fail.
    EXPECT_EQ(makeReadNowOverlayPresentationState(transport(), large).readNowOverlayReadingRequest, shown);
}

// Order sets both the place in the session and the start time, one minute apart: order 1 starts 60
// seconds after order 0.
HistoryEntry sessionRead(const QUuid& session, qint64 order, const QString& text)
{
    HistoryEntry entry;
    entry.id = QUuid::createUuid();
    entry.title = text.left(12);
    entry.backendID = QString(EngineIdentifier::tindrel);
    entry.fullText = text;
    entry.estimatedDurationSeconds = 20;
    entry.startedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000 + order * 60, Qt::UTC);
    entry.status = HistoryEntryStatus::completed;
    entry.sessionID = session;
    entry.sessionOrder = order;
    return entry;
}

TEST_F(TextInspectionLiveTest, AReadOfASessionPlayedAgainBringsTheWholeSessionBackAsOneRead)
{
    HistoryReadSession session;
    session.id = QUuid::createUuid();
    session.title = QStringLiteral("Morning reads");
    const HistoryEntry a = sessionRead(session.id, 0, QStringLiteral("The first read of the session."));
    const HistoryEntry b =
        sessionRead(session.id, 1, QStringLiteral("The second read. It has two sentences."));
    state().history().setHistorySessions({session});
    // This is the reverse of session order, so the joined text below is right only if the reads
    // are put back in order and not taken as listed.
    state().history().setHistoryEntries({b, a}); // the History lists the newest first

    PendingHistoryPlaybackIntent intent;
    ConflictHistoryEntry chosen{b.id, b.title, b.fullText, std::nullopt, std::nullopt};
    // The group names the chosen read alone. The first read's text can therefore reach the queue
    // only from the History entries set above.
    intent.target = PendingHistoryPlaybackIntent::SessionChild{
        chosen, HistoryReadSessionGroup{{session.id, session.title}, {chosen}}};
    intent.voiceMode = PendingHistoryPlaybackIntent::VoiceMode::currentVoice;
    intent.start = HistoryReplayStartPosition::beginning;
    auto admitted =
        spawn(loop, live.readStart->admitPendingHistoryIntent(intent, ReadNowConflictMode::playNow));
    ASSERT_TRUE(loop.runUntil([&] { return admitted.isDone(); }));

    // One item, not two: the session comes back joined. The status text is printed on failure
    // because a refusal is reported there.
    ASSERT_EQ(state().queue().queueItems().size(), 1) << state().status().interactionStatus().toStdString();
    const QueueItem joined = state().queue().queueItems().front();
    EXPECT_EQ(joined.fullText, a.fullText + QStringLiteral("\n\n") + b.fullText) << "in session order";
    const auto& maps = state().textInspection().activeChunkIDMaps();
    ASSERT_TRUE(maps.contains(joined.id));
    // Maps a chunk's index in the joined item to the History entry it came from and its index
    // within that entry; key 0 is thus chunk 0 of the first read.
    const TextInspectionChunkIDMap map = maps.value(joined.id);
    EXPECT_EQ(map.value(0), TextInspectionChunkID({a.id, 0}));
    // It starts at the chosen read's first chunk, which comes after the first read's.
    qint64 start = -1;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        if (it.value() == TextInspectionChunkID{b.id, 0})
            start = it.key();
    // Fails both when the chosen read's first chunk was not found (-1) and when it sits at 0,
    // where no chunk of the first read would precede it.
    ASSERT_GT(start, 0);
    EXPECT_EQ(state().timeline().currentPlaybackItemID(), joined.id);
    double before = 0;
    // The base offset is the total duration of the chunks before the start: with start 2, the
    // durations of chunks 0 and 1.
    for (qint64 i = 0; i < start; ++i)
        before += joined.playbackChunks[i].durationSeconds();
    EXPECT_DOUBLE_EQ(state().timeline().currentPlaybackBaseOffsetSeconds(), before)
        << "it begins at that chunk";
}

TEST_F(TextInspectionLiveTest, AReadNotInItsSessionIsRefusedWithItsTitle)
{
    HistoryReadSession session;
    session.id = QUuid::createUuid();
    // The session does hold a read, so the refusal comes from the stranger's absence and not from
    // an empty session.
    const HistoryEntry a = sessionRead(session.id, 0, QStringLiteral("The only read."));
    state().history().setHistorySessions({session});
    state().history().setHistoryEntries({a});
    PendingHistoryPlaybackIntent intent;
    const ConflictHistoryEntry stranger{QUuid::createUuid(), QStringLiteral("Lost read"),
                                        QStringLiteral("Gone."), std::nullopt, std::nullopt};
    // The session id is a real one, but the read's id is in no History entry. The session title
    // stays empty, so the title in the message can only be the read's.
    intent.target =
        PendingHistoryPlaybackIntent::SessionChild{stranger, HistoryReadSessionGroup{{session.id, {}}, {}}};
    auto admitted =
        spawn(loop, live.readStart->admitPendingHistoryIntent(intent, ReadNowConflictMode::playNow));
    // A refusal also completes the coroutine; the outcome is then read from the status text and
    // the queue.
    ASSERT_TRUE(loop.runUntil([&] { return admitted.isDone(); }));
    EXPECT_EQ(state().status().interactionStatus(),
              QStringLiteral("Could not restore this queue session from Lost read."));
    // The session's own read must not be queued in place of the missing one.
    EXPECT_TRUE(state().queue().queueItems().isEmpty());
}

} // namespace
} // namespace vz::test
