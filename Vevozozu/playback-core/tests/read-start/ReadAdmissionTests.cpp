/*
 * Follows a read from the request to its admission: validation, preparation of the text, the
 * question to the user when something already plays, saving to the Playlist, queueing and
 * playback. Most tests start reads through the fixture and then compare the returned admission
 * with the queue, the Playlist, the status texts and the notices. Others put a warm-up, a worker
 * reset, a pending stop or a held lane in the way to show what a read waits for. The executor's
 * loop and clock are driven by hand, so those waits take no real time and their order is fixed.
 */
#include "Vevozozu/app-state/IdleEngineWarmUp.h"
#include "Vevozozu/app-state/VoiceWorkerResetting.h"
#include "Vevozozu/app-state/groups/BackgroundPreparation.h"
#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/DraftReader.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlaybackConflicts.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/ReadTiming.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/playback-core/tests/read-start/ReadStartFixture.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"
#include "platform/async/tests/HeldLane.h"

#include "Vevozozu/read-policies/ReadStartTexts.h"
#include "Vevozozu/speech-service/EngineSpeedSettings.h"

#include <future>

namespace vz::test {
namespace {

// One reason to refuse a read: arrange spoils a state that would otherwise admit it, and message
// is the exact status expected.
struct ValidationCase {
    std::string name;
    std::function<void(AppState&)> arrange;
    QString text;
    QString message;
};

class ReadValidation : public ReadStartTest, public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(ReadValidation, RefusesWithItsStatusAndANoticeOnlyForMenuAndShortcutReads)
{
    // Done once; the five origins below then meet the same spoiled state.
    GetParam().arrange(*state);
    // The flag says whether a notice is due. It is for reads started from outside the window,
    // where the status text may go unseen.
    const std::pair<ReadActionOrigin, bool> origins[] = {{ReadActionOrigin::menuBar, true},
                                                         {ReadActionOrigin::globalShortcut, true},
                                                         {ReadActionOrigin::closedAppShortcut, true},
                                                         {ReadActionOrigin::currentWindow, false},
                                                         {ReadActionOrigin::background, false}};
    for (const auto& [origin, notice] : origins) {
        // Notices and status are cleared for each origin, so that what the one before left cannot
        // pass for a new answer.
        notices->notices.clear();
        state->status().setPlaybackStatus(QString());
        EXPECT_EQ(read(GetParam().text, origin), ReadNowPlaybackAdmission::rejected);
        EXPECT_EQ(state->status().playbackStatus(), GetParam().message);
        // Must stop the test on a mismatch, as the lines below read the first notice.
        ASSERT_EQ(notices->notices.size(), notice ? 1 : 0);
        if (notice) {
            EXPECT_EQ(notices->notices[0].title, QStringLiteral("Couldn’t Start Reading"));
            EXPECT_EQ(notices->notices[0].message, GetParam().message);
        }
    }
    // Checked after all five tries: a refused read leaves no trace in the queue or the Playlist.
    EXPECT_TRUE(state->queue().queueItems().isEmpty());
    EXPECT_TRUE(state->playlist().playlistItems().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadValidation,
    ::testing::Values(
        // The engine checks come before the text check.
        ValidationCase{
            "engine not in this release",
            [](AppState& s) {
                // Changes the engine and keeps the voice. The text of this case is blank as well,
                // so getting the engine's message shows which check comes first.
                s.services().voiceSelection->selectBackend(QString(EngineIdentifier::pocketTTS),
                                                           s.voices().selectedVoiceID());
            },
            QStringLiteral("  "),
            QString(EngineIdentifier::pocketTTS) +
                QStringLiteral(" is not available in this version of Vevozozu. Choose another speech engine "
                               "in Settings.")},
        ValidationCase{"engine not installed", [](AppState& s) { s.engines().setReadyBackendIDs({}); },
                       QStringLiteral("Text."), QStringLiteral("Install Kokoro before starting playback.")},
        ValidationCase{"only white space", [](AppState&) {}, QStringLiteral(" \n\t "),
                       QStringLiteral("Add or capture some text before starting playback.")}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in a test name, so "only white
        // space" becomes "only_white_space". The cast matters because isalnum is undefined for
        // negative char values.
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST_F(ReadStartTest, AnEngineWithoutVoicesAsksForOne)
{
    // The framework has already run SetUp once; running it again builds the fixture anew, this
    // time without voices.
    kokoroVoices = nullptr;
    SetUp();
    EXPECT_EQ(read(QStringLiteral("Text."), ReadActionOrigin::menuBar), ReadNowPlaybackAdmission::rejected);
    EXPECT_EQ(state->status().playbackStatus(), QStringLiteral("Choose a voice before starting playback."));
    // One notice, as the read came from the menu bar.
    EXPECT_EQ(notices->notices.size(), 1);
}

// The plain path with nothing playing: one read ends up in the Playlist, in the queue and in
// playback, with no question and no notice.
TEST_F(ReadStartTest, AnIdleReadIsSavedQueuedAndStarted)
{
    // The blanks at both ends are there to tell the text that is read from the source text that is
    // kept.
    EXPECT_EQ(read(QStringLiteral("  Hello there. This is a read.  "), ReadActionOrigin::menuBar,
                   ContentSource::selectedText),
              ReadNowPlaybackAdmission::admitted);
    ASSERT_EQ(state->queue().queueItems().size(), 1);
    const QueueItem& item = state->queue().queueItems()[0];
    EXPECT_EQ(item.fullText, QStringLiteral("Hello there. This is a read.")); // trimmed after preparation
    EXPECT_EQ(item.originalSourceText, QStringLiteral("  Hello there. This is a read.  ")); // as captured
    EXPECT_EQ(item.backendID, kokoro);
    EXPECT_EQ(item.voiceID, QStringLiteral("af_sarah"));
    EXPECT_EQ(item.detail, QStringLiteral("Added from selected text capture."));
    EXPECT_EQ(item.title, QStringLiteral("Hello there. This is a read."));
    EXPECT_EQ(item.playbackState, PlaybackTimelineState::playing);
    EXPECT_FALSE(item.playbackChunks.isEmpty());
    ASSERT_EQ(state->playlist().playlistItems().size(), 1);
    // The Playlist segment and the queue item share one id, which ties the saved read to the one
    // that plays.
    EXPECT_EQ(state->playlist().playlistItems()[0].segments()[0].id, item.id);
    EXPECT_EQ(played(), QList<QUuid>{item.id});
    // An ordinary start is handed to playback as appending; Play Now in the chooser test further
    // down is not.
    EXPECT_EQ(playedAppending(), QList<bool>{true});
    EXPECT_TRUE(notices->notices.isEmpty());
    EXPECT_EQ(chooser->presented, 0);
}

// 173 words at 170 a minute take about 61 s, and at speed 2.0 half of that, 30.5 s, which is shown
// as 31.
TEST_F(ReadStartTest, TheSegmentEstimateIsCorrectedForTheKokoroSpeed)
{
    QStringList words;
    for (int i = 0; i < 173; ++i) // 61 seconds at 170 words a minute
        words.append(QStringLiteral("word"));
    // Set before the read, since the estimate is worked out when the read is admitted.
    state->services().speechSpeeds->setKokoroSpeed(2.0);
    ASSERT_EQ(read(words.join(QLatin1Char(' '))), ReadNowPlaybackAdmission::admitted);
    const QueueItem& item = state->queue().queueItems()[0];
    EXPECT_EQ(item.estimatedDurationSeconds, 31);
    EXPECT_EQ(item.durationEstimate, QStringLiteral("31 sec"));
}

// Only one read can wait for an answer. Each newcomer takes over the question, and the read it
// displaces is added to the Playlist rather than dropped.
TEST_F(ReadStartTest, ThreeReadsDuringPlaybackAskOneAtATimeAndAddTheEarlierOnes)
{
    playSomething();
    EXPECT_EQ(read(QStringLiteral("First waiting read.")), ReadNowPlaybackAdmission::pendingUserDecision);
    // A reference, so the checks below see the group as each further read leaves it.
    auto& conflicts = state->conflicts();
    EXPECT_EQ(state->status().interactionStatus(), QStringLiteral("Choose what to do with this read."));
    EXPECT_EQ(chooser->presented, 1);

    EXPECT_EQ(read(QStringLiteral("Second waiting read.")), ReadNowPlaybackAdmission::pendingUserDecision);
    ASSERT_TRUE(conflicts.pendingPlaybackConflictRequest());
    EXPECT_EQ(conflicts.pendingPlaybackConflictRequest()->previewText(),
              QStringLiteral("Second waiting read."));
    // The displaced first read is listed here, by which the chooser can tell the user what was
    // added unasked.
    ASSERT_EQ(conflicts.automaticallyAddedPlaybackConflictReads().size(), 1);
    EXPECT_EQ(conflicts.automaticallyAddedPlaybackConflictReads()[0].text,
              QStringLiteral("First waiting read."));
    EXPECT_TRUE(conflicts.deferredPlaybackConflictRequests().isEmpty());

    EXPECT_EQ(read(QStringLiteral("Third waiting read.")), ReadNowPlaybackAdmission::pendingUserDecision);
    EXPECT_EQ(conflicts.pendingPlaybackConflictRequest()->previewText(),
              QStringLiteral("Third waiting read."));
    EXPECT_EQ(conflicts.automaticallyAddedPlaybackConflictReads().size(), 2);
    // The playing read and the two added ones; the added ones wait behind it.
    ASSERT_EQ(state->queue().queueItems().size(), 3);
    // Adding the displaced reads must not start them: the only read handed to playback is the one
    // that was playing from the start.
    EXPECT_EQ(played().size(), 1);

    readStart->discardPendingConflictRead();
    EXPECT_EQ(state->status().interactionStatus(), QStringLiteral("New read discarded."));
    EXPECT_FALSE(conflicts.pendingPlaybackConflictRequest());
    // The list belongs to the question and is emptied together with it.
    EXPECT_TRUE(conflicts.automaticallyAddedPlaybackConflictReads().isEmpty());
    EXPECT_EQ(chooser->dismissed, 1);
    readStart->discardPendingConflictRead(); // nothing pending: nothing happens
    EXPECT_EQ(chooser->dismissed, 1);
}

// Runs one waiting read through a Play Now that is refused, then one that succeeds after the user
// has changed the voice.
TEST_F(ReadStartTest, ChooserChoices)
{
    playSomething();
    ASSERT_EQ(read(QStringLiteral("Waits for the choice.")), ReadNowPlaybackAdmission::pendingUserDecision);

    // Play Now that cannot be admitted keeps asking about the same read.
    state->engines().setReadyBackendIDs({});
    // Refused because no engine is ready. The question stays open and the playing read stays in
    // the queue, so the user loses neither.
    runVoid(readStart->playPendingConflictReadNow());
    EXPECT_TRUE(state->conflicts().pendingPlaybackConflictRequest());
    EXPECT_EQ(state->status().playbackStatus(), QStringLiteral("Install Kokoro before starting playback."));
    EXPECT_EQ(state->queue().queueItems().size(), 1);
    // The failed try must clear its start time, as a triggered action that stays behind counts as
    // a read in flight.
    EXPECT_FALSE(state->readTiming().pendingReadActionStartedAt());

    // The voice of the moment of the choice is the one that reads.
    state->engines().setReadyBackendIDs({kokoro});
    state->services().voiceSelection->selectBackend(state->voices().selectedBackendID(),
                                                    QStringLiteral("af_bella"));
    runVoid(readStart->playPendingConflictReadNow());
    EXPECT_FALSE(state->conflicts().pendingPlaybackConflictRequest());
    // One stop for two tries: the refused one never got as far as stopping the read that played.
    EXPECT_EQ(coordinator->stops, 1);
    // The stop took the read that played off the timeline; the chosen read is all it holds.
    ASSERT_EQ(state->queue().queueItems().size(), 1);
    EXPECT_EQ(state->queue().queueItems()[0].voiceID, QStringLiteral("af_bella"));
    EXPECT_EQ(played().size(), 2);
    // Not appending, since this read replaces what was playing instead of following it.
    EXPECT_EQ(playedAppending().back(), false);
    // The chooser closes once, with the choice that succeeded; the refused one left it open.
    EXPECT_EQ(chooser->dismissed, 1);

    runVoid(readStart->addPendingConflictReadToPlaylist()); // nothing pending
    EXPECT_EQ(state->queue().queueItems().size(), 1);
}

TEST_F(ReadStartTest, WithoutAChooserANewReadQueuesBehindTheOneThatPlays)
{
    playSomething();
    // Without a chooser there is nobody to ask, so the read is admitted at once and takes its
    // place behind the playing one.
    chooser->available = false;
    // Switched on after the first read started, so the single record expected below belongs to the
    // second.
    state->diagnostics().setDeveloperPlaybackFlightRecorderEnabled(true);
    EXPECT_EQ(read(QStringLiteral("Queued behind.")), ReadNowPlaybackAdmission::admitted);
    ASSERT_EQ(state->queue().queueItems().size(), 2);
    EXPECT_EQ(state->queue().queueItems()[1].playbackState, PlaybackTimelineState::upNext);
    EXPECT_EQ(played().size(), 1); // not interrupted
    ASSERT_EQ(recordedAdmissions().size(), 1);
    EXPECT_EQ(recordedAdmissions()[0].kind, QStringLiteral("request_admitted"));
    EXPECT_EQ(recordedAdmissions()[0].admission, FlightRecorderAdmission::queued);
}

// A gate can withdraw a read that is no longer wanted, both when nothing plays and when the
// chooser would be asked. Its second function must run only for a read that goes through.
TEST_F(ReadStartTest, GatesCanWithdrawTheRead)
{
    int committed = 0;
    ReadAdmissionGate refusing{[] { return false; }, [&] { ++committed; }};
    EXPECT_EQ(read(QStringLiteral("Superseded."), ReadActionOrigin::currentWindow, ContentSource::webArticle,
                   refusing),
              ReadNowPlaybackAdmission::rejected);
    playSomething();
    EXPECT_EQ(read(QStringLiteral("Superseded."), ReadActionOrigin::currentWindow, ContentSource::webArticle,
                   refusing),
              ReadNowPlaybackAdmission::rejected);
    // The gate is asked before the chooser, so the user is not bothered with a read that was
    // withdrawn.
    EXPECT_EQ(chooser->presented, 0);
    EXPECT_EQ(committed, 0);
    // The one item is the read that plays; neither withdrawn read was saved.
    EXPECT_EQ(state->playlist().playlistItems().size(), 1);

    ReadAdmissionGate accepting{[] { return true; }, [&] { ++committed; }};
    EXPECT_EQ(read(QStringLiteral("Wanted."), ReadActionOrigin::currentWindow, ContentSource::webArticle,
                   accepting),
              ReadNowPlaybackAdmission::pendingUserDecision);
    // The commit comes as soon as the read waits for the user's decision, not only once it is
    // admitted.
    EXPECT_EQ(committed, 1);
}

// Follows the settlement callback over all the ways a read can go. It must be called once, and
// only when the fate of the read is certain, because its source may be kept until then.
TEST_F(ReadStartTest, AReadIsSettledOnceItEntersThePlaylistOrIsDiscarded)
{
    QList<std::pair<QString, ReadSettlement::Outcome>> settled;
    // The name is captured by value because the callback outlives this call; the list is captured
    // by reference and has to outlive every gate.
    const auto gateFor = [&](const QString& name) {
        return ReadAdmissionGate{[] { return true; }, [] {},
                                 ReadSettlement([&settled, name](ReadSettlement::Outcome o) {
                                     settled.append({name, o});
                                 })};
    };
    using O = ReadSettlement::Outcome;
    refuseSaves(true);
    EXPECT_EQ(read(QStringLiteral("Refused."), ReadActionOrigin::currentWindow, ContentSource::browserArticle,
                   gateFor("refused")),
              ReadNowPlaybackAdmission::rejected);
    EXPECT_TRUE(settled.isEmpty()) << "a read the Playlist refused keeps its source";
    refuseSaves(false);
    EXPECT_EQ(read(QStringLiteral("Admitted."), ReadActionOrigin::currentWindow,
                   ContentSource::browserArticle, gateFor("admitted")),
              ReadNowPlaybackAdmission::admitted);
    EXPECT_EQ(settled, (QList<std::pair<QString, O>>{{"admitted", O::enteredPlaylist}}));
    // Set by hand so that the reads below find audio playing and go to the chooser.
    state->playback().setIsPlayingAudio(true);

    // Through the chooser: nothing while it waits; then what the user chose, or the automatic add.
    for (const char* name : {"first", "second", "third"})
        EXPECT_EQ(read(QString::fromLatin1(name) + u'.', ReadActionOrigin::currentWindow,
                       ContentSource::browserArticle, gateFor(QString::fromLatin1(name))),
                  ReadNowPlaybackAdmission::pendingUserDecision);
    // The admitted read makes one, and the two displaced ones make three. The third still waits
    // and is not settled.
    EXPECT_EQ(settled.size(), 3) << "the first two were added to the Playlist as later reads came";
    EXPECT_EQ(settled[1], std::pair(QStringLiteral("first"), O::enteredPlaylist));
    EXPECT_EQ(settled[2], std::pair(QStringLiteral("second"), O::enteredPlaylist));
    readStart->discardPendingConflictRead();
    EXPECT_EQ(settled.back(), std::pair(QStringLiteral("third"), O::discarded));

    EXPECT_EQ(read(QStringLiteral("Chosen."), ReadActionOrigin::currentWindow, ContentSource::browserArticle,
                   gateFor("chosen")),
              ReadNowPlaybackAdmission::pendingUserDecision);
    runVoid(readStart->addPendingConflictReadToPlaylist());
    EXPECT_EQ(settled.back(), std::pair(QStringLiteral("chosen"), O::enteredPlaylist));
    // Admitted, first, second, third and chosen, each once; the refused read never appears.
    EXPECT_EQ(settled.size(), 5);
}

// The article goes to the draft reader only after the Playlist has saved it, so a failed save must
// not replace the draft.
TEST_F(ReadStartTest, AnAdmittedWebArticleOpensInTheDraftReader)
{
    auto& draft = state->draftReader();
    // Saving is the step that fails here; engine, voice and text are all in order.
    refuseSaves(true);
    EXPECT_EQ(read(QStringLiteral("Refused body."), ReadActionOrigin::menuBar, ContentSource::webArticle,
                   std::nullopt, QStringLiteral("Titled")),
              ReadNowPlaybackAdmission::rejected);
    EXPECT_EQ(draft.draftText(), QString()); // untouched by a refused read
    // The menu bar origin is what brings the notice in which the failure is explained.
    ASSERT_EQ(notices->notices.size(), 1);
    EXPECT_TRUE(notices->notices[0].message.startsWith(
        QStringLiteral("Could not save this read to the Playlist, so playback was not started")))
        << notices->notices[0].message.toStdString();

    refuseSaves(false);
    ASSERT_EQ(
        read(QStringLiteral("Article body."), ReadActionOrigin::currentWindow, ContentSource::webArticle),
        ReadNowPlaybackAdmission::admitted);
    EXPECT_EQ(draft.draftText(), QStringLiteral("Article body."));
    // No title was passed this time, so the kind of source serves as the title.
    EXPECT_EQ(draft.draftReaderTitleDraft(), QStringLiteral("Web Article"));
    EXPECT_EQ(draft.draftReaderSource(), DraftReaderSource::imported);
    EXPECT_EQ(draft.draftReaderStatus(),
              QStringLiteral("Loaded Web Article as an unsaved web article read."));
}

// A warm-up under way of the selected engine and voice; a cancel forgets them.
class RunningWarmUp final : public IdleEngineWarmUp {
public:
    TaskHandle<> task;
    std::optional<QString> backendID, voiceID;
    int cancels = 0;
    TaskHandle<> warmUpTask() const override { return task; }
    // An empty optional equals no string, so after a cancel this is false for any engine and
    // voice.
    bool warms(const QString& backend, const QString& voice) const override
    {
        return backendID == backend && voiceID == voice;
    }
    // Drops the handle and the names along with the cancel, so a caller that wants to wait for the
    // end must take the handle first.
    void cancelWarmUp() override
    {
        ++cancels;
        task.cancel();
        task = {};
        backendID.reset();
        voiceID.reset();
    }
    void scheduleWarmIdleWorker() override { ++schedules; }
    int schedules = 0;
};

// The warm-up would take 60 s, and the clock is never advanced here: the read can only be admitted
// if the warm-up is cancelled.
TEST_F(ReadStartTest, AWarmUpOfTheIdleEngineIsCancelledAndAwaitedBeforeTheRead)
{
    RunningWarmUp work;
    state->setIdleEngineWarmUp(&work);
    bool warmUpEnded = false;
    // The flag comes in as a parameter because a coroutine copies its parameters into its frame,
    // while the captures of a lambda stay in the lambda object.
    auto warmUp = [](bool* ended) -> Task<void> {
        try {
            co_await sleepFor(60);
        } catch (...) {
            *ended = true;
            // Passed on so that the task still ends as cancelled and not as completed.
            throw;
        }
    };
    work.task = spawn(executor, warmUp(&warmUpEnded));
    work.backendID = kokoro;
    work.voiceID = QStringLiteral("af_sarah");
    // Lets the warm-up reach its sleep inside the try block. A cancel before that could end it
    // without setting the flag.
    executor.runUntilIdle();
    EXPECT_EQ(read(QStringLiteral("Starts after the warm-up.")), ReadNowPlaybackAdmission::admitted);
    EXPECT_TRUE(warmUpEnded);
    EXPECT_EQ(work.cancels, 1);
    // The text shown while waiting for the warm-up must be gone once the read is admitted.
    EXPECT_NE(state->status().playbackStatus().left(10), QStringLiteral("Finishing "));
    // The state holds a plain pointer to a local object, so it is cleared before that object goes.
    state->setIdleEngineWarmUp(nullptr);
}

// A voice worker reset under way, as the reset after a voice chosen while nothing played keeps it.
class RunningWorkerReset final : public VoiceWorkerResetting {
public:
    TaskHandle<> task;
    TaskHandle<> resetTask() const override { return task; }
    void cancelReset() override {}
    void dropReset() override {}
};

// Unlike the warm-up, a reset is not cancelled but waited for, up to its end after 5 s.
TEST_F(ReadStartTest, AVoiceWorkerResetUnderWayIsAwaitedBeforeTheRead)
{
    RunningWorkerReset reset;
    workerReset = &reset;
    // The core is built again so that it takes up the pointer set just above.
    build();
    // The lambda is gone at the end of this statement; the coroutine can go on because it captures
    // nothing.
    reset.task = spawn(executor, []() -> Task<void> { co_await sleepFor(5); }());
    std::optional<ReadNowPlaybackAdmission> admission;
    auto reading =
        spawn(executor, store(readStart->startReadNow(QStringLiteral("Starts after the reset."),
                                                      ContentSource::clipboard, std::nullopt, std::nullopt,
                                                      std::nullopt, ReadActionOrigin::currentWindow),
                              &admission));
    // Runs whatever can run without moving the clock, which leaves the reset asleep and the read
    // waiting for it.
    executor.runUntilIdle();
    EXPECT_FALSE(admission);
    EXPECT_TRUE(played().isEmpty());
    // Ends the sleep of the reset, and the waiting read then runs to its end within the same call.
    executor.advance(5);
    EXPECT_TRUE(reading.isDone());
    EXPECT_EQ(admission, std::optional(ReadNowPlaybackAdmission::admitted));
    // The core holds the reset, which goes with this case: the core goes first.
    workerReset = nullptr;
    build();
}

// Two disturbances while something is queued: the chosen voice vanishes, and the playing read is
// being stopped. In both the new read must be taken and the queued ones kept.
TEST_F(ReadStartTest, BadInputKeepsWhatIsQueued)
{
    playSomething();
    ASSERT_EQ(read(QStringLiteral("Waits.")), ReadNowPlaybackAdmission::pendingUserDecision);
    // The voice disappears while the read waits: the engine's fallback voice reads it, and says so.
    state->services().voiceSelection->selectBackend(state->voices().selectedBackendID(),
                                                    QStringLiteral("af_removed"));
    // af_removed is not among the engine's voices, so the queued item must carry another one and
    // the status must tell the user.
    runVoid(readStart->addPendingConflictReadToPlaylist());
    EXPECT_TRUE(state->status().interactionStatus().startsWith(QStringLiteral("Selected voice set to ")));
    ASSERT_EQ(state->queue().queueItems().size(), 2);
    EXPECT_NE(state->queue().queueItems()[1].voiceID, QStringLiteral("af_removed"));
    EXPECT_EQ(state->queue().queueItems()[0].playbackState, PlaybackTimelineState::playing); // nothing lost

    // A read while the playing one is being stopped waits for the stop, the queue untouched meanwhile,
    // and is taken once it has ended.
    state->services().voiceSelection->selectBackend(state->voices().selectedBackendID(),
                                                    QStringLiteral("af_sarah"));
    // With no chooser the next read cannot turn into a question, so the pending stop is all it
    // waits for.
    chooser->available = false;
    state->playback().setIsExplicitPlaybackStopPending(true);
    std::optional<ReadNowPlaybackAdmission> during;
    auto waiting =
        spawn(executor, store(readStart->startReadNow(QStringLiteral("During the stop."),
                                                      ContentSource::clipboard, std::nullopt, std::nullopt,
                                                      std::nullopt, ReadActionOrigin::globalShortcut),
                              &during));
    executor.runUntilIdle();
    // The read is held back and not refused, and nothing has been queued for it so far.
    EXPECT_FALSE(waiting.isDone());
    EXPECT_EQ(state->queue().queueItems().size(), 2);
    // Clearing the flag is enough to wake the waiting read; nobody asks for it again.
    state->playback().setIsExplicitPlaybackStopPending(false);
    executor.runUntilIdle();
    ASSERT_TRUE(waiting.isDone());
    EXPECT_EQ(during, ReadNowPlaybackAdmission::admitted);
    EXPECT_EQ(state->queue().queueItems().size(), 3);
    // A shortcut read gives a notice when it is refused, so an empty list shows that waiting does
    // not count as refusal.
    EXPECT_TRUE(notices->notices.empty());
}

TEST_F(ReadStartTest, AFiveMegabyteReadIsAdmittedWhole)
{
    QString text;
    const QString sentence = QStringLiteral("This sentence repeats to make a very long read. ");
    // QString holds two bytes a character, so 5 MB are 2,621,440 characters. The sentence has 48,
    // and the loop ends after 54,614 copies with 2,621,472.
    text.reserve(5 * 1024 * 1024 / 2);
    while (text.size() * 2 < 5 * 1024 * 1024)
        text += sentence;
    ASSERT_EQ(read(text), ReadNowPlaybackAdmission::admitted);
    const QueueItem& item = state->queue().queueItems()[0];
    // The whole text is kept apart from the blank at the end of the last copy.
    EXPECT_EQ(item.fullText, text.trimmed());
    EXPECT_GT(item.playbackChunks.size(), 1000);
    // The title is cut to at most 240 characters, with the three dots counted in.
    EXPECT_LE(item.title.size(), 240);
    EXPECT_TRUE(item.title.endsWith(QStringLiteral("...")));
}

// The stores' lane held by a job of the test's until it lets it go: a read's text waits there to be
// prepared, as a text of millions of characters does.
class HeldLaneTest : public ReadStartTest {
protected:
    void SetUp() override
    {
        // Set before the base set-up, so that the fixture is built on this lane. It is held only
        // after the set-up has ended.
        storeLane = held.lane();
        ReadStartTest::SetUp();
        held.hold(executor);
    }
    // Also covers a test that stopped early on a failed ASSERT. After one that let the lane go
    // itself, the release runs a second time.
    void TearDown() override { release(); }
    void release() { held.release(); }
    // Serves the loop until the task has ended.
    bool finish(const TaskHandle<>& task)
    {
        // Waits for the task itself and not for an idle loop: the text is prepared on the lane, so
        // the loop can be idle while that work is still going on.
        return executor.runUntil([&] { return task.isDone(); });
    }

    vz::testing::HeldLane held;
};

// Read start is destroyed while its coroutine waits for the lane. The coroutine must notice this
// when it resumes and touch neither the Playlist nor playback.
TEST_F(HeldLaneTest, AReadStartThatGoesWhileItsTextIsPreparedSavesAndPlaysNothing)
{
    std::optional<ReadNowPlaybackAdmission> admission;
    auto reading =
        spawn(executor, store(readStart->startReadNow(QStringLiteral("Prepared off the loop."),
                                                      ContentSource::clipboard, std::nullopt, std::nullopt,
                                                      std::nullopt, ReadActionOrigin::menuBar),
                              &admission));
    executor.runUntilIdle();
    ASSERT_FALSE(reading.isDone()) << "the text waits on the lane";
    // Both go before the lane is released, so the prepared text comes back to a read start that no
    // longer exists.
    readStart.reset();
    core.reset(); // the pipeline and read start go with the core
    release();
    // The task must still end by itself; a waiting caller would otherwise hang.
    ASSERT_TRUE(finish(reading));
    // The admission is stored only when the start returns one, so an empty optional means it never
    // got that far.
    EXPECT_FALSE(admission) << "the read's start was cancelled";
    EXPECT_TRUE(coordinator->enqueued.isEmpty());
    EXPECT_TRUE(state->playlist().playlistItems().isEmpty());
}

// Both reads are requested before either text is ready, so their order cannot come from which one
// is saved first; it has to be kept from the requests.
TEST_F(HeldLaneTest, ASecondReadWhileTheFirstIsPreparedComesAfterIt)
{
    std::optional<ReadNowPlaybackAdmission> first, second;
    auto one = spawn(executor, store(readStart->startReadNow(
                                         QStringLiteral("The first read."), ContentSource::clipboard,
                                         std::nullopt, std::nullopt, std::nullopt, ReadActionOrigin::menuBar),
                                     &first));
    // Brings the first read to the lane before the second is spawned, which fixes the order of the
    // requests.
    executor.runUntilIdle();
    auto two = spawn(executor, store(readStart->startReadNow(
                                         QStringLiteral("The second read."), ContentSource::clipboard,
                                         std::nullopt, std::nullopt, std::nullopt, ReadActionOrigin::menuBar),
                                     &second));
    executor.runUntilIdle();
    // If either had ended before the release, the two would not have overlapped and the test would
    // prove nothing.
    ASSERT_FALSE(one.isDone());
    ASSERT_FALSE(two.isDone());
    release();
    ASSERT_TRUE(finish(one));
    ASSERT_TRUE(finish(two));
    // Neither is lost, and the second joins the timeline after the first, as two reads made in turn do.
    EXPECT_EQ(first, ReadNowPlaybackAdmission::admitted);
    EXPECT_EQ(second, ReadNowPlaybackAdmission::admitted);
    const auto& items = state->queue().queueItems();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].fullText, QStringLiteral("The first read."));
    EXPECT_EQ(items[1].fullText, QStringLiteral("The second read."));
    // Playback gets both in the order of the queue.
    EXPECT_EQ(played(), (QList<QUuid>{items[0].id, items[1].id}));
    ASSERT_EQ(state->playlist().playlistItems().size(), 2);
    // The Playlist keeps the same order, its first item holding the first read.
    EXPECT_EQ(state->playlist().playlistItems()[0].segments()[0].id, items[0].id);
}

} // namespace
} // namespace vz::test
