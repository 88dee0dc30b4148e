// The flight recorder in the composed application: a launch with recording on opens its session, the
// switch turned on mid-launch records the reads that follow with their attempts and events, a read that is
// replaced, stopped or moved to another Playlist entry ends its attempt, and the shutdown closes the session
// on disk.

#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/lifecycle/Shutdown.h"
#include "Vevozozu/app-state/tests/support/ShowsNothingPresenters.h"
#include "Vevozozu/app/tests/AppTestSupport.h"
#include "Vevozozu/diagnostics/DeveloperPlaybackFlightRecorder.h"
#include "Vevozozu/playback-core/PlaybackCore.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/playlist-app/views/PlaylistWindowController.h"
#include "Vevozozu/read-start/ReadStart.h"
#include "platform/core/Identifiers.h"

#include <QDirIterator>
#include <gtest/gtest.h>

namespace vz::test {
namespace {

class UnseenConflictPresenter final : public vz::test::ShowsNothingPresenter {};

struct FlightRecorderLiveTest : ::testing::Test, CompositionFixture {
    LiveAppState live;

    void compose() { live = makeLiveAppState(std::make_shared<UnseenConflictPresenter>(), environment()); }
    AppState& state() { return *live.state; }
    AppStateFlightRecorder& recorder() { return live.playback->flightRecorder(); }
    QString recorderFolder() const
    {
        return paths().url(AppStoragePaths::Directory::developerPlaybackDiagnostics).toLocalFile();
    }
    QStringList sessionFiles() const
    {
        QStringList files;
        QDirIterator it(recorderFolder(), {QStringLiteral("session.json")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
        return files;
    }
    // The interaction log's lines, of the one session.
    QStringList loggedEvents() const { return recordedInteractionLines(recorderFolder()); }
    // Everything queued so far reaches the recorder, and the launch list is read back.
    void settle()
    {
        auto refreshing = spawn(loop, recorder().refreshDeveloperPlaybackFlightRecorderSummary());
        ASSERT_TRUE(serveUntil([&] { return refreshing.isDone(); }));
    }
    QList<FlightRecorderSessionSummary> sessions()
    {
        const auto list = state().diagnostics().developerPlaybackFlightRecorderSessions();
        return list ? *list : QList<FlightRecorderSessionSummary>{};
    }
    // A read through read start, as the "New read is ready" Play Now admits it.
    void readNow(const QString& text, ContentSource source)
    {
        PendingReadNowPlaybackRequest request;
        request.text = text;
        request.source = source;
        request.originalSourceText = text;
        auto admitting = spawn(
            loop, live.playback->readStart()->admitReadNowRequest(request, ReadNowConflictMode::playNow));
        ASSERT_TRUE(serveUntil([&] { return admitting.isDone(); }));
    }
    // Entries of these sources in the Playlist, in this order.
    QList<PlaylistItem> playlistReads(const QList<ContentSource>& sources)
    {
        QList<PlaylistItem> items;
        for (const ContentSource source : sources) {
            QList<PlaylistSegment> segments{{QUuid::createUuid(), 0,
                                             QStringLiteral("One sentence to read. Another one."),
                                             std::nullopt, 10}};
            items.append(*PlaylistItem::make(
                QUuid::createUuid(), items.size(), QStringLiteral("Read"), source, std::nullopt,
                QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC), segments));
            EXPECT_TRUE(state().services().playlistStore->appendItem(items.back()).ok());
        }
        auto loading = spawn(loop, live.playlist->operations().loadSavedPlaylist());
        EXPECT_TRUE(loop.runUntil([&] { return loading.isDone(); }));
        return items;
    }
    PlaylistItem playlistRead(ContentSource source = ContentSource::clipboard)
    {
        return playlistReads({source}).front();
    }
};

TEST_F(FlightRecorderLiveTest, OffByDefaultNothingIsRecordedForARead)
{
    compose();
    EXPECT_FALSE(state().diagnostics().developerPlaybackFlightRecorderEnabled());
    const PlaylistItem read = playlistRead();
    ASSERT_TRUE(live.playlist->operations().playPlaylistItem(read.id(), false, true, std::nullopt, false));
    settle();
    EXPECT_TRUE(sessions().isEmpty());
    EXPECT_TRUE(sessionFiles().isEmpty());
}

TEST_F(FlightRecorderLiveTest, SwitchedOnAReadIsListedWithItsAttemptAndItsEvents)
{
    compose();
    recorder().setDeveloperPlaybackFlightRecorderEnabled(true);
    EXPECT_TRUE(standard->boolValue(Diagnostics::developerPlaybackFlightRecorderEnabledKey).value_or(false));
    const PlaylistItem read = playlistRead();
    ASSERT_TRUE(live.playlist->operations().playPlaylistItem(read.id(), false, true, std::nullopt, false));
    settle();
    ASSERT_EQ(sessions().size(), 1);
    ASSERT_EQ(sessions()[0].attempts.size(), 1);
    const FlightRecorderAttempt attempt = sessions()[0].attempts[0];
    EXPECT_EQ(attempt.entryPoint, QStringLiteral("clipboard"));
    EXPECT_FALSE(attempt.outcome);

    // The player's stop is logged against the attempt, with the control it came from.
    live.playback->transport().requestReadNowStop(true, FlightRecorderEvent::ControlOrigin::player);
    settle();
    const QStringList events = loggedEvents();
    for (const char* kind : {"app_session_started", "flight_recorder_enabled_mid_launch",
                             "read_request_received", "playback_session_starting", "stop_requested"})
        EXPECT_TRUE(std::ranges::any_of(events, [&](const QString& line) {
            return line.contains(QStringLiteral("\"kind\":\"%1\"").arg(QLatin1String(kind)));
        })) << kind;
    const auto stop = std::ranges::find_if(
        events, [](const QString& line) { return line.contains(QStringLiteral("\"stop_requested\"")); });
    ASSERT_NE(stop, events.end());
    EXPECT_TRUE(stop->contains(uuidString(attempt.id)));
    EXPECT_TRUE(stop->contains(QStringLiteral("\"controlOrigin\":\"player\"")));
    EXPECT_EQ(sessionFiles().size(), 1);
}

TEST_F(FlightRecorderLiveTest, ALaunchWithRecordingOnOpensItsSessionAndTheShutdownClosesIt)
{
    standard->setBool(Diagnostics::developerPlaybackFlightRecorderEnabledKey, true);
    compose();
    ASSERT_TRUE(state().diagnostics().developerPlaybackFlightRecorderEnabled());
    ASSERT_TRUE(serveUntil([&] { return sessionFiles().size() == 1; }));
    settle();
    ASSERT_EQ(sessions().size(), 1);
    EXPECT_FALSE(sessions()[0].endedAt);

    auto stopping = spawn(loop, AppStateShutdown::shutdown(state(), liveShutdownDependencies(live)));
    ASSERT_TRUE(serveUntil([&] { return stopping.isDone(); }));
    settle();
    ASSERT_EQ(sessions().size(), 1);
    EXPECT_TRUE(sessions()[0].endedAt);
}

// What read start decides of a read reaches the recorder's log in the recorder's own words: the read that
// starts at once, and the one that queues behind it.
TEST_F(FlightRecorderLiveTest, AReadStartsAdmissionIsLoggedWithWhatItCameTo)
{
    compose();
    recorder().setDeveloperPlaybackFlightRecorderEnabled(true);
    const auto admissions = [&] {
        QStringList found;
        for (const QString& line : loggedEvents())
            if (line.contains(QStringLiteral("\"kind\":\"request_admitted\"")))
                for (const char* admission : {"started", "queued"})
                    if (line.contains(QStringLiteral("\"admission\":\"%1\"").arg(QLatin1String(admission))))
                        found << QLatin1String(admission);
        return found;
    };
    readNow(QStringLiteral("The first read, which starts at once."), ContentSource::clipboard);
    ASSERT_TRUE(serveUntil([&] {
        settle();
        return admissions().size() == 1;
    }));
    EXPECT_EQ(admissions(), QStringList{QStringLiteral("started")});

    PendingReadNowPlaybackRequest request;
    request.text = QStringLiteral("The second read, which waits its turn.");
    request.source = ContentSource::selectedText;
    auto admitting = spawn(
        loop, live.playback->readStart()->admitReadNowRequest(request, ReadNowConflictMode::addToPlaylist));
    ASSERT_TRUE(serveUntil([&] { return admitting.isDone(); }));
    ASSERT_TRUE(serveUntil([&] {
        settle();
        return admissions().size() == 2;
    }));
    EXPECT_EQ(admissions(), (QStringList{QStringLiteral("started"), QStringLiteral("queued")}));
}

// A read that stops running ends its attempt with how it ended: it no longer shows as running, and its
// end time stays put. The parameter: a second read takes over; otherwise the player's stop ends the read.
struct FlightRecorderReadEndTest : FlightRecorderLiveTest, ::testing::WithParamInterface<bool> {};

TEST_P(FlightRecorderReadEndTest, AReadThatNoLongerRunsEndsItsAttemptWithItsOutcome)
{
    const bool supersede = GetParam();
    compose();
    recorder().setDeveloperPlaybackFlightRecorderEnabled(true);
    readNow(QStringLiteral("The first read, which does not get to its end."), ContentSource::clipboard);
    settle();
    ASSERT_EQ(sessions().size(), 1);
    ASSERT_EQ(sessions()[0].attempts.size(), 1);
    ASSERT_FALSE(sessions()[0].attempts[0].outcome) << "the first read runs";

    if (supersede)
        readNow(QStringLiteral("The second read, which takes over."), ContentSource::selectedText);
    else
        live.playback->transport().requestReadNowStop(true, FlightRecorderEvent::ControlOrigin::player);
    ASSERT_TRUE(serveUntil([&] {
        settle();
        const auto attempts = sessions()[0].attempts;
        return attempts.size() == (supersede ? 2 : 1) && attempts[0].outcome;
    })) << "the first attempt still shows Live";
    const FlightRecorderAttempt ended = sessions()[0].attempts[0];
    EXPECT_EQ(ended.entryPoint, QStringLiteral("clipboard"));
    EXPECT_EQ(*ended.outcome, FlightRecorderAttemptOutcome::stopped);
    ASSERT_TRUE(ended.endedAt);
    EXPECT_TRUE(std::ranges::any_of(loggedEvents(), [&](const QString& line) {
        return line.contains(QStringLiteral("\"attempt_terminal\"")) && line.contains(uuidString(ended.id));
    }));
    if (supersede) {
        const FlightRecorderAttempt next = sessions()[0].attempts[1];
        EXPECT_EQ(next.entryPoint, QStringLiteral("selectedText"));
        EXPECT_FALSE(next.outcome) << "the read that took over still runs";
    }

    // Nothing later reopens or moves the ended attempt.
    live.playback->transport().requestReadNowStop(true, FlightRecorderEvent::ControlOrigin::player);
    settle();
    EXPECT_EQ(sessions()[0].attempts[0], ended);
}

// Moving a read to another Playlist entry ends the attempt of the entry that played, and the entry moved
// to runs under an attempt of its own.
TEST_F(FlightRecorderLiveTest, MovingToAnotherPlaylistEntryEndsTheAttemptOfTheOneThatPlayed)
{
    compose();
    recorder().setDeveloperPlaybackFlightRecorderEnabled(true);
    const QList<PlaylistItem> entries =
        playlistReads({ContentSource::clipboard, ContentSource::selectedText});
    ASSERT_EQ(state().playlist().playlistItems().size(), 2);
    const PlaylistItem& first = entries[0];
    const PlaylistItem& second = entries[1];
    ASSERT_TRUE(live.playlist->operations().playPlaylistItem(first.id(), false, true, std::nullopt, false));
    settle();
    ASSERT_EQ(sessions().size(), 1);
    ASSERT_EQ(sessions()[0].attempts.size(), 1);
    ASSERT_FALSE(sessions()[0].attempts[0].outcome) << "the first entry runs";

    // As the player's next-entry button and the Playlist's choice move it while the read runs.
    ASSERT_TRUE(live.playlist->operations().playPlaylistItem(second.id(), false, false, std::nullopt, false));
    // The move settles on the loop's clock before the entry starts.
    ASSERT_TRUE(serveInRealTimeUntil(
        [&] {
            settle();
            const auto attempts = sessions()[0].attempts;
            return attempts.size() == 2 && attempts[0].outcome;
        },
        20000))
        << "the first entry's attempt still shows Live";
    const auto attempts = sessions()[0].attempts;
    EXPECT_EQ(attempts[0].entryPoint, QStringLiteral("clipboard"));
    EXPECT_TRUE(attempts[0].endedAt);
    EXPECT_EQ(attempts[1].entryPoint, QStringLiteral("selectedText"));
    EXPECT_FALSE(attempts[1].outcome) << "the entry moved to still runs";
}

INSTANTIATE_TEST_SUITE_P(StopAndReplace, FlightRecorderReadEndTest, ::testing::Bool(), [](const auto& info) {
    return info.param ? "replacedByANewRead" : "stoppedByTheUser";
});

} // namespace
} // namespace vz::test
