// The reading machinery of the composed application, through its own objects: what the timeline's live
// neighbours do with the replay-audio cache when an item's playback ends, how a policy change trims, the
// stored performance profiles the buffering resets delete, the read-action clock of the player's stop,
// a Playlist play and a paused read's voice change, and what the Playlist and the lookahead tell the parts
// above them.

#include "Vevozozu/app-state/derived/PlaybackActivity.h"
#include "Vevozozu/app-state/groups/Capture.h"
#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/DraftReader.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/Permissions.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/ReadTiming.h"
#include "Vevozozu/app-state/groups/ReaderHelper.h"
#include "Vevozozu/app-state/groups/ReplayCache.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/app-state/settings/SpeechStorageSettings.h"
#include "Vevozozu/app-state/tests/support/ShowsNothingPresenters.h"
#include "Vevozozu/app/tests/AppTestSupport.h"
#include "Vevozozu/diagnostics/BackendPlaybackPerformanceStore.h"
#include "Vevozozu/history/PlaylistAudioCacheMaintenance.h"
#include "Vevozozu/playback-core/PlaybackCore.h"
#include "Vevozozu/player-presenter/transport/OverlayTexts.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/playlist-app/views/PlaylistWindowModel.h"
#include "Vevozozu/queue-timeline/lookahead/QueueLookahead.h"
#include "Vevozozu/read-actions/ReadActionServices.h"
#include "Vevozozu/read-policies/PredictiveBufferingReset.h"
#include "Vevozozu/replay-cache/tests/FakePlaylistAudioCache.h"
#include "Vevozozu/text-preparation/SpeechNormalizationSetting.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"
#include "Vevozozu/voices/paused-change/PausedReadConfigurationChange.h"
#include "Vevozozu/voices/paused-change/StorePausedReadConfigurationHost.h"
#include "platform/async/Async.h"
#include "platform/core/Identifiers.h"
#include "platform/log/Log.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <deque>
#include <gtest/gtest.h>

namespace vz::test {
namespace {

// Puts the composed application under test through its own objects. A test composes it on the
// first call to live(), so services, files and settings that must be in place at composition have
// to be prepared before any accessor runs. It then calls the playback core, the Playlist
// operations or the read actions directly, moves the fixture's loop on where work is postponed,
// and reads the outcome from the state groups, the disk or the captured log. The Playlist tests
// add saved reads, which go into the store first and are then loaded from it. The logging tests
// catch this process's Qt messages while a read runs.
class NoticelessPresenter final : public vz::test::ShowsNothingPresenter {};

// A volume with 1 GB free: low-disk protection makes every trim free space.
class NearlyFullDisk final : public PlaylistAudioDiskSpaceProviding {
public:
    // The answer, in bytes, is the same whatever volume is asked about, so the trim's outcome does
    // not depend on the disk of the machine that runs the test.
    std::optional<qint64> availableCapacity(const QUrl&) const override { return 1'000'000'000; }
};

// CompositionFixture supplies what the composition lives on, such as its environment. The composed
// application is a member here and is therefore destroyed before that base, so it does not outlive
// what it was built from.
struct LivePlaybackTest : ::testing::Test, CompositionFixture {
    // Set before the state is first used: services installed over the composition's own.
    std::function<void(AppStateServices&)> installServices;
    // Empty until live() is first called. Resetting it makes the next accessor compose a fresh
    // application, which is how one test runs several cases, each with its own services.
    std::optional<LiveAppState> built;

    // Composes once and hands out the same application afterwards. installServices is copied into
    // the environment at that moment, so assigning it later changes nothing until the application
    // is reset.
    LiveAppState& live()
    {
        if (!built) {
            CompositionEnvironment env = environment();
            env.installDesktopServices = installServices;
            built.emplace(makeLiveAppState(std::make_shared<NoticelessPresenter>(), std::move(env)));
        }
        return *built;
    }
    // This and the accessors below go through live(), so the first use of any of them composes the
    // application. Even entryFolder() does, because it asks the composed store for its root.
    AppState& state() { return *live().state; }
    const AppStateServices& services() { return live().state->services(); }
    PlaylistAudioCacheCoordinator& cache() { return live().playback->replayCache(); }
    // The entry's folder is named by its identifier, directly under the store's root for original
    // audio. This works out the path without creating anything.
    QString entryFolder(const QUuid& entryID)
    {
        return QDir(services().playlistAudioCacheStore->originalAudioRootURL().toLocalFile())
            .filePath(uuidString(entryID));
    }

    // Saved audio of one chunk on disk.
    QUuid savedEntry()
    {
        const QUuid entryID = QUuid::createUuid();
        // The folder has to exist first, as QFile creates a file but not its missing parents. The
        // checks are EXPECT and not ASSERT because a fatal assertion cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(QDir().mkpath(entryFolder(entryID)));
        QFile chunk(QDir(entryFolder(entryID)).filePath(QStringLiteral("0.wav")));
        EXPECT_TRUE(chunk.open(QIODevice::WriteOnly));
        // The bytes are filler and not a valid WAV, enough for tests that look at whether the
        // folder exists. The file is closed, and so flushed, when chunk goes out of scope at the
        // return.
        chunk.write(QByteArray(4096, 'a'));
        return entryID;
    }
    // The item plays with its chunk going to the entry, reserved as read start reserves it.
    void writing(const QUuid& itemID, const QUuid& entryID)
    {
        // The same path savedEntry() writes to, so what the coordinator later does to the item's
        // targets can be seen on that entry's folder.
        const QUrl file = QUrl::fromLocalFile(QDir(entryFolder(entryID)).filePath(QStringLiteral("0.wav")));
        cache().items().setWriteTargets(itemID, {{0, {entryID, 0, file}}});
        cache().setPlaylistAudioCacheWriteGate(
            itemID, std::make_shared<PlaylistAudioCacheWriteGate>(QHash<qint64, QUrl>{{0, file}}, true));
        // The reservation is given the item alone, so it comes last: the entry it is to protect is
        // known to the coordinator from the targets set above.
        cache().reservePlaylistAudioCacheEntries(itemID);
    }
};

TEST_F(LivePlaybackTest, APlayedItemLosesItsProtectionAndTheTrimThatFollowsMayTakeItsAudio)
{
    // Has to precede savedEntry(), which asks for the entry's folder and so composes the
    // application. Set after it, the composition would already have its maintenance and the nearly
    // full disk would not be consulted.
    installServices = [](AppStateServices& services) {
        services.playlistAudioCacheMaintenance = std::make_shared<PlaylistAudioCacheMaintenance>(
            services.playlistAudioCacheStore, std::make_shared<NearlyFullDisk>());
    };
    const QUuid itemID = QUuid::createUuid(), entryID = savedEntry();
    writing(itemID, entryID);
    // Shows that the reservation took hold. Without this the check after the release would pass
    // even if the entry had not been protected at all.
    ASSERT_TRUE(cache().protectedPlaylistAudioCacheEntryIDs().contains(entryID));

    // What the timeline asks when the item's playback ends.
    cache().releasePlaylistAudioCacheWriteTargets(itemID);
    EXPECT_FALSE(cache().protectedPlaylistAudioCacheEntryIDs().contains(entryID));
    // The release ends the protection at once but does not scan within the call. The trim is
    // postponed, and the count is still 0 until the loop's clock moves on.
    EXPECT_EQ(cache().scheduledScans, 0);
    loop.advance(0.3);
    // The deletion is awaited and not expected straight after the clock moves, since the trim may
    // need further turns of the loop. The count read afterwards shows that the one release led to
    // one scan, not several.
    ASSERT_TRUE(loop.runUntil([&] { return !QDir(entryFolder(entryID)).exists(); }));
    EXPECT_EQ(cache().scheduledScans, 1);
    EXPECT_TRUE(state().replayCache().playlistAudioCacheStatus().lowDiskProtectionActive);
}

TEST_F(LivePlaybackTest, AReadEndingWhileCachingIsOffDiscardsTheAudioItWroteBefore)
{
    const QUuid itemID = QUuid::createUuid(), entryID = savedEntry();
    writing(itemID, entryID);
    // Set on the state group itself and after the audio was written, so the item still has its
    // targets and gate from the time when caching was on.
    state().replayCache().setPlaylistAudioCachePolicy(PlaylistAudioCachePolicy::disabled);

    cache().releasePlaylistAudioCacheWriteTargets(itemID);
    // The discard is handed only the item, so whatever ties the item to its folder has to outlive
    // the release before it. Afterwards the folder, the write targets and the gate are gone
    // together.
    cache().discardDisabledPlaylistAudioCache(itemID);
    EXPECT_FALSE(QDir(entryFolder(entryID)).exists());
    EXPECT_FALSE(cache().items().hasWriteTargets(itemID));
    EXPECT_FALSE(cache().hasPlaylistAudioCacheWriteGate(itemID));
}

// The policy setter runs the coordinator's maintenance: a storage check that fails stops every gate from
// keeping audio and says why.
TEST_F(LivePlaybackTest, APolicyChangeTrimsThroughTheCoordinatorWhoseFailedCheckStopsKeepingAudio)
{
    auto failing = std::make_shared<FakePlaylistAudioCache>();
    failing->scanFails = true;
    installServices = [failing](AppStateServices& services) {
        // The same fake serves as the store and as what the maintenance scans, so the one failure
        // flag covers both ways of reaching the storage.
        services.playlistAudioCacheStore = failing;
        services.playlistAudioCacheMaintenance = std::make_shared<PlaylistAudioCacheMaintenance>(failing);
    };
    const QUuid itemID = QUuid::createUuid();
    auto gate = std::make_shared<PlaylistAudioCacheWriteGate>(QHash<qint64, QUrl>{}, true);
    cache().setPlaylistAudioCacheWriteGate(itemID, gate);
    PlaylistAudioCacheStatus status = state().replayCache().playlistAudioCacheStatus();
    // The status starts out allowing persistent caching, so that the false expected after the
    // failed check is a change the check made and not the value it began with.
    status.persistentCachingAllowed = true;
    state().replayCache().setPlaylistAudioCacheStatus(status);

    QStringList lines;
    // Gathers the status line at each change, since a later line may replace the one the test
    // looks for. The check below therefore asks whether the list contains the message, not whether
    // it is the last.
    QObject::connect(&state().status(), &StatusTexts::interactionStatusChanged,
                     [&] { lines << state().status().interactionStatus(); });
    SpeechStorageSettings::applyPlaylistAudioCachePolicy(
        SpeechStorageSettings::ReplayAudioStorage::of(state()), PlaylistAudioCachePolicy::fiveGigabytes);
    // No turn of the loop lies between the policy change and this line, so the scan runs inside
    // the call. This differs from the trim after a release, which is postponed.
    EXPECT_EQ(failing->scans, 1);
    EXPECT_FALSE(gate->persistentCachingAllowed());
    EXPECT_FALSE(state().replayCache().playlistAudioCacheStatus().persistentCachingAllowed);
    EXPECT_TRUE(lines.contains(
        QStringLiteral("Playlist audio storage could not be checked: the disk was unplugged")));
}

TEST_F(LivePlaybackTest, TheBufferingResetDeletesTheEnginesStoredPerformanceProfile)
{
    const QString kokoro(EngineIdentifier::tindrel);
    // The store's prefix followed by the engine's identifier. The test chooses no engine itself,
    // so the deletion of this key also depends on this engine being the current one in a fresh
    // composition.
    const QString key = BackendPlaybackPerformanceStore::defaultKeyPrefix + kokoro;
    standard->setString(key, QStringLiteral("{}"));
    // Makes sure the composed service is the store whose key prefix was used above. With another
    // implementation the key written here would say nothing about what the reset deletes.
    ASSERT_TRUE(dynamic_cast<const BackendPlaybackPerformanceStore*>(services().performanceStore.get()));
    PredictiveBufferingReset::resetPredictiveBufferingForCurrentEngine(
        state(), services().predictiveProfileStore.get(), services().performanceStore.get());
    EXPECT_FALSE(standard->contains(key));
}

// The player's stop ends the measurement as stopped: the read's diagnostics are kept as "Stopped or
// interrupted" when no adaptive snapshot came, and no attempt is awaited any more.
TEST_F(LivePlaybackTest, StoppingFromThePlayerEndsTheReadActionClockWithItsStoppedDiagnostics)
{
    ReadActionTiming& timing = live().playback->readActionTiming();
    // The press is stamped first and then adopted for an item, which gives the clock its owner.
    // The stop can end only a measurement that has begun, hence the assertion on the owner before
    // it.
    timing.beginReadActionTiming();
    timing.adoptReadActionTiming(QUuid::createUuid(), QUuid::createUuid(), std::nullopt, false);
    ASSERT_TRUE(state().readTiming().readActionTimingOwner());
    state().playerProgress().setActivePlaybackEngine(QString(EngineIdentifier::tindrel), std::nullopt);
    // An attempt that does not come, so that the check below shows the stop clearing the wait and
    // not the attempt's arrival.
    state().readTiming().awaitReadActionTiming(QUuid::createUuid());

    ASSERT_TRUE(live().playback->transport().stopReadNow(false, true, false, false));
    // At most 100 turns of 0.05, so 5 on the loop's clock, and it ends as soon as the owner is
    // gone. The result of runUntil is dropped because the expectations after the loop decide.
    for (int turn = 0; turn < 100 && state().readTiming().readActionTimingOwner(); ++turn) {
        loop.advance(0.05);
        loop.runUntil([&] { return !state().readTiming().readActionTimingOwner(); }, 0.05);
    }
    EXPECT_FALSE(state().readTiming().readActionTimingOwner());
    EXPECT_FALSE(state().readTiming().awaitingReadActionTimingAttemptID());
    const auto history = state().diagnostics().playbackDiagnosticsHistory();
    // Fatal, because front() on an empty list is undefined and must not be reached.
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history.front().terminalStage, QStringLiteral("Stopped or interrupted"));
}

// The press is stamped and the start takes the stamp over: the diagnostics views hear of both.
TEST_F(LivePlaybackTest, PlayingAPlaylistItemStampsTheReadActionClockThatItsStartTakesOver)
{
    const QUuid itemID = QUuid::createUuid();
    const auto read =
        *PlaylistItem::make(itemID, 0, QStringLiteral("A read"), ContentSource::clipboard, std::nullopt,
                            QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC),
                            {{QUuid::createUuid(), 0, QStringLiteral("A short read."), std::nullopt, 2}});
    // The read goes into the store first and is then loaded, so the play finds it the way it finds
    // one saved in an earlier session.
    ASSERT_TRUE(services().playlistStore->appendItem(read).ok());
    PlaylistOperations& operations = live().playback->playlistOperations();
    auto loading = spawn(loop, operations.loadSavedPlaylist());
    ASSERT_TRUE(loop.runUntil([&] { return loading.isDone(); }));

    QList<std::optional<QDateTime>> stamps;
    // Connected after the loading is done, so the list holds just the changes the play makes.
    QObject::connect(&state().readTiming(), &ReadTiming::firstSoundDiagnosticsRevisionChanged,
                     [&] { stamps << state().readTiming().pendingReadActionStartedAt(); });
    ASSERT_TRUE(operations.playPlaylistItem(itemID, false, false, std::nullopt, false));
    // Two notifications within the one call: the first carries the press stamp, the second finds
    // it empty because the start has taken it over. The stamp can be compared exactly because it
    // comes from the loop's wall clock, which stands still here.
    EXPECT_EQ(stamps, (QList<std::optional<QDateTime>>{loop.wallClock(), std::nullopt}));
}

// A voice changed while the read is paused measures the wait from the next play; a change that ends
// without playing ends that measurement. The change drives the core's own clock.
TEST_F(LivePlaybackTest, APausedReadsVoiceChangeMeasuresFromTheNextPlay)
{
    ReadActionTimingRecording& clock = live().playback->readActionTiming();
    const QUuid itemID = QUuid::createUuid();
    // Gives the clock an owner without a start time and without a pending press: the measurement
    // belongs to the item already but waits for the play to begin counting.
    clock.restartReadActionTimingFromPlay(itemID);
    const auto& owner = state().readTiming().readActionTimingOwner();
    ASSERT_TRUE(owner);
    EXPECT_TRUE(owner->timesFromPlay);
    EXPECT_EQ(owner->itemID, itemID);
    EXPECT_FALSE(owner->startedAt);
    EXPECT_FALSE(state().readTiming().pendingReadActionStartedAt());

    clock.cancelUnstartedReadActionTiming(QUuid::createUuid()); // another item's change leaves it
    EXPECT_TRUE(state().readTiming().readActionTimingOwner());
    // Works here because the owner has the same item and has not started. The call before it, with
    // a fresh identifier, shows that the item is compared.
    clock.cancelUnstartedReadActionTiming(itemID);
    EXPECT_FALSE(state().readTiming().readActionTimingOwner());
}

// A paused read's change that ends refreshes the player's paused labels.
TEST_F(LivePlaybackTest, APausedReadsChangeRefreshesThePlayersLabels)
{
    // Both texts are given marker values first, so a refresh that did not happen would leave them
    // to be seen.
    PlayerTexts& texts = state().player();
    texts.setReadNowOverlayDetail(QStringLiteral("stale detail"));
    texts.setReadNowOverlayNextQueuedText(QStringLiteral("Next: stale"));
    // The signal is emitted by hand, so no change of voice has to be made and undone. What is
    // tested is that the composition connected the signal to the refresh of the labels.
    emit live().playback->pausedChange()->rolledBack();
    EXPECT_EQ(texts.readNowOverlayDetail(), OverlayTexts::refreshReadNowOverlayProgressLabels(state()));
    EXPECT_EQ(texts.readNowOverlayNextQueuedText(), QString()) << "nothing is queued";
}

// A book whose page is still being recognised: the reading stays under way until it is stopped. A
// recognition error given ahead is answered at once.
// Some other program's process: a reading refuses the pages of this test's own, whose number a fresh
// system's process numbering can give any value.
qint32 anotherProgramsProcess()
{
    // If this process is number 4242 the answer is 4243, and in any other case 4242, so the two
    // can never be equal.
    return QCoreApplication::applicationPid() == 4242 ? 4243 : 4242;
}

// Answers a recognition with the first error still waiting in errors and removes it. With none
// left, the coroutine suspends on a completion kept in held, and the reading stays at that page.
struct RecognisingBook final : ObligingBook {
    std::deque<OCRCaptureError> errors;
    // No test here calls these. Keeping them holds the recognitions open without an answer, so a
    // reading ends through the stop under test and not because its page was finished.
    std::vector<Completion<Result<QString, OCRCaptureError>>> held;

    Task<Result<QString, OCRCaptureError>> recognizeText(OCRSelectionRegion, qint32, BookReadingTextOrderMode,
                                                         BookSourceWindowGuard&) override
    {
        if (!errors.empty()) {
            const OCRCaptureError error = errors.front();
            errors.pop_front();
            co_return fail(error);
        }
        co_return co_await withCompletion<Result<QString, OCRCaptureError>>(
            [this](auto done) { held.push_back(done); });
    }
};

// A stop, whoever asked for it, ends the Book reading that was under way when it began.
TEST_F(LivePlaybackTest, AFinishedStopEndsTheBookReadingWhoeverAskedForIt)
{
    using PhaseKind = BookReadingPhase::Kind;
    enum class Stopper { user, readStart, playlistRemoval, lostPageWindow };
    const struct {
        const char* name;
        Stopper stopper;
    } cases[] = {
        {"the user's stop", Stopper::user},
        {"read start's stop", Stopper::readStart},
        {"the Playlist removal's stop", Stopper::playlistRemoval},
        {"the stop of a reading whose page window changed size", Stopper::lostPageWindow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto book = std::make_shared<RecognisingBook>();
        // Each case gets an application of its own. The reset has to come before the next use of
        // state(), as the services are installed during composition and the previous application
        // would keep the previous book.
        built.reset();
        installServices = [book](AppStateServices& services) {
            services.bookOCRRecognizer = book;
            services.bookPageTurner = book;
        };
        state().permissions().setScreenRecordingPermissionState(ScreenRecordingPermissionState::granted);
        BookReadingControl& control = live().playback->bookReading();
        const auto startReading = [&] {
            BookReadingControl::StartRequest request;
            request.regions = {OCRSelectionRegion{1, QRectF(0, 0, 400, 600)}};
            request.processIdentifier = anotherProgramsProcess();
            request.bundleIdentifier = QStringLiteral("org.example.Reader");
            control.startBookReading(request);
            // Taken before the loop runs. When the page window's error is waiting, the reading
            // ends inside runUntilIdle and the state lets go of its session, so asking afterwards
            // would return nothing to examine.
            auto session = state().capture().activeBookReadingSession();
            loop.runUntilIdle();
            return session;
        };
        // Cleared so that the "Playback stopped." awaited in the last case can only have been
        // written by that case's own stop.
        state().status().setPlaybackStatus(QString());
        // Queued before the reading starts, so that its first recognition meets the error. In the
        // other cases the queue is empty and the recognition is left hanging.
        if (c.stopper == Stopper::lostPageWindow)
            book->errors.push_back(OCRCaptureError(OCRCaptureError::Kind::sourceWindowResized));
        const auto first = startReading();
        ASSERT_TRUE(first);

        bool finished = false;
        const auto done = [&finished] { finished = true; };
        ReadNowTransport& transport = live().playback->transport();
        // The first three cases ask for the stop themselves, with differing flags and the same
        // completion callback. In the last the reading has already ended during startReading, so
        // there is nothing to ask for.
        switch (c.stopper) {
        case Stopper::user:
            ASSERT_TRUE(transport.stopReadNow(false, true, true, true, done));
            break;
        case Stopper::readStart:
            ASSERT_TRUE(transport.stopReadNow(false, false, true, false, done));
            break;
        case Stopper::playlistRemoval:
            ASSERT_TRUE(transport.stopReadNow(false, false, false, false, done));
            break;
        case Stopper::lostPageWindow:
            // The reading ended itself and stopped playback.
            ASSERT_FALSE(first->isActive());
            ASSERT_FALSE(state().capture().activeBookReadingSession());
            break;
        }
        // The stop that the reading itself began does not carry this test's callback, so its end
        // is recognised by the status line. The other cases wait for the callback.
        const auto stopped = [&] {
            return c.stopper == Stopper::lostPageWindow
                       ? state().status().playbackStatus() == QStringLiteral("Playback stopped.")
                       : finished;
        };
        // Up to 200 turns of 0.05, so 10 on the loop's clock. Each turn also runs what has become
        // ready, as a stop may finish over several steps.
        for (int turn = 0; turn < 200 && !stopped(); ++turn) {
            loop.advance(0.05);
            loop.runUntilIdle();
        }
        ASSERT_TRUE(stopped());

        EXPECT_FALSE(first->isActive());
        // A reading that ended through its own error is left out: for it the test asks only that
        // the session is inactive and no longer held by the state.
        if (c.stopper != Stopper::lostPageWindow)
            EXPECT_EQ(first->phase(), PhaseKind::stopped);
        EXPECT_FALSE(state().capture().activeBookReadingSession());
    }
}

// What the Playlist's and the lookahead's operations tell the parts above them reaches those parts in the
// composed core: the idle reading view, the player's texts, Book reading and the player's play/pause.
struct LivePlaylistTest : LivePlaybackTest {
    // Saved reads of one segment each, loaded.
    QList<PlaylistItem> loadedPlaylist(int count)
    {
        QList<PlaylistItem> items;
        for (int i = 0; i < count; ++i) {
            // The index serves as the item's position and is worked into its title and words, so a
            // count of 2 gives "Read 0" and "Read 1". The identifiers are fresh, so tests refer to
            // items through the returned list.
            const auto item = *PlaylistItem::make(
                QUuid::createUuid(), i, QStringLiteral("Read %1").arg(i), ContentSource::clipboard,
                std::nullopt, QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC),
                {{QUuid::createUuid(), 0, QStringLiteral("The words of read number %1.").arg(i), std::nullopt,
                  2}});
            EXPECT_TRUE(services().playlistStore->appendItem(item).ok());
            items.append(item);
        }
        // One load after the items are stored. This composes the application if nothing has yet,
        // so a test that installs services must do so before calling this helper.
        auto loading = spawn(loop, operations().loadSavedPlaylist());
        EXPECT_TRUE(loop.runUntil([&] { return loading.isDone(); }));
        return items;
    }
    PlaylistOperations& operations() { return live().playback->playlistOperations(); }
    // The segment the idle reading view shows, if any.
    std::optional<QUuid> idleReadingSegment()
    {
        // No request and a request without spans both count as showing nothing. The identifier
        // returned is that of a segment, to be compared with a segment's id and not with the
        // Playlist item's.
        const auto& request = state().playerTransport().idleHugeReadingRequest();
        if (!request || request->chunkSpans.isEmpty())
            return std::nullopt;
        return request->chunkSpans.front().itemID;
    }
};

TEST_F(LivePlaylistTest, TheIdleReadingViewFollowsTheLoadedCursorAndAJump)
{
    const QList<PlaylistItem> items = loadedPlaylist(2);
    EXPECT_EQ(idleReadingSegment(), items[0].segments().front().id);
    // Takes a position counted from 0, not an identifier, so 1 is the second read. The view is
    // expected to follow within the call, as the loop is not run before the check.
    operations().jumpToPlaylistItem(1);
    EXPECT_EQ(idleReadingSegment(), items[1].segments().front().id);
}

TEST_F(LivePlaylistTest, AQueueChangeOfTheLookaheadsRewritesThePlayersDetailLine)
{
    const QList<PlaylistItem> items = loadedPlaylist(2);
    ASSERT_TRUE(operations().playPlaylistItem(items[0].id(), false, true, std::nullopt, false));
    // Emptied after the play has started, so the text found below must have been written by the
    // lookahead's change.
    state().player().setReadNowOverlayDetail(QString());
    // The queue knows a read by its segment, so the lookahead is given the segment's identifier.
    // The check compares the beginning of the line and leaves the number of chunks open.
    live().playback->lookahead().setQueueLookaheadItemID(items[1].segments().front().id);
    EXPECT_TRUE(state().player().readNowOverlayDetail().startsWith(QStringLiteral("Reading chunk 1 of ")))
        << state().player().readNowOverlayDetail().toStdString();
}

TEST_F(LivePlaylistTest, ThePlayControlOfTheRowThatPlaysPausesTheRead)
{
    const QList<PlaylistItem> items = loadedPlaylist(2);
    ASSERT_TRUE(operations().playPlaylistItem(items[0].id(), false, false, std::nullopt, false));
    ASSERT_TRUE(loop.runUntil([&] { return PlaybackActivity::hasLiveReadSession(state()); }));
    // The press has to find the read running, or a paused state afterwards would prove nothing.
    ASSERT_FALSE(state().playback().isPlaybackPaused());
    PlaylistWindowModel model(operations(), true);
    // Row 0 is the item being played, so its control pauses that read instead of starting another.
    model.pressPlayControl(0);
    EXPECT_TRUE(state().playback().isPlaybackPaused());
}

TEST_F(LivePlaylistTest, RemovingAQueuedReadWhileAnotherPlaysUpdatesThePlayersQueueTexts)
{
    const QList<PlaylistItem> items = loadedPlaylist(3);
    ASSERT_TRUE(operations().playPlaylistItem(items[0].id(), false, false, std::nullopt, false));
    ASSERT_TRUE(loop.runUntil([&] { return PlaybackActivity::hasLiveReadSession(state()); }));
    ASSERT_EQ(state().player().readNowOverlayQueuedMessageCount(), 2);
    auto removing = spawn(loop, operations().removePlaylistItems({items[1].id()}));
    ASSERT_TRUE(loop.runUntil([&] { return removing.isDone(); }));
    // Of three reads the first plays and two wait, which the player counts as 2. Removing one of
    // those leaves 2 in the queue, the playing read included, but 1 in the player's count, which
    // leaves the playing one out.
    EXPECT_EQ(state().queue().queueItems().size(), 2);
    EXPECT_EQ(state().player().readNowOverlayQueuedMessageCount(), 1);
}

TEST_F(LivePlaylistTest, ClearingThePlaylistStopsTheBookReadingUnderWay)
{
    auto book = std::make_shared<RecognisingBook>();
    // Set before loadedPlaylist(), which composes the application. The book given here leaves the
    // recognition open, so the reading is still active when the Playlist is cleared.
    installServices = [book](AppStateServices& services) {
        services.bookOCRRecognizer = book;
        services.bookPageTurner = book;
    };
    loadedPlaylist(2);
    state().permissions().setScreenRecordingPermissionState(ScreenRecordingPermissionState::granted);
    BookReadingControl::StartRequest request;
    request.regions = {OCRSelectionRegion{1, QRectF(0, 0, 400, 600)}};
    request.processIdentifier = anotherProgramsProcess();
    request.bundleIdentifier = QStringLiteral("org.example.Reader");
    live().playback->bookReading().startBookReading(request);
    // Held here so that its phase can still be read after the clearing, when the state may no
    // longer refer to it.
    const auto session = state().capture().activeBookReadingSession();
    loop.runUntilIdle();
    ASSERT_TRUE(session && session->isActive());

    auto clearing = spawn(loop, operations().clearPlaylist());
    ASSERT_TRUE(loop.runUntil([&] { return clearing.isDone(); }));
    EXPECT_TRUE(state().playlist().playlistItems().isEmpty());
    EXPECT_FALSE(session->isActive());
    EXPECT_EQ(session->phase(), BookReadingPhase::Kind::stopped);
}

// Every line this process logs while this lives, as "category: line", whatever its category and level.
struct AllLogLines {
    AllLogLines()
    {
        // Set before the handler is installed, because a message may arrive as soon as it is, and
        // the handler writes through this pointer.
        lines = &captured;
        previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& line) {
                // A message's category may be null, and it is then written as "default". The line
                // is kept here and not passed on to the previous handler.
                lines->append(QString::fromLatin1(context.category ? context.category : "default") +
                              QStringLiteral(": ") + line);
            });
    }
    ~AllLogLines()
    {
        // The reverse of the construction: the previous handler is put back first, so that later
        // messages do not reach a cleared pointer.
        qInstallMessageHandler(previous);
        lines = nullptr;
    }
    QStringList captured;
    QtMessageHandler previous = nullptr;
    // Qt takes a plain function as its handler, so the lambda can capture nothing and finds the
    // list through this static. There is one for the process, so two of these objects must not
    // live at the same time.
    static inline QStringList* lines = nullptr;
};

// Read Clipboard as the tray runs it: the read action prepares the text once and read start reads what it
// prepared, which is the text the Draft Reader shows and the read plays.
TEST_F(LivePlaybackTest, ReadClipboardPreparesItsTextOnceForTheRead)
{
    // The desktop's capture services, reading this process's clipboard.
    installServices = [](AppStateServices&) {};
    // Blanks at the ends, a sum of money and a time of day give the preparation something to
    // change. Comparing with the trimmed copy further down rules out that the blanks were the
    // whole difference.
    const QString copied = QStringLiteral("  It costs $5 at 10:30.\n");
    QGuiApplication::clipboard()->setText(copied);
    state().engines().setReadyBackendIDs({QString(EngineIdentifier::tindrel)});
    state().services().voiceSelection->selectBackend(QString(EngineIdentifier::tindrel),
                                                     state().voices().selectedVoiceID());
    // The engine is chosen first, and the voice is then chosen for whichever backend that call
    // left selected.
    state().services().voiceSelection->selectBackend(state().voices().selectedBackendID(),
                                                     QStringLiteral("af_sarah"));
    state().services().speechNormalization->setEnabled(true);

    AllLogLines log;
    ReadActions& actions = *live().readActions->actions;
    actions.start(actions.readClipboard(ReadActionOrigin::menuBar));
    ASSERT_TRUE(serveUntil([&] { return !state().queue().queueItems().isEmpty(); }))
        << state().status().captureStatus().toStdString() << " / "
        << state().status().playbackStatus().toStdString();
    const QString prepared = state().draftReader().draftText();
    // One line of the pipeline's capture phase per text prepared.
    const QStringList runs = log.captured.filter(QRegularExpression(
        QStringLiteral("^speech-text-pipeline: speech_text representation phase=captured")));
    // Both directions matter: 0 would mean the text skipped the pipeline, 2 that read start
    // prepared again what the read action had prepared. The pattern is anchored to the "category:
    // line" form that AllLogLines writes.
    EXPECT_EQ(runs.size(), 1) << runs.join(u'\n').toStdString();

    EXPECT_NE(prepared, copied.trimmed()); // normalised: the test sees one pass, not none
    EXPECT_EQ(state().queue().queueItems().front().fullText, prepared.trimmed());
    EXPECT_EQ(state().readerHelper().readerHelperLastRunSummary(),
              QStringLiteral("Reader Helper applied Speech normalization for clipboard text."));
}

// The app's folders are its user's alone: those an earlier version left open are narrowed when it starts
// (through no link: what one points at stays as it was), and those a read then fills are made so.
TEST_F(LivePlaybackTest, TheAppsFoldersAreItsUsersAloneOldAndNew)
{
    using P = QFileDevice::Permission;
    const QFileDevice::Permissions ownerFolder = P::ReadOwner | P::WriteOwner | P::ExeOwner;
    const QFileDevice::Permissions open = P::ReadGroup | P::ReadOther;
    const QFileDevice::Permissions others =
        P::ReadGroup | P::WriteGroup | P::ExeGroup | P::ReadOther | P::WriteOther | P::ExeOther;
    // The paths are available without composing the application, so the folders and files below
    // are laid out as an earlier run would have left them before anything starts.
    const QString support = paths().path(AppStoragePaths::Directory::dataRoot);
    const QString playlistFolder = paths().path(AppStoragePaths::Directory::playlist);
    const QString outside = dir.filePath(QStringLiteral("elsewhere/notes.txt"));
    ASSERT_TRUE(QDir().mkpath(playlistFolder));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(outside).path()));
    // Mode 755 set explicitly, since what mkpath gives depends on the umask of whoever runs the
    // test.
    for (const QString& folder : {support, playlistFolder, QFileInfo(outside).path()})
        ASSERT_TRUE(QFile::setPermissions(folder, ownerFolder | open | P::ExeGroup | P::ExeOther));
    const QString older = QDir(playlistFolder).filePath(QStringLiteral("cache-index.json"));
    for (const QString& file : {older, outside}) {
        QFile made(file);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        made.write("{}");
        made.close();
        // Mode 644, again set and not left to the umask. The older file must be narrowed, while
        // the one outside must keep exactly this.
        ASSERT_TRUE(QFile::setPermissions(file, P::ReadOwner | P::WriteOwner | open));
    }
    // One link to a file and, below, one to a folder, because a walk that narrows permissions
    // could go astray through either kind.
    ASSERT_TRUE(QFile::link(outside, QDir(playlistFolder).filePath(QStringLiteral("notes-link"))));
    ASSERT_TRUE(
        QFile::link(QFileInfo(outside).path(), QDir(support).filePath(QStringLiteral("folder-link"))));

    installServices = [](AppStateServices&) {};
    QGuiApplication::clipboard()->setText(QStringLiteral("A private note."));
    // The first use of the state, so the application is composed here and meets the open folders
    // prepared above.
    state().engines().setReadyBackendIDs({QString(EngineIdentifier::tindrel)});
    state().services().voiceSelection->selectBackend(QString(EngineIdentifier::tindrel),
                                                     state().voices().selectedVoiceID());
    state().services().voiceSelection->selectBackend(state().voices().selectedBackendID(),
                                                     QStringLiteral("af_sarah"));
    ReadActions& actions = *live().readActions->actions;
    actions.start(actions.readClipboard(ReadActionOrigin::menuBar));
    ASSERT_TRUE(serveUntil([&] { return !state().playlist().playlistItems().isEmpty(); }))
        << state().status().captureStatus().toStdString();
    // Shows that the read created new storage, so the walk below checks files made now as well as
    // those that were there before.
    ASSERT_TRUE(QFileInfo::exists(QDir(playlistFolder).filePath(QStringLiteral("playlist.sqlite"))));

    QStringList seen;
    for (const QString& root : {support, paths().path(AppStoragePaths::Directory::stateRoot),
                                paths().path(AppStoragePaths::Directory::cacheRoot)}) {
        // Hidden and system entries are included so that nothing escapes the check. The iterator
        // is not told to follow links, so it stays inside the three roots.
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        // The root is added by hand because the iterator returns what lies beneath its folder, not
        // the folder itself.
        QStringList entries{root};
        while (it.hasNext())
            entries << it.next();
        for (const QString& entry : entries) {
            const QFileInfo info(entry);
            // QFileInfo gives a link's target's permissions, so a link would be judged by what it
            // points at. The targets are checked on their own at the end, for the opposite result.
            if (info.isSymLink())
                continue;
            seen << QDir(dir.path()).relativeFilePath(entry);
            // Any bit for group or others fails: a file left at 644 would give 044 here and not 0.
            EXPECT_EQ(info.permissions() & others, QFileDevice::Permissions()) << entry.toStdString();
            // A folder also needs its owner's three bits, or narrowing it could shut the
            // application out of its own files.
            if (info.isDir())
                EXPECT_EQ(info.permissions() & ownerFolder, ownerFolder) << entry.toStdString();
        }
    }
    EXPECT_TRUE(seen.filter(QStringLiteral("playlist.sqlite")).size() >= 1) << seen.join(u' ').toStdString();
    // Proves that the walk reached the older file, without which its permissions would have gone
    // unchecked and the test still passed.
    EXPECT_TRUE(seen.contains(QDir(dir.path()).relativeFilePath(older))) << seen.join(u' ').toStdString();
    // Compared with both read bits and not merely with nonzero, so losing either one shows that
    // the narrowing went through a link.
    EXPECT_EQ(QFileInfo(outside).permissions() & open, open);
    EXPECT_EQ(QFileInfo(QFileInfo(outside).path()).permissions() & open, open);
}

// A password copied and read: the log says how the text was made up and what the read did, never the text
// nor its SHA-256 (which gives a short text away), unless private logging is on; with it on, the captured
// text's digest is there, so the lines looked at are the ones that would hold it.
class LivePlaybackLogTest : public LivePlaybackTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LivePlaybackLogTest, AReadLogsNeitherItsTextNorItsDigestUnlessPrivateLoggingIsOn)
{
    const bool privateLogging = GetParam();
    installServices = [](AppStateServices&) {};
    const QString copied = QStringLiteral("Tr0ub4dor&3 horse staple");
    QGuiApplication::clipboard()->setText(copied);
    state().engines().setReadyBackendIDs({QString(EngineIdentifier::tindrel)});
    state().services().voiceSelection->selectBackend(QString(EngineIdentifier::tindrel),
                                                     state().voices().selectedVoiceID());
    state().services().voiceSelection->selectBackend(state().voices().selectedBackendID(),
                                                     QStringLiteral("af_sarah"));
    // Hashes the UTF-8 bytes and writes them as 64 hexadecimal digits, the form searched for in
    // the log.
    const auto digest = [](const QString& text) {
        return QString::fromLatin1(
            QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
    };

    setPrivateLoggingEnabled(privateLogging);
    AllLogLines log;
    ReadActions& actions = *live().readActions->actions;
    actions.start(actions.readClipboard(ReadActionOrigin::menuBar));
    // The result is kept and asserted after private logging is switched off. A fatal assertion
    // here would return early and leave the setting on for the tests that follow in this process.
    const bool queued = serveUntil([&] { return !state().queue().queueItems().isEmpty(); });
    setPrivateLoggingEnabled(false);
    ASSERT_TRUE(queued) << state().status().captureStatus().toStdString();

    const QString prepared = state().queue().queueItems().front().fullText.loadedOrPreview();
    const QString all = log.captured.join(u'\n');
    // Fatal, because a log without the pipeline's lines would pass the checks below merely by
    // being silent.
    ASSERT_FALSE(log.captured.filter(QStringLiteral("speech_text representation")).isEmpty())
        << all.toStdString();
    // Works in both directions: the digest must be present with private logging on and absent with
    // it off. Case is ignored because a hexadecimal digest may be written in either.
    EXPECT_EQ(all.contains(digest(copied), Qt::CaseInsensitive), privateLogging) << all.toStdString();
    if (privateLogging)
        return;
    // Besides the copied and the prepared text, a fragment is looked for, which would reveal a
    // shortened preview that a search for the whole text misses.
    for (const QString& text : {copied, prepared, QStringLiteral("Tr0ub4dor")}) {
        EXPECT_FALSE(all.contains(text)) << all.toStdString();
        EXPECT_FALSE(all.contains(digest(text), Qt::CaseInsensitive)) << all.toStdString();
    }
}

// Runs the test with false and with true, and the function names the two off and on so that a
// failure says which setting it belongs to.
INSTANTIATE_TEST_SUITE_P(PrivateLogging, LivePlaybackLogTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("on") : std::string("off");
                         });

} // namespace
} // namespace vz::test
