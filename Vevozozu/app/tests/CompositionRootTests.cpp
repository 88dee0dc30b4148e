// The composition root over a temporary home: which stores live on disk and which fall back when a
// storage step fails, the first status line, and what the construction hands the speech service.

#include "Vevozozu/app-state/groups/BackgroundPreparation.h"
#include "Vevozozu/app-state/groups/Capture.h"
#include "Vevozozu/app-state/groups/DraftReader.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/History.h"
#include "Vevozozu/app-state/groups/Permissions.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/PronunciationEditor.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/ReplayCache.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/app-state/lifecycle/StartupHooks.h"
#include "Vevozozu/app-state/settings/SpeechStorageSettings.h"
#include "Vevozozu/app-state/settings/SupportCaptureSwitch.h"
#include "Vevozozu/app-state/tests/support/ShowsNothingPresenters.h"
#include "Vevozozu/app/StorageLayoutMove.h"
#include "Vevozozu/app/detail/InitialApplicationState.h"
#include "Vevozozu/app/detail/LiveKokoroVoice.h"
#include "Vevozozu/app/detail/StartupOperations.h"
#include "Vevozozu/app/tests/AppTestSupport.h"
#include "Vevozozu/app/tests/SilentSpeechService.h"
#include "Vevozozu/diagnostics/BackendPlaybackPerformanceStore.h"
#include "Vevozozu/experiments/LiveSupportCapture.h"
#include "Vevozozu/history/PlaylistAudioCacheStore.h"
#include "Vevozozu/playback-core/PlaybackCore.h"
#include "Vevozozu/player-presenter/transport/IdleTransport.h"
#include "Vevozozu/player-presenter/transport/OverlayTexts.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/playlist-app/views/PlaylistWindowController.h"
#include "Vevozozu/playlist-app/views/PlaylistWindowModel.h"
#include "Vevozozu/playlist/InMemoryPlaylistStore.h"
#include "Vevozozu/playlist/SQLitePlaylistStore.h"
#include "Vevozozu/queue-timeline/PlaybackEventStatus.h"
#include "Vevozozu/queue-timeline/lookahead/QueueLookahead.h"
#include "Vevozozu/read-actions/ReadActionServices.h"
#include "Vevozozu/read-actions/ReadActions.h"
#include "Vevozozu/read-policies/PocketVoiceAvailability.h"
#include "Vevozozu/read-policies/WarmIdleWorker.h"
#include "Vevozozu/read-start/ReadStart.h"
#include "Vevozozu/replay-cache/tests/FakePlaylistAudioCache.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"
#include "Vevozozu/settings/MenuBarPaneModel.h"
#include "Vevozozu/settings/PlaybackStoragePaneModel.h"
#include "Vevozozu/settings/PlayerAppearancePaneModel.h"
#include "Vevozozu/settings/TextProcessingPaneModel.h"
#include "Vevozozu/settings/ThemePaneModel.h"
#include "Vevozozu/speech-service/SpeechServiceStorage.h"
#include "Vevozozu/statistics/InMemoryPlaybackStatisticsStore.h"
#include "Vevozozu/statistics/SQLitePlaybackStatisticsStore.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"
#include "Vevozozu/voices/paused-change/VoiceWorkerReset.h"
#include "platform/core/tests/SmallDisk.h"
#include "platform/preferences/InMemoryPreferenceStore.h"
#include "platform/preferences/JsonFilePreferenceStore.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <semaphore>
#include <sqlite3.h>
#include <thread>

namespace vz::test {
namespace {

// One instance serves several presenter interfaces at once; the services are later compared with
// it by address, so the fixture must hand the same object to each composition it makes.
class Presenter final : public vz::test::ShowsNothingPresenter {};

// Looks behind a service's interface to find which implementation the composition picked: null
// means another type is installed, or nothing. The pointer is borrowed from the shared pointer's
// object, so it is good only while that object lives.
template <class T, class P> const T* as(const std::shared_ptr<P>& p)
{
    return dynamic_cast<const T*>(p.get());
}

// Joins GoogleTest's fixture with the composition fixture, which supplies the home, the
// preferences, the loop and the switches. GoogleTest makes a new object for each test, so
// `failures` and `testModel` set in one test do not reach the next.
struct CompositionRootTest : ::testing::Test, CompositionFixture {
    std::shared_ptr<Presenter> presenter = std::make_shared<Presenter>();
    // Reads the fixture's environment at the moment of the call, so a test has to set `failures`,
    // `testModel` or stored preferences before it. A second call composes a new state over the
    // same home, which is how a test plays the next launch.
    LiveAppState build() { return makeLiveAppState(presenter, environment()); }
};

// The old learned timing is put into the preferences before the build, since the move to the state
// folder is part of the composition. The rest then asks each service for its concrete type and its
// place on disk, rather than for its behaviour.
TEST_F(CompositionRootTest, WithStorageThePlaylistStatisticsCacheAndShortcutHandOffLiveOnDisk)
{
    // Learned timing an earlier version kept in the preferences.
    const QString learnedKey =
        BackendPlaybackPerformanceStore::defaultKeyPrefix + QString(EngineIdentifier::tindrel);
    // The dumped string is a temporary that ends with this statement; QByteArray copies the
    // characters, so the bytes remain for the equality check after the move.
    const QByteArray learned(
        BackendPlaybackPerformanceProfile::defaultProfile(QString(EngineIdentifier::tindrel))
            .toJson()
            .dump()
            .c_str());
    standard->setData(learnedKey, learned);

    const LiveAppState live = build();
    const AppStateServices& s = live.state->services();
    const AppStoragePaths p = paths();

    // It is the state folder's now, and what the program learns goes there.
    EXPECT_FALSE(standard->value(learnedKey));
    // A store opened here on the state folder reads the value back, so the check proves what is in
    // the file and does not depend on an object the live state holds.
    EXPECT_EQ(JsonFilePreferenceStore(learnedStateDomain(), p.path(AppStoragePaths::Directory::stateRoot))
                  .dataValue(learnedKey),
              learned);

    // The cast gives null for an in-memory fallback. The assertion stops the test there, because
    // the next line goes through the pointer.
    const auto* playlist = as<SQLitePlaylistStore>(s.playlistStore);
    ASSERT_TRUE(playlist);
    EXPECT_EQ(playlist->databaseURL().toLocalFile(),
              QDir(p.path(AppStoragePaths::Directory::playlist)).filePath("playlist.sqlite"));
    const auto* statistics = as<SQLitePlaybackStatisticsStore>(s.playbackStatisticsStore);
    ASSERT_TRUE(statistics);
    EXPECT_EQ(statistics->path(), SQLitePlaybackStatisticsStore::databasePath(p));
    // The replay audio can be made again: it is in the cache root, not beside the Playlist.
    EXPECT_EQ(s.playlistAudioCacheStore->libraryURL(), p.url(AppStoragePaths::Directory::replayAudio));
    // The added slash makes the prefix a whole folder name. Without it a cache root ending in
    // `cache` would also accept a library below a neighbour called `cache-old`.
    EXPECT_TRUE(s.playlistAudioCacheStore->libraryURL().toLocalFile().startsWith(
        p.path(AppStoragePaths::Directory::cacheRoot) + u'/'));
    EXPECT_TRUE(as<ShortcutLaunchRequestStore>(s.shortcutLaunchRequestStore));
    ASSERT_TRUE(live.storage.shortcutStorage);
    EXPECT_TRUE(QDir(live.storage.shortcutStorage->shortcutsDirectoryURL().toLocalFile()).exists());
    EXPECT_TRUE(s.playbackStatisticsRecorder && s.playlistAudioCacheMaintenance);
    EXPECT_TRUE(s.readNowPlaybackCoordinator && s.pronunciationOverrideApplier && s.speechTextNormalizer);
    // Reads can start: the bundled engine is ready, read start and its warm-up are in place.
    EXPECT_TRUE(live.state->engines().readyBackendIDs().contains(QString(EngineIdentifier::tindrel)));
    EXPECT_TRUE(live.readStart && live.playback && live.warmIdleWorker);
    // A voice chosen while nothing plays reaches the worker reset, which warms the engine after it.
    EXPECT_TRUE(live.voiceWorkerReset);
    // Identity matters here: the state must point at the very object the root owns, not at a
    // second warm-up with a worker idea of its own.
    EXPECT_EQ(live.state->idleEngineWarmUp(), live.warmIdleWorker.get());
    // Two suite objects, neither the standard preferences.
    const AppStatePreferenceStores& prefs = live.state->preferences();
    // These compare the store objects, not their contents. Two distinct objects keep the running
    // program's shortcuts and the closed-app ones apart, while the overlay shares the standard
    // store on purpose of the next check.
    EXPECT_NE(prefs.keyboardShortcutDefaults, prefs.closedAppShortcutDefaults);
    EXPECT_NE(prefs.keyboardShortcutDefaults, prefs.standard);
    EXPECT_EQ(prefs.readNowOverlayPreferenceDefaults, prefs.standard);

    EXPECT_EQ(live.state->status().interactionStatus(), StatusTexts::initialInteractionStatus);
    // One presenter object answers for conflicts and for menu feedback.
    EXPECT_EQ(s.readNowPlaybackConflictPresenter.get(),
              static_cast<ReadNowPlaybackConflictPresenting*>(presenter.get()));
    // The presenter inherits from several interfaces, so the address of one base may differ from
    // the object's own. Casting to the interface first compares like with like.
    EXPECT_EQ(s.menuBarActionFeedbackPresenter.get(),
              static_cast<MenuBarActionFeedbackPresenting*>(presenter.get()));
    EXPECT_EQ(live.state->permissions().accessibilityPermissionState(),
              AccessibilityPermissionState::granted);
    EXPECT_TRUE(live.state->history().historyEntries().isEmpty());
}

// What the settings' panes change on the live state is what the next launch's state starts with.
TEST_F(CompositionRootTest, SettingsChangedInThePanesAreKeptForTheNextLaunch)
{
    {
        // The block ends this state before the next is built, as a real restart would. Both run
        // over the fixture's one home and preferences, so whatever the second one knows has come
        // through storage.
        const LiveAppState live = build();
        AppState& state = *live.state;
        ThemePaneModel(state).setTheme(QStringLiteral("ocean"));
        MenuBarPaneModel(state).setIcon(QStringLiteral("headphones"));
        // The pane takes the delay as typed text. `"45"` has to come back from the next state as
        // the number 45, so this covers the parsing as well as the saving.
        PlayerAppearancePaneModel(state).commitAutoMiniDelay(QStringLiteral("45"));
        // Nothing is stored in the replay cache yet, so the lower limit needs no confirmation.
        PlaybackStoragePaneModel(state, state.services().playbackStatisticsRecorder)
            .requestReplayAudioPolicy(QStringLiteral("fiveGigabytes"));
        // The two texts fill in a rule that is still being edited; `saveRule` makes it one of the
        // overrides. Called earlier, it would find the rule incomplete, and the next launch is
        // expected to hold exactly one.
        TextProcessingPaneModel text(state, live.voicePreviews);
        text.setNormalizationEnabled(false);
        text.setWrittenText(QStringLiteral("nginx"));
        text.setSpokenSubstitution(QStringLiteral("engine x"));
        text.saveRule();
        // Runs what the panes left on the loop while the state is still there. The block's end
        // destroys the state straight after this.
        loop.runUntilIdle();
    }
    const LiveAppState next = build();
    const AppState& state = *next.state;
    EXPECT_EQ(state.look().readNowOverlayBarTheme(), ReadNowBarTheme::ocean);
    EXPECT_EQ(state.look().menuBarStatusIcon(), MenuBarStatusIcon::headphones);
    EXPECT_EQ(state.look().readNowOverlayAutoMiniDelaySeconds(), 45);
    EXPECT_EQ(state.replayCache().playlistAudioCachePolicy(), PlaylistAudioCachePolicy::fiveGigabytes);
    EXPECT_FALSE(state.speech().speechTextNormalizationEnabled());
    // An assertion rather than an expectation, because the next check indexes the first element
    // and an empty list has none.
    ASSERT_EQ(state.pronunciation().pronunciationOverrides().size(), 1u);
    EXPECT_EQ(state.pronunciation().pronunciationOverrides()[0].spokenSubstitution,
              QStringLiteral("engine x"));
    // The editor's list and the applier's are reached through different objects. A rule restored
    // to the editor alone would show in the settings and still leave the speech unchanged.
    EXPECT_EQ(state.services().pronunciationOverrideApplier->overrides().size(), 1u)
        << "synthesis reads it too";
}

// Follows one article along the whole way: envelope written to the inbox, drained by the start-up
// operations, loaded as a draft, then queued as a read if an engine can speak it.
TEST_F(CompositionRootTest, TheInboxDrainImportsArticlesThroughTheReadActions)
{
    LiveAppState live = build();
    ASSERT_TRUE(live.readActions);
    BrowserArticleInboxEnvelope envelope;
    // The fields are filled by position: address, title, site name, markup, plain text, and an
    // empty last one. Title and site come back in the status line as "Loaded Imported from News",
    // so swapping the two would show there.
    envelope.article = {QStringLiteral("https://news.example/a"),
                        QStringLiteral("Imported"),
                        QStringLiteral("News"),
                        QStringLiteral("<p>An imported story.</p>"),
                        QStringLiteral("An imported story."),
                        std::nullopt};
    ASSERT_TRUE(live.state->services().browserArticleInbox->write(envelope).ok());
    // Through the start-up operations the root makes, as the launch and a notification drain the inboxes.
    auto drain = spawn(loop, drainBrowserArticleInboxes(live.state.get(), makeLiveStartupOperations(live)));
    // The drain is a coroutine on the test's loop and advances only while that loop is run. The
    // handle kept in `drain` tells when it has finished.
    loop.runUntil([&] { return drain.isDone(); });
    EXPECT_EQ(live.state->draftReader().draftReaderTitleDraft(), QStringLiteral("Imported"));
    EXPECT_EQ(live.state->draftReader().draftReaderStatus(),
              QStringLiteral("Loaded Imported from News as an unsaved browser article read."));
    // What follows depends on whether an engine is ready. With one, the queue holds 1 item and the
    // inbox is empty; with none, the queue holds 0 and the article is still pending. The draft is
    // loaded in both cases.
    const bool read = !live.state->engines().readyBackendIDs().isEmpty();
    EXPECT_EQ(live.state->queue().queueItems().size(), read ? 1 : 0);
    // The article leaves the inbox once its read is in the Playlist; a refused read keeps it.
    EXPECT_EQ(live.state->services().browserArticleInbox->loadPendingItems()->isEmpty(), read);
}

// A Playlist file that does not open stays as it was through the whole run, Quit included; the views say
// that new reads are not being saved and why; an article read meanwhile stays in the inbox for a launch
// whose Playlist opens.
TEST_F(CompositionRootTest, APlaylistFileThatDoesNotOpenIsKeptAndTheInboxKeepsItsArticles)
{
    const QString file = QDir(paths().path(AppStoragePaths::Directory::playlist)).filePath("playlist.sqlite");
    // Gives a case a sound Playlist of one item to damage. The old file is removed first, so
    // nothing of the case before remains, and the store closes its connection when the lambda
    // returns, ahead of the raw one.
    const auto savedPlaylist = [&] {
        QFile::remove(file);
        SQLitePlaylistStore store{QUrl::fromLocalFile(file)};
        ASSERT_TRUE(store
                        .appendItem(*PlaylistItem::make(
                            QUuid::createUuid(), 0, QStringLiteral("Kept"), ContentSource::clipboard,
                            std::nullopt, QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC),
                            {{QUuid::createUuid(), 0, QStringLiteral("Kept text."), std::nullopt, 1}}))
                        .ok());
    };
    // Starts from a good Playlist and applies one statement over a plain SQLite connection, so
    // that statement is the single thing wrong with the file. Version 7, for example, lies above
    // the highest schema version this build reads, which is 1.
    const auto withSQL = [&](const char* sql) {
        savedPlaylist();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    };
    // Each case makes its own damaged file and may give the exact notice. An empty notice means
    // that the wording of the cause is left open and the common beginning alone is checked.
    const struct {
        const char* name;
        std::function<void()> make;
        QString notice;
    } cases[] = {
        {"not a database",
         [&] {
             // Nothing has been composed yet when the first case runs, so the Playlist folder may
             // not exist and is made here.
             QDir().mkpath(QFileInfo(file).absolutePath());
             QFile out(file);
             ASSERT_TRUE(out.open(QIODevice::WriteOnly));
             // Equal bytes throughout, so the header that begins every SQLite database is absent
             // and SQLite reports that the file is not a database.
             out.write(QByteArray(8192, '\x5a'));
         },
         QStringLiteral(
             "New reads are not being saved: the Playlist file could not be opened (the file is not "
             "a database).")},
        {"newer version", [&] { withSQL("PRAGMA user_version = 7"); },
         QStringLiteral("New reads are not being saved: the Playlist file could not be opened (the file was "
                        "written by a newer version of Vevozozu, schema version 7; this version reads up to "
                        "1).")},
        // Its rows are readable: the Quit's cursor write would clear its saved cursor.
        {"unreadable cursor",
         [&] { withSQL("INSERT INTO playlist_state VALUES(1, CAST('{\"itemID\":1}' AS BLOB))"); },
         {}},
    };
    const QString inboxFolder = paths().url(AppStoragePaths::Directory::browserArticleInbox).toLocalFile();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The article of the case before is still pending, since keeping it is what this test
        // demands. Left there, it would make the count of pending items 2 instead of 1 in the
        // second case.
        QDir(inboxFolder).removeRecursively();
        c.make();
        QFile before(file);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        // Read before the state is built, so the comparison at the end covers the composition
        // itself, the load, both drains and the shutdown.
        const QByteArray bytes = before.readAll();
        {
            LiveAppState live = build();
            BrowserArticleInboxEnvelope envelope;
            envelope.article = {QStringLiteral("https://news.example/a"),
                                QStringLiteral("Imported"),
                                QStringLiteral("News"),
                                QStringLiteral("<p>An imported story.</p>"),
                                QStringLiteral("An imported story."),
                                std::nullopt};
            ASSERT_TRUE(live.state->services().browserArticleInbox->write(envelope).ok());
            // One operations object serves the load, both drains and the shutdown, as in a single
            // run of the program. The second drain is meant to meet what the first one left behind
            // in that run.
            const std::shared_ptr<StartupOperations> operations = makeLiveStartupOperations(live);
            // The Playlist is loaded to the end before the inbox is drained, so the article
            // arrives when the failure to open the file is already known.
            auto loading = spawn(loop, operations->loadSavedPlaylist());
            ASSERT_TRUE(serveUntil([&] { return loading.isDone(); }));
            auto drain = spawn(loop, drainBrowserArticleInboxes(live.state.get(), operations));
            ASSERT_TRUE(serveUntil([&] { return drain.isDone(); }));

            const QString notice = live.state->playlist().playlistNotSavingNotice();
            if (!c.notice.isEmpty())
                EXPECT_EQ(notice, c.notice);
            EXPECT_TRUE(notice.startsWith(
                QStringLiteral("New reads are not being saved: the Playlist file could not be opened (")))
                << notice.toStdString();
            // The window builds its notice by way of the Playlist operations. Comparing it with
            // the state's text shows that the user reads the same cause in both places.
            EXPECT_EQ(PlaylistWindowModel(live.playlist->operations(), true).notSavingNotice(), notice);
            if (!live.state->engines().readyBackendIDs().isEmpty())
                EXPECT_EQ(live.state->playlist().playlistItems().size(), 1) << "read into the run's Playlist";
            // The item is in the Playlist of this run, but that one ends with the program. The
            // envelope is therefore still the article's lasting copy and must stay pending.
            EXPECT_EQ(live.state->services().browserArticleInbox->loadPendingItems()->size(), 1);
            // A second pass in the same run does not read it again.
            const qsizetype queued = live.state->queue().queueItems().size();
            // The envelope is still in the inbox, so a further drain finds it again. The queue's
            // size is taken beforehand and compared, which holds whether an engine was ready (1
            // item) or not (0).
            auto again = spawn(loop, drainBrowserArticleInboxes(live.state.get(), operations));
            ASSERT_TRUE(serveUntil([&] { return again.isDone(); }));
            EXPECT_EQ(live.state->queue().queueItems().size(), queued);

            // No cursor at Quit (the read removed, say): the write that clears it must not reach the file.
            live.state->playlist().setCurrentPlaylistLocation(std::nullopt);
            // The shutdown runs to its end inside the block, so its last writes have been tried by
            // the time the file is read again.
            auto stopping = spawn(loop, operations->shutdown());
            ASSERT_TRUE(serveUntil([&] { return stopping.isDone(); }));
        }
        QFile after(file);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        // Compared inside a truth check, so a failure prints the short message and not the raw
        // bytes of two database files.
        EXPECT_TRUE(after.readAll() == bytes) << "the Playlist file was written";
    }
}

// A disk that fills under a read's audio: the read stops with the cause and the folder, not "Unknown
// error", and the Playlist keeps the read with its text.
TEST_F(CompositionRootTest, AReadWhoseAudioDoesNotFitSaysWhyAndWhereAndKeepsItsPlaylistItem)
{
    const QString audio = paths().path(AppStoragePaths::Directory::generatedAudio);
    QDir().mkpath(audio);
    // The small file system is mounted over the audio folder, which therefore has to exist
    // already. The object is declared outside the block that holds the state, so the state has let
    // go of its files before the disk goes away.
    test::SmallDisk disk(48, audio);
    // Mounting is a matter of privileges, not of the code under test. Without it the folder would
    // lie on the normal disk, the audio would fit and the expected failure would not come.
    if (!disk.isMounted())
        GTEST_SKIP() << "a small file system of its own needs root";
    {
        LiveAppState live = build();
        if (live.state->engines().readyBackendIDs().isEmpty())
            GTEST_SKIP() << "no engine to read with";
        live.state->replayCache().setPlaylistAudioCachePolicy(PlaylistAudioCachePolicy::disabled);
        const std::shared_ptr<StartupOperations> operations = makeLiveStartupOperations(live);
        auto loading = spawn(loop, operations->loadSavedPlaylist());
        ASSERT_TRUE(serveUntil([&] { return loading.isDone(); }));
        // 23 characters repeated 40 times make 920, a text long enough for its audio to outgrow
        // the small disk.
        const QString story = QStringLiteral("A long imported story. ").repeated(40);
        BrowserArticleInboxEnvelope envelope;
        envelope.article = {QStringLiteral("https://news.example/a"),
                            QStringLiteral("Imported"),
                            QStringLiteral("News"),
                            QStringLiteral("<p>") + story + QStringLiteral("</p>"),
                            story,
                            std::nullopt};
        ASSERT_TRUE(live.state->services().browserArticleInbox->write(envelope).ok());
        // Not waited for here: the read it starts is what fails. The handle is kept and awaited
        // together with the shutdown, so the coroutine ends while the state it uses still exists.
        auto drain = spawn(loop, drainBrowserArticleInboxes(live.state.get(), operations));
        const QString expected =
            QStringLiteral("Could not write the read's audio: no space is left on the disk "
                           "that holds ") +
            audio + QStringLiteral("/tindrel-vell.");
        // Until the read has failed, whatever it says.
        ASSERT_TRUE(serveUntil(
            [&] {
                // Any status that mentions an error also ends the wait. A wrong message then fails
                // at the exact comparison below and shows its text, instead of using up the whole
                // time limit and saying nothing.
                const QString status = live.state->status().playbackStatus();
                return status == expected || status.contains(QStringLiteral("error"), Qt::CaseInsensitive);
            },
            120000));
        EXPECT_EQ(live.state->status().playbackStatus(), expected);
        // The audio failed but the read did not vanish: the item must be there before its first
        // segment is looked at.
        ASSERT_EQ(live.state->playlist().playlistItems().size(), 1);
        EXPECT_TRUE(live.state->playlist().playlistItems()[0].segments()[0].fullText.load()->contains(
            QStringLiteral("A long imported story.")));
        auto stopping = spawn(loop, operations->shutdown());
        ASSERT_TRUE(serveUntil([&] { return stopping.isDone() && drain.isDone(); }));
    }
    // The state is gone by now, so this separate store reads what is really in the file and
    // nothing that was merely held in memory.
    const QString file = QDir(paths().path(AppStoragePaths::Directory::playlist)).filePath("playlist.sqlite");
    EXPECT_EQ(SQLitePlaylistStore(QUrl::fromLocalFile(file)).loadSnapshot()->items.size(), 1)
        << "the read stays in the Playlist file";
}

// A preference stored with a value of no preference type: the others are kept, the status line names it,
// once (the file no longer holds it).
TEST_F(CompositionRootTest, APreferenceOfTheWrongTypeIsNamedOnceAndTheOthersAreKept)
{
    // The file is written by hand, under the folder and domain the store will be opened with,
    // because the null has to be there before a store first reads it.
    const QString folder = dir.filePath(QStringLiteral("config"));
    QDir().mkpath(folder);
    const QString domain = QStringLiteral("com.vevozozu.app");
    QFile file(QDir(folder).filePath(domain + QStringLiteral(".json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One good string and one null. The good one shows that a single unusable value does not cost
    // the user the rest of the file.
    file.write(R"({"voice.kokoro": "bf_emma", "readNowOverlayDefaultSize": null})");
    // Closing flushes the text to disk; the store made in the loop reads the file through a handle
    // of its own.
    file.close();
    // Pass 0 has to show the notice and pass 1 must not. Both use the same file, which is not
    // rewritten between them, so the second pass sees what the first launch left.
    for (int launch = 0; launch < 2; ++launch) {
        SCOPED_TRACE(launch);
        // A new store for each pass, so the second launch reads the file again and does not
        // inherit the first one's values from memory.
        const auto preferences = std::make_shared<JsonFilePreferenceStore>(domain, folder);
        CompositionEnvironment env = environment();
        env.standardPreferences = preferences;
        LiveAppState live = makeLiveAppState(presenter, std::move(env));
        const QString status = live.state->status().interactionStatus();
        // Built with the same function the program uses, so this part tests when the notice
        // appears. Its wording is pinned down after the loop.
        const QString notice = unusablePreferencesNotice({QStringLiteral("readNowOverlayDefaultSize")});
        EXPECT_EQ(status.contains(notice), launch == 0) << status.toStdString();
        EXPECT_EQ(preferences->stringValue(QStringLiteral("voice.kokoro")), QStringLiteral("bf_emma"));
    }
    EXPECT_EQ(unusablePreferencesNotice({QStringLiteral("a")}),
              QStringLiteral("The preference \u201ca\u201d held a value of the wrong type and is back to its "
                             "default; the other preferences are kept."));
}

// Drives the timeline's status signals by hand, without a read or an engine, and looks at the far
// end: the progress and the detail line the player shows.
TEST_F(CompositionRootTest, ThePlayersPartOfTheReadsEndsInTheTransport)
{
    const LiveAppState live = build();
    ASSERT_TRUE(live.playback);
    PlaybackEventStatus& status = live.playback->timeline().status();
    // Qt signals are public members, so a test can emit them on another object. The 1 and the 3
    // return in the detail line as "Reading chunk 1 of 3".
    Q_EMIT status.chunkPlaybackBegan(QStringLiteral("Hello there."), 1, 3, std::nullopt, 2);
    ASSERT_TRUE(live.state->playerProgress().overlayPlaybackProgress);
    EXPECT_TRUE(live.playback->transport().tracker().isTracking());
    Q_EMIT status.progressLineOutdated();
    EXPECT_EQ(live.state->player().readNowOverlayDetail(),
              QStringLiteral("Reading chunk 1 of 3 \u2022 preparing chunk 1 of 3."));
    // A reset removes the progress altogether. The optional must be empty, not merely back at its
    // first chunk.
    Q_EMIT status.playerProgressReset(false);
    EXPECT_FALSE(live.state->playerProgress().overlayPlaybackProgress);
}

// The timeline's progress reaches the Playlist through the live core's connections: the cursor moves, and the
// measured chunks become the segment's duration.
TEST_F(CompositionRootTest, TheTimelinesProgressMovesThePlaylistCursorAndMeasuresTheSegment)
{
    LiveAppState live = build();
    const QUuid itemID = QUuid::createUuid(), segmentID = QUuid::createUuid();
    // The segment starts with an estimated duration of 10, a figure the measured 12 differs from,
    // so a change can be told from no change.
    const auto read = *PlaylistItem::make(
        itemID, 0, QStringLiteral("A read"), ContentSource::clipboard, std::nullopt,
        QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC),
        {{segmentID, 0, QStringLiteral("One two three four. Five six seven eight."), std::nullopt, 10}});
    // Appending to the store alone tells the state nothing. The item enters the state's Playlist
    // through the load that follows.
    ASSERT_TRUE(live.state->services().playlistStore->appendItem(read).ok());
    PlaylistOperations& operations = live.playback->playlistOperations();
    auto loading = spawn(loop, operations.loadSavedPlaylist());
    ASSERT_TRUE(loop.runUntil([&] { return loading.isDone(); }));

    QueueTimeline& timeline = live.playback->timeline();
    // The cursor is checked against the segment and the chunk index. Of the two whole numbers
    // passed, 4 and 1, the second is the index, so the expected value is 1.
    Q_EMIT timeline.playlistLocationReached(segmentID, 4, 1, 2.5, false);
    ASSERT_TRUE(live.state->playlist().currentPlaylistLocation());
    EXPECT_EQ(live.state->playlist().currentPlaylistLocation()->segmentID, segmentID);
    EXPECT_EQ(live.state->playlist().currentPlaylistLocation()->chunkIndex, 1);

    const PlaylistItem& item = live.state->playlist().playlistItems()[0];
    QueueItem measured = operations.makePlaylistQueueItem(item, item.segments()[0]).value();
    // 12 seconds shared evenly, so the sum is 12 however the text was split: two chunks get 6.0
    // each, three get 4.0. The test does not depend on the chunking rules.
    for (auto& chunk : measured.playbackChunks)
        chunk.actualDurationSeconds = 12.0 / measured.playbackChunks.size();
    // At a multiplier of 1.0 measured time equals the time at normal speed, so the expected
    // duration stays the plain sum of the chunks.
    live.playback->replayCache().items().setSpeedMultiplier(measured.id, 1.0);
    Q_EMIT timeline.playlistSegmentMeasured(measured);
    // The new duration does not have to be there when the signal returns, so the loop runs until
    // the estimate has left its starting value of 10.
    ASSERT_TRUE(loop.runUntil(
        [&] { return live.state->playlist().playlistSegment(segmentID)->estimatedDurationSeconds != 10; }));
    // The tolerance takes up the rounding of dividing 12 by the number of chunks and adding the
    // parts together again.
    EXPECT_NEAR(live.state->playlist().playlistSegment(segmentID)->estimatedDurationSeconds, 12.0, 1e-9);
}

// Remembers which regions' playback it heard the end of.
class RegionRecordingBookSession final : public BookReadingSessionControlling {
public:
    // The phase stays at reading and the controls below do nothing, so the two lists are all that
    // can change in this session.
    BookReadingPhase phase() const override { return BookReadingPhase::Kind::reading; }
    void start() override {}
    void pause() override {}
    void resume() override {}
    void stop() override {}
    void regionPlaybackFinished(const QUuid& admissionID) override { finished.append(admissionID); }
    void regionPlaybackFailed(const QUuid& admissionID) override { failed.append(admissionID); }
    // Lists rather than sets, so order and repetition are kept. Comparing with a list of one ID
    // also proves that the session was told just once.
    QList<QUuid> finished, failed;
};

// A Book reading region's end reaches the live core's timeline first, which settles the read as any
// finished one (its attempt goes, it counts as played), and then the reading, which decides what follows.
// The end of a region whose reading is no longer the state's changes nothing.
TEST_F(CompositionRootTest, ABookRegionsEndIsSettledByTheTimelineAndThenHandedToItsReading)
{
    // Three equal items go through three endings: finished, failed, and ended for a session that
    // is not the active one. The first two must settle and reach the session; the third must leave
    // both the timeline and the session as they were.
    LiveAppState live = build();
    const QUuid sessionID = QUuid::createUuid();
    const auto session = std::make_shared<RegionRecordingBookSession>();
    // The session is registered under this ID, and the signals carry an ID as well. The match
    // between the two decides whether an ending belongs to the current reading.
    live.state->capture().setActiveBookReadingSession(sessionID, session);
    QueueTimeline& timeline = live.playback->timeline();
    QueueItem page, failing, stale;
    for (QueueItem* item : {&page, &failing, &stale}) {
        item->id = QUuid::createUuid();
        item->title = QStringLiteral("Page");
        item->fullText = QStringLiteral("A page.");
        item->playbackChunks = {{0, QStringLiteral("A page."), 1}};
        item->completionOwner = ReadNowCompletionOwner::bookReading(sessionID);
        // The index equals the number of items already queued, so the three are appended at 0, 1
        // and 2 in the order of the list.
        timeline.insertQueueItem(*item, live.state->queue().queueItems().size());
        // Each item gets a running attempt of its own. Its disappearance, or for the stale item
        // its survival, is how the test sees whether the ending was settled.
        live.state->timeline().startPlaybackAttempt(item->id, QUuid::createUuid());
    }

    Q_EMIT timeline.bookRegionFinished(page.id, sessionID);
    EXPECT_FALSE(live.state->timeline().playbackAttemptID(page.id));
    EXPECT_EQ(live.state->queue().queueItem(page.id)->playbackState, PlaybackTimelineState::past);
    EXPECT_EQ(session->finished, QList<QUuid>{page.id});
    EXPECT_EQ(live.state->status().captureStatus(), BookReadingControl::regionFinishedStatus);

    // A failure is also settled, so the attempt goes, but the session hears of it through its
    // other callback. The ID must be in `failed` and not among the finished ones.
    Q_EMIT timeline.bookRegionFailed(failing.id, sessionID, QStringLiteral("engine failed"));
    EXPECT_FALSE(live.state->timeline().playbackAttemptID(failing.id));
    EXPECT_EQ(session->failed, QList<QUuid>{failing.id});

    // The item itself still names the real session as its owner; the ID in the signal is what
    // differs. That alone has to be enough for the ending to be ignored.
    Q_EMIT timeline.bookRegionFinished(stale.id, QUuid::createUuid());
    Q_EMIT timeline.bookRegionFailed(stale.id, QUuid::createUuid(), QStringLiteral("engine failed"));
    EXPECT_TRUE(live.state->timeline().playbackAttemptID(stale.id));
    EXPECT_NE(live.state->queue().queueItem(stale.id)->playbackState, PlaybackTimelineState::past);
    // The counts are still those of the earlier endings, so neither stale signal reached the
    // session under either callback.
    EXPECT_EQ(session->finished.size(), 1);
    EXPECT_EQ(session->failed.size(), 1);
}

// A second start of the program asks the operations for the player: it is shown through the transport, as
// the popover's player rows show it.
TEST_F(CompositionRootTest, TheLiveOperationsShowThePlayerThroughTheTransport)
{
    LiveAppState live = build();
    std::vector<std::optional<HugeReadingSidePane>> shown;
    // Only serves as the receiver that scopes the connection. It is declared after the state and
    // the vector, so it is destroyed first and the lambda cannot run once `shown` is gone.
    QObject shows;
    QObject::connect(&live.playback->transport(), &ReadNowTransport::playerOpened, &shows,
                     [&](std::optional<HugeReadingSidePane> pane) { shown.push_back(pane); });
    const std::shared_ptr<StartupOperations> operations = makeLiveStartupOperations(live);
    operations->showReadNowPlayer();
    ASSERT_EQ(shown.size(), 1u);
    // The player was opened without naming a side pane, which is what the empty optional stands
    // for.
    EXPECT_EQ(shown.front(), std::nullopt);
}

// The live shutdown ends the read that plays through the queue timeline, whose attempts go with it.
TEST_F(CompositionRootTest, TheLiveShutdownEndsTheReadThroughTheTimeline)
{
    LiveAppState live = build();
    // An attempt under two made-up IDs is enough: no item is queued and no engine runs. The
    // shutdown has to clear it all the same.
    live.state->timeline().startPlaybackAttempt(QUuid::createUuid(), QUuid::createUuid());
    const std::shared_ptr<StartupOperations> operations = makeLiveStartupOperations(live);
    auto stopping = spawn(loop, operations->shutdown());
    ASSERT_TRUE(serveUntil([&] { return stopping.isDone(); }));
    EXPECT_FALSE(live.state->timeline().hasPlaybackAttempts());
}

// A Playlist whose adds wait on the stores' lane until the test lets them go.
class HeldPlaylistStore final : public PlaylistStoring {
public:
    // Both begin without a permit: `entered` tells the test that an add has arrived, `released`
    // lets that add go on. A binary semaphore holds at most one permit, so the pair handles one
    // add at a time.
    std::binary_semaphore entered{0}, released{0};

    Result<PlaylistSnapshot, PlaylistStoreError> loadSnapshot() override { return m_store.loadSnapshot(); }
    // Announces the call first, then blocks the calling thread until the test releases it; the
    // item is stored only after that. It has to run on another thread than the one that releases,
    // or neither could go on. The other operations are passed through without waiting.
    Status<PlaylistStoreError> appendItem(const PlaylistItem& item) override
    {
        entered.release();
        released.acquire();
        return m_store.appendItem(item);
    }
    Status<PlaylistStoreError> appendSegment(const PlaylistSegment& segment, const QUuid& itemID) override
    {
        return m_store.appendSegment(segment, itemID);
    }
    Status<PlaylistStoreError> updateEstimatedDuration(const QUuid& segmentID, double seconds) override
    {
        return m_store.updateEstimatedDuration(segmentID, seconds);
    }
    Result<PlaylistSnapshot, PlaylistStoreError> reorderItems(const QList<QUuid>& itemIDs) override
    {
        return m_store.reorderItems(itemIDs);
    }
    Result<PlaylistSnapshot, PlaylistStoreError>
    removeItems(const QSet<QUuid>& itemIDs, const std::optional<PlaylistPlaybackLocation>& location) override
    {
        return m_store.removeItems(itemIDs, location);
    }
    Result<PlaylistSnapshot, PlaylistStoreError>
    restoreItems(const QList<PlaylistItem>& items, const QList<QUuid>& orderedItemIDs,
                 const std::optional<PlaylistPlaybackLocation>& location) override
    {
        return m_store.restoreItems(items, orderedItemIDs, location);
    }
    Status<PlaylistStoreError> saveLocation(const std::optional<PlaylistPlaybackLocation>& location) override
    {
        return m_store.saveLocation(location);
    }

private:
    // The real work is done by an in-memory store, so after the state has gone the test can still
    // ask this object what was added.
    InMemoryPlaylistStore m_store;
};

// The state's end waits for the call held on its lane; whether the call is let go before or during that
// end, its answer reaches the loop only after the state has gone.
void endTheStateWhileItsCallIsHeld(std::optional<LiveAppState>& live, HeldPlaylistStore& store)
{
    // The release comes from a second thread because the reset below blocks this one until the
    // held call returns. Released from here afterwards, the call would wait for the state's end
    // and the state's end for the call.
    std::thread letGo([&store] {
        QThread::msleep(50);
        store.released.release();
    });
    live.reset();
    // Destroying a thread that is still joinable ends the program, and this thread also refers to
    // the store by reference.
    letGo.join();
}

// Turns the outcome of the save into something a test can read: false when it returned, true when
// it was cancelled, and still empty while it is waiting or when another exception came. The
// pointer is kept across the wait, so its target must outlive the task.
Task<void> keepAnswer(Task<std::optional<PlaylistReadSave>> save, std::optional<bool>* cancelled)
{
    try {
        co_await std::move(save);
        *cancelled = false;
    } catch (const CancellationError&) {
        *cancelled = true;
    }
}

// Read start's add of a read whose store call is still running when the whole state goes: the answer finds
// the Playlist's operations gone with the state they update, and read start's wait ends as cancelled.
TEST_F(CompositionRootTest, AReadsStoreCallThatOutlivesTheStateChangesNothingOfIt)
{
    // Held here as a shared pointer too, so the store is still there to be asked after the state
    // has been destroyed.
    auto store = std::make_shared<HeldPlaylistStore>();
    CompositionEnvironment env = environment();
    // The hook replaces a service before the state is put to use. The lambda captures the shared
    // pointer by value, so it owns a share for as long as the environment is kept.
    env.installDesktopServices = [store](AppStateServices& services) { services.playlistStore = store; };
    // In an optional so that the test can end the state at a chosen line, with its coroutine still
    // waiting, instead of at the end of the scope.
    std::optional<LiveAppState> live(makeLiveAppState(presenter, std::move(env)));
    ReadNowPlaybackRequest request;
    request.id = QUuid::createUuid();
    request.text = QStringLiteral("A read on its way into the Playlist.");
    request.source = ContentSource::clipboard;
    const std::optional<QString> original;
    const std::optional<QUuid> itemID;
    std::optional<bool> cancelled;
    auto save = spawn(loop, keepAnswer(live->playback->playlistOperations().addReadToPlaylist(
                                           request, request.text, original, itemID),
                                       &cancelled));
    // Serving the loop moves the save forward until its add is inside the store. The successful
    // `try_acquire` also uses up the permit, so the condition holds just once; from here the call
    // is known to be held.
    ASSERT_TRUE(serveUntil([&] { return store->entered.try_acquire(); }));

    endTheStateWhileItsCallIsHeld(live, *store);
    // The loop belongs to the fixture and outlives the state, so the late answer still has
    // somewhere to arrive.
    ASSERT_TRUE(serveUntil([&] { return save.isDone(); }));
    // Compared with true rather than tested for a value: an empty optional (another error) and
    // false (an ordinary answer) both fail here.
    EXPECT_EQ(cancelled, true);
    EXPECT_EQ(store->loadSnapshot()->items.size(), 1) << "the store call itself ran to its end";
}

// The counterpart of `keepAnswer` for the start of a read. A cancellation is separated from every
// other outcome, and an exception of another kind leaves the flag empty and travels on with the
// task.
Task<void> keepAdmission(Task<ReadNowPlaybackAdmission> start, std::optional<bool>* cancelled)
{
    try {
        co_await std::move(start);
        *cancelled = false;
    } catch (const CancellationError&) {
        *cancelled = true;
    }
}

// The same from the start of a read: read start, gone with the state, ends its wait for the Playlist as
// cancelled instead of saying on a freed state that the read failed.
TEST_F(CompositionRootTest, AReadStartedWhileTheStateGoesEndsAsCancelled)
{
    // The held add is the same, but the wait now passes through read start as well, which would
    // normally write a failure to the state's status line. That state no longer exists when the
    // answer comes.
    auto store = std::make_shared<HeldPlaylistStore>();
    CompositionEnvironment env = environment();
    env.installDesktopServices = [store](AppStateServices& services) { services.playlistStore = store; };
    std::optional<LiveAppState> live(makeLiveAppState(presenter, std::move(env)));
    // With no engine ready a read does not get as far as the store, and the wait for the held add
    // would run into its limit.
    if (live->state->engines().readyBackendIDs().isEmpty())
        GTEST_SKIP() << "no speech engine is ready in this build";
    std::optional<bool> cancelled;
    auto start = spawn(loop, keepAdmission(live->readStart->startReadNow(
                                               QStringLiteral("A read on its way into the Playlist."),
                                               ContentSource::clipboard, std::nullopt, std::nullopt,
                                               std::nullopt, ReadActionOrigin::menuBar),
                                           &cancelled));
    ASSERT_TRUE(serveUntil([&] { return store->entered.try_acquire(); }));

    endTheStateWhileItsCallIsHeld(live, *store);
    ASSERT_TRUE(serveUntil([&] { return start.isDone(); }));
    EXPECT_EQ(cancelled, true);
}

// Keeps the text of any failure and swallows the exception. An empty result means success or a
// task still running, so a reader has to check first that the task is done.
Task<void> keepFailure(Task<void> work, std::optional<QString>* failure)
{
    try {
        co_await std::move(work);
    } catch (...) {
        *failure = errorDescription(std::current_exception());
    }
}

// Ending the state while the engine still waits for its service's answer to the preparation closes the
// connection then and there: the preparation ends on the loop that still exists, and no answer arriving
// later can resume it on a loop that has gone.
TEST_F(CompositionRootTest, AnEnginePreparationInFlightEndsWithTheState)
{
    // Declared before the state, so the service outlives it and can report that the connection was
    // closed.
    SilentSpeechService service;
    std::optional<LiveAppState> live(makeLiveAppState(presenter, environment()));
    std::optional<QString> failure;
    auto preparing =
        spawn(loop, keepFailure(live->speechService->prepareBackend(QString(EngineIdentifier::tindrel),
                                                                    QStringLiteral("af_sarah"), 1),
                                &failure));
    // Waits until the service has really been reached. A state ended before that would show
    // nothing about a preparation in flight.
    ASSERT_TRUE(serveUntil([&] { return service.hasStarted(); }));
    // An answer already received would make the rest of the test meaningless, so it stops here in
    // that case.
    ASSERT_FALSE(preparing.isDone());

    live.reset();
    // The time limit turns a coroutine that never wakes into a failed expectation instead of a
    // test that hangs.
    EXPECT_TRUE(serveUntil([&] { return preparing.isDone(); }, 20000))
        << "the preparation still waits on a connection the state no longer reaches";
    // The kind of failure is left open. What counts is that a preparation without an answer does
    // not pass for a successful one.
    EXPECT_TRUE(failure.has_value()) << "a preparation the service never answered did not succeed";
    EXPECT_TRUE(serveUntil([&] { return service.sawTheEnd(); }, 20000))
        << "the service was never told that the application has gone";
}

// A saved Playlist read that comes next plays its saved audio instead of being synthesised again.
TEST_F(CompositionRootTest, TheLookaheadGivesTheNextPlaylistReadItsSavedAudio)
{
    // The fake replaces the replay store, so the test decides which audio counts as saved and
    // needs no real files.
    auto cache = std::make_shared<FakePlaylistAudioCache>();
    CompositionEnvironment env = environment();
    env.installDesktopServices = [cache](AppStateServices& services) {
        services.playlistAudioCacheStore = cache;
    };
    LiveAppState live = makeLiveAppState(presenter, std::move(env));
    const QUuid itemID = QUuid::createUuid(), segmentID = QUuid::createUuid();
    const auto read = *PlaylistItem::make(
        itemID, 0, QStringLiteral("Saved read"), ContentSource::clipboard, std::nullopt,
        QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC),
        {{segmentID, 0, QStringLiteral("A read that was played before."), std::nullopt, 10}});
    ASSERT_TRUE(live.state->services().playlistStore->appendItem(read).ok());
    PlaylistOperations& operations = live.playlist->operations();
    auto loading = spawn(loop, operations.loadSavedPlaylist());
    ASSERT_TRUE(loop.runUntil([&] { return loading.isDone(); }));
    QueueItem next = operations
                         .makePlaylistQueueItem(live.state->playlist().playlistItems()[0],
                                                live.state->playlist().playlistItems()[0].segments()[0])
                         .value();
    // The item is placed in the queue by hand, so its state is set by hand too: this is the one
    // the lookahead takes as next.
    next.playbackState = PlaybackTimelineState::upNext;
    // The saved audio below has one duration, so the read must have exactly one chunk for it to
    // count as complete.
    ASSERT_EQ(next.playbackChunks.size(), 1);
    live.state->queue().setQueueItems({next});
    // Saved under the ID of the queue item, not of the Playlist item or the segment. One chunk of
    // 3.0 seconds covers the whole read.
    cache->saved.insert(next.id, FakePlaylistAudioCache::complete({3.0}));

    auto refresh = spawn(loop, live.playback->lookahead().refreshNextLookaheadItem());
    ASSERT_TRUE(loop.runUntil([&] { return refresh.isDone(); }));
    ASSERT_EQ(live.state->queue().queueItems().size(), 1);
    // A copy taken after the refresh. The item built earlier is a separate value and does not
    // change when the queue does.
    const QueueItem restored = live.state->queue().queueItems()[0];
    EXPECT_EQ(restored.playbackChunks[0].retainedAudioURL,
              QUrl::fromLocalFile(QStringLiteral("/library/0.wav")));
    // An exact comparison will do: 3.0 is passed through and no sum is made with it.
    EXPECT_EQ(restored.playbackChunks[0].actualDurationSeconds, 3.0);
}

// A Playlist of long reads on disk: playing one queues the later ones, and so does the idle player, each
// referring to its row; only the read that plays is read back. A queued read whose row is gone by its turn
// fails there, saying why, and the lookahead that meets it says so too.
TEST_F(CompositionRootTest, QueuedPlaylistReadsAreReadBackOnlyWhenTheyPlay)
{
    LiveAppState live = build();
    // The concrete store is needed for its cache figures, which show how many texts were read
    // back, and for the path of its file. The pointer is borrowed from the state's services.
    const auto* file = as<SQLitePlaylistStore>(live.state->services().playlistStore);
    ASSERT_TRUE(file);
    QList<QUuid> itemIDs, segmentIDs;
    for (int i = 0; i < 3; ++i) {
        QString text;
        // The sentence has 38 characters, so 106 repetitions make 4028, the first length that is
        // not below 4000. The number of the read is in each sentence, which makes the three texts
        // differ.
        while (text.size() < 4000)
            text += QStringLiteral("Read %1 goes on with another sentence. ").arg(i);
        itemIDs.append(QUuid::createUuid());
        segmentIDs.append(QUuid::createUuid());
        ASSERT_TRUE(live.state->services()
                        .playlistStore
                        ->appendItem(*PlaylistItem::make(
                            itemIDs[i], i, QStringLiteral("Read %1").arg(i), ContentSource::browserArticle,
                            std::nullopt, QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC),
                            {{segmentIDs[i], 0, text, text, 10}}))
                        .ok());
    }
    // The load brings the rows in as the program would at start. The items given to `appendItem`
    // with their whole text are not the ones the state then shows.
    PlaylistOperations& operations = live.playlist->operations();
    auto loading = spawn(loop, operations.loadSavedPlaylist());
    ASSERT_TRUE(loop.runUntil([&] { return loading.isDone(); }));
    const QList<PlaylistItem> items = live.state->playlist().playlistItems();
    // The idle reading shows the first read: its texts are read back, and no others.
    const qsizetype shown = file->textCacheFigures().texts;

    // The two reads after the first. Their queue items carry a title but refer to the row for both
    // texts, so making them costs no read from the file.
    for (int i = 1; i < 3; ++i) {
        const auto idle = IdleTransport::makeIdleQueueItem(*live.state, items[i], items[i].segments()[0]);
        ASSERT_TRUE(idle);
        EXPECT_FALSE(idle->fullText.isHeldWhole());
        EXPECT_FALSE(idle->originalSourceText->isHeldWhole());
        EXPECT_EQ(idle->title, QStringLiteral("Read %1").arg(i));
    }
    EXPECT_EQ(file->textCacheFigures().texts, shown);

    ASSERT_TRUE(operations.playPlaylistItem(itemIDs[1], false, true, std::nullopt, false));
    const QList<QueueItem> queue = live.state->queue().queueItems();
    // Item 1 plays and item 2 follows it, which makes two; item 0 lies before the chosen one and
    // is not queued.
    ASSERT_EQ(queue.size(), 2);
    EXPECT_FALSE(queue[1].fullText.isHeldWhole());
    EXPECT_FALSE(queue[1].originalSourceText->isHeldWhole());
    // The baseline plus one. Reading back the queued successor as well would give a higher figure
    // here.
    EXPECT_EQ(file->textCacheFigures().texts, shown + 1) << "the text that plays alone was read back";

    {
        // A connection of its own deletes the row while the store is open. The queued item still
        // refers to it, which is the situation the two failures below need.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file->databaseURL().toLocalFile()).constData(), &raw),
                  SQLITE_OK);
        // The ID is written as stored, in upper case and without braces. SQLite's `=` compares
        // text case-sensitively by default, so the other case would match no row, and the
        // statement would still report success.
        const QByteArray sql = "DELETE FROM playlist_segments WHERE id = '" +
                               segmentIDs[2].toByteArray(QUuid::WithoutBraces).toUpper() + "'";
        EXPECT_EQ(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
    }
    const QString gone =
        QStringLiteral("The text of this Playlist read could not be loaded: its row is gone.");
    // The first to meet the missing row is the lookahead, which prepares the successor ahead of
    // time. It reports the cause in its own words, so the two places can be told apart.
    auto refresh = spawn(loop, live.playback->lookahead().refreshNextLookaheadItem());
    ASSERT_TRUE(loop.runUntil([&] { return refresh.isDone(); }));
    EXPECT_EQ(live.state->status().playbackStatus(),
              QStringLiteral("Could not prepare the next Playlist item."));
    EXPECT_EQ(live.state->status().interactionStatus(),
              QStringLiteral("Playlist lookahead preparation failed: ") + gone);

    // The copy in `queue` was taken before the deletion, and playing it now reads the row for the
    // first time. The failure is known by the time the call returns, with no run of the loop
    // between.
    live.playback->timeline().playQueueItem(queue[1], false, std::nullopt);
    EXPECT_EQ(live.state->status().playbackStatus(),
              QStringLiteral("Could not prepare this Playlist item for playback."));
    EXPECT_EQ(live.state->status().interactionStatus(),
              QStringLiteral("Playlist audio preparation failed: ") + gone);
    // After the failure the item still refers to its row. A text held whole here would be an empty
    // one taken for the read's real text.
    EXPECT_FALSE(live.state->queue().queueItems()[1].fullText.isHeldWhole()) << "nothing silently empty";
}

// The bytes are put in the history folder, where the database used to live, before the composition
// runs. Afterwards they must be found under the path the current store uses.
TEST_F(CompositionRootTest, AnOlderStatisticsDatabaseMovesIntoTheStatisticsFolderBeforeTheStoreIsBuilt)
{
    const AppStoragePaths p = paths();
    ASSERT_TRUE(p.ensureDirectoryExists(AppStoragePaths::Directory::history));
    const QString old =
        QDir(p.path(AppStoragePaths::Directory::history)).filePath("playback_statistics.sqlite");
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Not a database, just a mark to recognise. Finding it unchanged at the new place shows that
    // the file was moved and not replaced by a new one.
    file.write("older database");
    file.close();

    const LiveAppState live = build();
    // A failed move would put the Playlist and statistics in memory, so this rules out the
    // fallback before the moved file is looked at.
    EXPECT_TRUE(live.storage.isPersistent());
    QFile moved(SQLitePlaybackStatisticsStore::databasePath(p));
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), QByteArray("older database"));
}

// One failing step or combination, with what has to follow from it. The two text fields are
// fragments of the status line, its beginning and a part of its cause, not the whole line.
struct FallbackCase {
    const char* name;
    StorageFailures failures;
    bool persistent; // Playlist and statistics on disk
    const char* statusBeginning;
    const char* reason;
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failing case;
// otherwise it would print the struct's raw bytes.
void PrintTo(const FallbackCase& c, std::ostream* os)
{
    *os << c.name;
}

// The same fixture with a parameter added, so each case gets a fresh home and no failures left
// over from the one before.
struct FallbackTest : CompositionRootTest, ::testing::WithParamInterface<FallbackCase> {};

TEST_P(FallbackTest, AFailedStepTakesItsFallbackAndTheFirstStatusLineSaysWhy)
{
    const FallbackCase& c = GetParam();
    // Has to come before the build, which takes the failures from the fixture's environment when
    // it is called.
    failures = c.failures;
    const LiveAppState live = build();
    const AppStateServices& s = live.state->services();
    const QString status = live.state->status().interactionStatus();

    // The three checks describe one shape: the message first, then the cause, with a closing
    // parenthesis last. The exact text between them is left open.
    EXPECT_TRUE(status.startsWith(QString::fromUtf8(c.statusBeginning))) << status.toStdString();
    EXPECT_TRUE(status.contains(QString::fromUtf8(c.reason))) << status.toStdString();
    EXPECT_TRUE(status.endsWith(u')'));
    // Closed-app shortcuts are unavailable in every fallback.
    EXPECT_TRUE(as<UnavailableShortcutLaunchRequestStore>(s.shortcutLaunchRequestStore));
    // With no suite of their own the closed-app shortcuts fall back to the standard store, while
    // the running program's shortcuts use the separate fallback suite.
    EXPECT_EQ(live.state->preferences().closedAppShortcutDefaults, live.state->preferences().standard);
    EXPECT_EQ(live.state->preferences().keyboardShortcutDefaults, fallbackShortcutSuite);

    // Checked from both sides, so neither a third kind of store nor an empty pointer can pass for
    // the right one.
    EXPECT_EQ(bool(as<SQLitePlaylistStore>(s.playlistStore)), c.persistent);
    EXPECT_EQ(bool(as<InMemoryPlaylistStore>(s.playlistStore)), !c.persistent);
    // A Playlist in memory is said in the views for the whole run, and keeps the inbox's articles.
    const QString notice = live.state->playlist().playlistNotSavingNotice();
    EXPECT_EQ(live.state->playlist().isPlaylistDurable(), c.persistent);
    if (!c.persistent) {
        EXPECT_TRUE(notice.startsWith(
            QStringLiteral("New reads are not being saved: local app storage is unavailable (")))
            << notice.toStdString();
        EXPECT_TRUE(notice.contains(QString::fromUtf8(c.reason))) << notice.toStdString();
        EXPECT_TRUE(notice.endsWith(QStringLiteral(")."))) << notice.toStdString();
        // The notice closes the parenthesis and ends the sentence itself. A cause that kept its
        // own full stop would give ".)." at the end, which this excludes.
        EXPECT_FALSE(notice.contains(QStringLiteral(".)"))) << notice.toStdString();
    }
    EXPECT_EQ(bool(as<InMemoryPlaybackStatisticsStore>(s.playbackStatisticsStore)), !c.persistent);
    const QString library = s.playlistAudioCacheStore->libraryURL().toLocalFile();
    if (c.persistent) {
        EXPECT_EQ(library, paths().path(AppStoragePaths::Directory::replayAudio));
        ASSERT_TRUE(s.draftReaderDraftStore);
        EXPECT_EQ(s.draftReaderDraftStore->draftsDirectoryURL().toLocalFile(),
                  QDir(paths().path(AppStoragePaths::Directory::workspaces)).filePath("draft-reader/drafts"));
    } else {
        // Only the beginning of the name is fixed; the rest varies, so the check is for the prefix
        // inside the temporary folder.
        EXPECT_TRUE(library.startsWith(dir.filePath("tmp/vevozozu-history-cache-"))) << library.toStdString();
        // Made at once, private, and removed by the shutdown with the folder it holds.
        ASSERT_TRUE(s.temporaryPlaylistAudioCacheFolder);
        // Masks out the group and other read bits and expects none of them to be left, whatever
        // the owner may do.
        EXPECT_EQ(QFileInfo(library).permissions() & (QFile::ReadGroup | QFile::ReadOther),
                  QFile::Permissions());
        EXPECT_TRUE(QFileInfo(library).isDir());
        // Drafts are refused with the reason; no folder is made anywhere.
        ASSERT_TRUE(as<UnavailableDraftReaderDraftStore>(s.draftReaderDraftStore));
        EXPECT_TRUE(s.draftReaderDraftStore->draftsDirectoryURL().isEmpty());
        // The refusal must be the known "unavailable" error, so a caller can tell it from an
        // ordinary failure to write.
        EXPECT_EQ(s.draftReaderDraftStore->save(QStringLiteral("text"), QStringLiteral("title")).error(),
                  UnavailableDraftReaderDraftStore::unavailable());
        // The inbox does not fall back to memory: it still has a folder, another one, so articles
        // can be taken in during such a run.
        EXPECT_EQ(s.browserArticleInbox->inboxDirectoryURL().toLocalFile(), dir.filePath("fallback-inbox"));
    }
}

// The first two and the last case lose the app's storage, and with it the Playlist and statistics
// on disk. The third and fourth lose the shortcuts alone. In the last, two steps fail and the
// app-storage message is the one expected.
INSTANTIATE_TEST_SUITE_P(
    Steps, FallbackTest,
    ::testing::Values(FallbackCase{"no app-owned folders",
                                   {.appOwned = true},
                                   false,
                                   "Local app storage is unavailable.",
                                   "Application Support"},
                      FallbackCase{"the older statistics database cannot move",
                                   {.legacyMove = true},
                                   false,
                                   "Local app storage is unavailable.",
                                   "the disk is read-only"},
                      // The shortcut storage alone keeps the Playlist and statistics on disk.
                      FallbackCase{"no shortcut app group",
                                   {.shortcutContainer = true},
                                   true,
                                   "Closed-app shortcut storage is unavailable.",
                                   "The App Group container could not be resolved."},
                      FallbackCase{"no shortcut preferences suite",
                                   {.shortcutSuite = true},
                                   true,
                                   "Closed-app shortcut storage is unavailable.",
                                   "The App Group preferences suite could not be opened."},
                      FallbackCase{"both: the app storage message comes first",
                                   {.appOwned = true, .shortcutContainer = true},
                                   false,
                                   "Local app storage is unavailable.",
                                   "Application Support"}),
    [](const auto& info) {
        // GoogleTest allows letters, digits and underscores in a test name, so every other
        // character is replaced: "no app-owned folders" becomes "no_app_owned_folders". The
        // results must also differ between the cases.
        std::string name = info.param.name;
        // The cast is needed because `isalnum` is undefined for negative values, which a plain
        // `char` can have.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// Three builds over one home: real weights, test tones, and test tones together with a failed
// shortcut step. The last shows that the notice about the tones is added to a storage message and
// does not replace it.
TEST_F(CompositionRootTest, TheTestModelIsStateNamesTheEngineAndFollowsAStorageMessage)
{
    const QString kokoro(EngineIdentifier::tindrel);
    {
        const LiveAppState weights = build();
        EXPECT_FALSE(weights.state->engines().speaksWithTestModel());
        EXPECT_EQ(weights.state->engines().backendDisplayName(kokoro), QStringLiteral("Kokoro"));
    }
    testModel = true;
    {
        const LiveAppState tones = build();
        EXPECT_TRUE(tones.state->engines().speaksWithTestModel());
        EXPECT_EQ(tones.state->engines().backendDisplayName(kokoro), QStringLiteral("Kokoro test tones"));
        EXPECT_EQ(tones.state->status().interactionStatus(), EngineSetup::testModelNotice());
    }
    failures.shortcutSuite = true;
    // The state is a temporary that ends with this statement. The status is copied into the local
    // string first, so the checks below do not touch the state. `testModel` is still set from
    // above.
    const QString status = build().state->status().interactionStatus();
    EXPECT_TRUE(status.startsWith("Closed-app shortcut storage is unavailable.")) << status.toStdString();
    EXPECT_TRUE(status.endsWith(QStringLiteral(") ") + EngineSetup::testModelNotice()))
        << status.toStdString();
}

// Weights fetched by hand after the program was built: at start the payload is laid out from them, the
// state stops speaking with the test model, and the service is restarted for the next read.
TEST_F(CompositionRootTest, AVoicePayloadBuiltAtStartEndsTheTestTonesAndRestartsTheService)
{
    testModel = true;
    LiveAppState live = build();
    ASSERT_TRUE(live.state->engines().speaksWithTestModel());
    const QString weights = paths().kokoroWeightsFolder();
    // One of the files lies in a subfolder, which is why the folder is made anew for each. All
    // three are there before the installer is created, so it finds a complete set at its start.
    for (const char* file : {"kokoro-v1_0.pth", "config.json", "voices/af_sarah.pt"}) {
        QDir().mkpath(QFileInfo(weights + "/" + file).absolutePath());
        QFile f(weights + "/" + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("w");
    }
    const QString program = dir.filePath("kokoro-payload");
    {
        // The inner block closes the script before it is run. Linux refuses to execute a file that
        // is still open for writing.
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Stands in for the real builder: it takes its second argument as the output folder and
        // leaves one voice file there, which is all the installer's program has to produce in this
        // test.
        script.write("#!/bin/sh\nmkdir -p \"$2/voices\" && echo v > \"$2/voices/af_sarah.bin\"\n");
    }
    // A newly written file has no execute permission, and the installer starts it as a program.
    QFile(program).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The factory for the downloader can only fail, so the payload has to come from the weights
    // already on disk. An attempt to download would end in an error and not reach the network.
    KokoroVoiceInstaller installer({weights, paths().kokoroPayloadFolder(), program},
                                   []() -> Result<std::unique_ptr<KokoroModelDownloader>, QString> {
                                       return fail(QStringLiteral("no network in this test"));
                                   });
    // Taken before the installer is connected, since that call starts the work whose restart is to
    // be noticed.
    const auto epoch = live.speechService->interactiveRuntimeEpochClock().currentEpoch();
    connectKokoroVoiceInstaller(installer, *live.state, live.speechService);
    // The phase is checked before the loop has run again, so connecting must start the preparation
    // itself.
    EXPECT_EQ(live.state->engines().kokoroVoiceInstall().phase, KokoroVoiceInstall::Phase::preparing);
    ASSERT_TRUE(serveUntil([&] { return !live.state->engines().speaksWithTestModel(); }, 20000));
    // Success puts the installation back to its default value. A phase or message left over would
    // keep the settings showing an installation that is finished.
    EXPECT_EQ(live.state->engines().kokoroVoiceInstall(), KokoroVoiceInstall{});
    EXPECT_EQ(live.state->status().interactionStatus(), QStringLiteral("The Kokoro voice is installed."));
    EXPECT_TRUE(serveUntil(
        [&] { return !(live.speechService->interactiveRuntimeEpochClock().currentEpoch() == epoch); }, 5000))
        << "the service is restarted";
    EXPECT_TRUE(installer.hasCurrentPayload());
}

TEST(TestModelPayload, TheGeneratorsMarkerIsTheTestModel)
{
    QTemporaryDir root;
    const QString folder = root.filePath("TindrelNativeAssets/model.tindrel-vell/kokoro_frontend.mlmodelc");
    QDir().mkpath(folder);
    // The folder exists but holds no model file yet. A payload that cannot be read counts as not
    // being the test model.
    EXPECT_FALSE(payloadHoldsTestModel(root.path())); // nothing to read
    // Opening for writing truncates the file, so the second content replaces the first completely
    // and no marker from before remains.
    const auto write = [&](const QByteArray& content) {
        QFile file(folder + "/model.mil");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    write("vevozozu-test-model frontend\n");
    EXPECT_TRUE(payloadHoldsTestModel(root.path()));
    write("torch weights.bin\n");
    EXPECT_FALSE(payloadHoldsTestModel(root.path()));
}

TEST_F(CompositionRootTest, ObsoleteKeysGoAndTheUsersFadeReachesTheSpeechService)
{
    standard->setValue(QStringLiteral("backendDisplayTierOverrides"), QStringLiteral("x"));
    standard->setValue(QStringLiteral("engineUpdateStatuses"), QStringLiteral("y"));
    // Stored above the limit, the fade is cut to 1000 milliseconds in the state, and the service
    // holds the same in nanoseconds: 1000 × 1,000,000 = 1,000,000,000.
    standard->setValue(QStringLiteral("pauseResumeFadeOutDurationMilliseconds"), 5000.0);
    const LiveAppState live = build();
    // Goes through the whole list and not just the two keys set above, so none of the obsolete
    // ones may come back during the build.
    for (const QString& key : obsoletePreferenceKeys())
        EXPECT_FALSE(standard->value(key)) << key.toStdString();
    EXPECT_DOUBLE_EQ(live.state->speech().pauseResumeFadeOutDurationMilliseconds(), 1000.0);
    EXPECT_EQ(live.speechService->pauseResumeFadeOutDurationNanoseconds(), 1'000'000'000ull);
}

TEST_F(CompositionRootTest, TheReadyEnginesAreKnownAndTheEndOfAPreviewReachesTheState)
{
    const LiveAppState live = build();
    EXPECT_EQ(live.state->engines().readyBackendIDs(), BackendIDSet{QString(EngineIdentifier::tindrel)});

    InteractiveRuntimeUnloadState& unload = live.state->runtimeUnload();
    // Sets up by hand what a running preview leaves in the state: an activity that has begun and
    // the token that identifies it.
    unload.previewRuntimeActivityToken =
        unload.beginInteractiveRuntimeActivity(InteractiveRuntimeActivityKind::preview);
    live.speechService->stopVoicePreview(true);
    EXPECT_EQ(unload.previewRuntimeActivityToken, std::nullopt);
    // Clearing the token alone would not do. An activity still counted as running would keep the
    // runtime from being seen as idle.
    EXPECT_FALSE(unload.hasInteractiveRuntimeActivity());
}

TEST_F(CompositionRootTest, TheUnloadOfAPausedReadsRuntimeRefreshesThePlayersPausedLabels)
{
    const LiveAppState live = build();
    ASSERT_TRUE(live.playback);
    PlayerTexts& texts = live.state->player();
    // Both texts are set to something the refresh would not produce, so a signal that reaches
    // nobody is noticed.
    texts.setReadNowOverlayDetail(QStringLiteral("stale detail"));
    texts.setReadNowOverlayNextQueuedText(QStringLiteral("Next: stale"));
    emit live.state->runtimeUnload().pausedReadRuntimeUnloaded();
    EXPECT_EQ(texts.readNowOverlayDetail(), OverlayTexts::refreshReadNowOverlayProgressLabels(*live.state));
    EXPECT_EQ(texts.readNowOverlayNextQueuedText(), QString()) << "nothing is queued";
}

// Answers for the user at once and without a window. The request is ignored, so whatever name or
// folder the export suggests, the file goes to the path given here.
class ChosenFile final : public SaveFilePanel {
public:
    explicit ChosenFile(QString path) : path(std::move(path)) {}
    std::optional<QString> runModal(const SaveFileRequest&) override { return path; }
    QString path;
};

TEST_F(CompositionRootTest, AReadCapturedForSupportIsSavedWhereTheUserChose)
{
    auto panel = std::make_shared<ChosenFile>(dir.filePath(QStringLiteral("support.json")));
    CompositionEnvironment env = environment();
    env.installDesktopServices = [panel](AppStateServices& services) { services.saveFilePanel = panel; };
    const LiveAppState live = makeLiveAppState(presenter, std::move(env));
    AppState& state = *live.state;
    // Compared through the interface the service holds, since the object's own address may differ
    // from that of the base. The hooks and the switch must work on one store.
    ASSERT_EQ(state.services().supportCaptureStore.get(),
              static_cast<SupportCaptureStoring*>(live.supportCapture.get()));

    live.supportCaptureSwitch->setEnabled(state, true);
    // Lets the change of the switch take effect on the loop before a read is registered; a read
    // registered while capturing is off would not belong to the capture.
    loop.runUntilIdle();
    const QUuid readID = QUuid::createUuid();
    SupportCaptureReadRegistration read;
    read.id = readID;
    read.sourceTextBase64 = QStringLiteral("Hello world.").toUtf8().toBase64();
    read.preparedTextBase64 = read.sourceTextBase64;
    read.backendID = QString(EngineIdentifier::tindrel);
    // Starts a task and runs the loop until it has nothing more to do, so each step is complete
    // before the next begins.
    const auto spawnAndRun = [&](Task<void> task) {
        spawn(loop, std::move(task));
        loop.runUntilIdle();
    };
    // The coroutine lambda captures nothing. Parameters are moved or copied into the coroutine's
    // frame, whereas captures would stay in the lambda object, which is a temporary of this
    // statement.
    spawnAndRun(
        [](std::shared_ptr<LiveSupportCapture> capture, SupportCaptureReadRegistration r) -> Task<void> {
            co_await capture->registerRead(true, std::move(r));
        }(live.supportCapture, read));
    // The coordinator's hook for the read's last chunk lands in the same store.
    spawnAndRun(state.services().supportCaptureStore->record(readID, 0, QStringLiteral("Hello world.")));
    // The flush is handed in as a task, so chunks recorded just before are written into the store
    // by the time the export reads it.
    spawnAndRun(SpeechStorageSettings::exportSupportCapture(state, state.services().supportCaptureStore,
                                                            state.services().saveFilePanel,
                                                            live.playback->flushSupportCaptureWrites()));

    QFile file(panel->path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The parser throws on malformed JSON, so a file that is cut off fails the test here.
    const auto json = nlohmann::json::parse(file.readAll().toStdString());
    ASSERT_EQ(json.at("reads").size(), 1u);
    EXPECT_EQ(QString::fromStdString(json["reads"][0]["sourceTextBase64"].get<std::string>()),
              read.sourceTextBase64);
    EXPECT_EQ(json["reads"][0]["chunks"].size(), 1u);
    // A successful export leaves the status line as it was. That also makes the message after the
    // second export clearly its own.
    EXPECT_EQ(state.status().interactionStatus(), StatusTexts::initialInteractionStatus);

    // Switched off, the store forgets the read and the next export says there is nothing.
    live.supportCaptureSwitch->setEnabled(state, false);
    loop.runUntilIdle();
    spawnAndRun(SpeechStorageSettings::exportSupportCapture(state, state.services().supportCaptureStore,
                                                            state.services().saveFilePanel,
                                                            live.playback->flushSupportCaptureWrites()));
    EXPECT_EQ(state.status().interactionStatus(),
              QStringLiteral("No reads have been captured for support yet."));
}

// No fade is stored, so nothing may be passed to the service as if it were a user's choice: a zero
// in place of the missing value would remove the fade. The 350 million nanoseconds are 350
// milliseconds.
TEST_F(CompositionRootTest, WithoutAStoredFadeTheSpeechServiceKeepsItsDefault)
{
    const LiveAppState live = build();
    EXPECT_EQ(live.speechService->pauseResumeFadeOutDurationNanoseconds(), 350'000'000ull);
}

TEST_F(CompositionRootTest, ADamagedPocketRegistryBecomesTheStatesIssueAndTheAvailabilityText)
{
    const QString registry = paths().path(AppStoragePaths::Directory::userVoices) +
                             QStringLiteral("/pocket-tts-mlx/pocket_native_voices/registry.json");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(registry).path()));
    QFile file(registry);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Valid JSON of the wrong shape: an object where the registry should be an array. The file can
    // be read, and decoding it is what fails.
    file.write("{\"voices\": []}");
    file.close();

    const LiveAppState live = build();
    const auto issue = live.state->voices().pocketVoiceLoadIssue();
    ASSERT_TRUE(issue);
    // The issue keeps the full path, while the message for the user below names just the file.
    EXPECT_EQ(issue->path, registry);
    EXPECT_EQ(pocketVoiceAvailabilityMessage(*live.state),
              "Pocket voices could not be loaded. Pocket custom voice registry could not be loaded from "
              "registry.json: Expected to decode an array of voices but found another value instead. Repair "
              "or reimport the affected voice.");
    // A damaged registry gives no voices at all, and no half-read entry from it is offered.
    EXPECT_TRUE(live.state->voices().pocketCustomVoices().isEmpty());
}

// Tests the assembly directly, with an executor and a fixture of its own and no composed state. It
// is run once with resolved folders and once with a failed resolution.
TEST(SpeechServiceAssembly, NativeFoldersFollowTheAppOwnedStorageOrLieBelowDevNull)
{
    ManualExecutor loop;
    CompositionFixture fixture;
    const auto resolved = liveSpeechServiceDependencies(loop, nullptr, fixture.paths());
    ASSERT_TRUE(resolved.storage);
    EXPECT_FALSE(resolved.storage->nativeStorageResolutionError);
    EXPECT_EQ(resolved.storage->voicePreviewRoot,
              fixture.paths().path(AppStoragePaths::Directory::voicePreviews));

    const Result<AppStoragePaths, AppStoragePaths::ResolutionError> failed =
        fail(AppStoragePaths::ResolutionError{QStringLiteral("Caches")});
    const auto unresolved = liveSpeechServiceDependencies(loop, nullptr, failed);
    ASSERT_TRUE(unresolved.storage && unresolved.storage->nativeStorageResolutionError);
    EXPECT_TRUE(unresolved.storage->nativeStorageResolutionError->startsWith(
        "Unable to resolve app-owned local storage for native engines: "));
    // `/dev/null` is not a folder, so nothing can be created below it. A path there makes any
    // later write fail instead of landing in some unintended place.
    EXPECT_TRUE(unresolved.storage->voicePreviewRoot.startsWith("/dev/null/"));

    // Only Kokoro has an adapter.
    EXPECT_TRUE(resolved.engineAdapterResolver.adapter(QString(EngineIdentifier::tindrel)));
    EXPECT_FALSE(resolved.engineAdapterResolver.adapter(QString(EngineIdentifier::pocketTTS)));
    EXPECT_FALSE(resolved.engineAdapterResolver.adapter(QString(EngineIdentifier::chatterboxTurbo4Bit)));
}

TEST(InitialApplicationState, OnlyThePocketRegistryIssueIsKept)
{
    SavedVoiceRegistryValidation validation;
    validation.issues[SavedVoiceRegistryKind::chatterbox] = RegistryLoadIssue{};
    EXPECT_FALSE(voiceRegistrySnapshot(validation).pocketVoiceLoadIssue);
    // Added while the other issue is still present, so the Pocket one must be picked out by its
    // kind and not by being first or alone.
    validation.issues[SavedVoiceRegistryKind::pocketCustom] = RegistryLoadIssue{};
    EXPECT_TRUE(voiceRegistrySnapshot(validation).pocketVoiceLoadIssue);
}

// A desktop that has granted nothing and logs what it is asked.
class UngrantedAccess final : public PrivacyAccess {
public:
    // The order of the requests is kept, because the test compares the whole list with the one it
    // expects.
    QStringList asked;
    DesktopSessionType sessionType() const override { return DesktopSessionType::wayland; }
    bool isAccessibilityTrusted(bool prompt) override
    {
        // A plain query leaves no trace; only a request that may show the desktop's own prompt is
        // logged. So an empty log means the user was not asked, even if the state was looked up.
        if (prompt)
            asked << QStringLiteral("accessibility");
        return false;
    }
    bool screenCaptureAccessAvailable() override { return false; }
    bool requestScreenCaptureAccess() override
    {
        asked << QStringLiteral("screen capture");
        return false;
    }
    bool openScreenCaptureSettings() override { return false; }
};

// Runs both actions three times, each time with another answer to the guidance alert. The answer
// is the index of the button: 0 goes on to the desktop's request, 1 is "Not Now", and an empty one
// is an alert closed without a choice.
TEST_F(CompositionRootTest, ReadSelectionAndOCRCaptureExplainWhatTheyNeedBeforeAskingTheDesktop)
{
    struct Case {
        const char* name;
        std::optional<int> answer;
        QStringList asked;
    };
    for (const Case& c : {Case{"not now", 1, {}}, Case{"dismissed", std::nullopt, {}},
                          Case{"the way on", 0, {"accessibility", "screen capture"}}}) {
        SCOPED_TRACE(c.name);
        auto access = std::make_shared<UngrantedAccess>();
        QList<PermissionGuidanceAlert> alerts;
        QStringList trace;
        CompositionEnvironment env = environment();
        env.installDesktopServices = [access](AppStateServices& services) {
            services.privacyAccess = access;
        };
        // The callbacks refer to locals of this pass. These are declared before the state, so they
        // are destroyed after it and the callbacks never outlive them.
        env.activateApplication = [&] { trace << QStringLiteral("activate"); };
        env.runPermissionGuidanceAlert = [&](const PermissionGuidanceAlert& alert) {
            trace << QStringLiteral("alert");
            alerts << alert;
            return c.answer;
        };
        LiveAppState live = makeLiveAppState(presenter, std::move(env));
        ReadActions& actions = *live.readActions->actions;
        // Each action runs until the loop is idle before the next one starts, so the alerts and
        // the requests come in a fixed order that can be compared.
        actions.start(actions.readSelection(QStringLiteral("Test"), false, ReadActionOrigin::menuBar));
        loop.runUntilIdle();
        actions.start(actions.startOCRCapture(ReadActionOrigin::menuBar));
        loop.runUntilIdle();

        ASSERT_EQ(alerts.size(), 2);
        EXPECT_EQ(alerts[0].messageText, QStringLiteral("Read Selection needs Accessibility access"));
        EXPECT_EQ(alerts[0].buttons, (QStringList{"Turn On Accessibility", "Not Now"}));
        EXPECT_EQ(alerts[1].messageText, QStringLiteral("OCR Capture needs screen capture access"));
        // The application is brought to the front before each alert, so the alert does not open
        // behind the window the user was reading in.
        EXPECT_EQ(trace, (QStringList{"activate", "alert", "activate", "alert"}));
        // For the first two answers the log is empty. For button 0 it holds both requests in
        // order, accessibility from the selection and screen capture from the OCR action.
        EXPECT_EQ(access->asked, c.asked);
        // Whatever the answer, nothing was read and the status line says what is missing.
        EXPECT_TRUE(live.state->queue().queueItems().isEmpty());
        EXPECT_EQ(
            live.state->status().captureStatus(),
            PermissionGuidance(DesktopSessionType::wayland).explanation(PermissionGuidanceKind::ocrCapture));
    }
}

TEST_F(CompositionRootTest, WithoutAWayToShowTheAlertTheGuidanceIsTheStatusLineAlone)
{
    const LiveAppState live = build();
    const auto& presenter = live.state->services().permissionGuidancePresenter;
    ASSERT_TRUE(as<ProceedingPermissionGuidancePresenter>(presenter));
    // True means go on. With no alert to show, nobody could answer, and waiting for a choice would
    // block the action for good.
    EXPECT_TRUE(presenter->presentGuidance(PermissionGuidanceKind::readSelection));
    // The explanation depends on the kind of desktop session: it is the X11 wording here, where
    // the test before this one expects the Wayland one.
    EXPECT_EQ(
        presenter->explanation(PermissionGuidanceKind::closedAppShortcuts),
        PermissionGuidance(DesktopSessionType::x11).explanation(PermissionGuidanceKind::closedAppShortcuts));
}

} // namespace
} // namespace vz::test
