// The background re-preparation of a paused read: the rewrite it leaves behind, the replay audio it plans,
// the way it ends when the user pressed play meanwhile, and what it leaves when it is interrupted at
// either of its two awaits.

#include "Vevozozu/app-state/groups/History.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/ReplayCache.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/voices/paused-change/tests/PausedChangeFixture.h"

namespace vz::test {
namespace {

// Follows one voice change from the pick to the closing texts. The save is answered once, and
// everything after it is checked in its final state: the record, the paused read, the items up
// next, the caches and measurements, the runtime calls and the seek.
TEST_F(PausedChangeTest, CompletedChangeRewritesTheReadAndTheUpNextItemsAndSeeksBackPaused)
{
    // Asks for a fixture that has a voice worker reset, which is dereferenced below to watch its
    // generation.
    rebuild(WorkerReset::made);
    // Pauses the read on a word starting at 4 in chunk 1. Both numbers must come back in the seek
    // at the end.
    state().playerProgress().setPlaybackTextHighlight(
        PlaybackTextHighlight{paused.id, 1, PlaybackTextHighlightKind::word({4, 6})});
    // The epoch and the generation are read before the pick, since the checks below compare
    // against them.
    const auto epochBefore = state().services().ttsService->interactiveRuntimeEpochClock()->currentEpoch();
    const VoiceWorkerReset& reset = *workerReset;
    const qint64 generation = reset.generation();
    pickAdam();
    host->answerSave(0.25);
    settle();

    // History: the record in the store and in memory names the new voice and lost its measured duration.
    ASSERT_EQ(host->savedRecords.size(), 1);
    const HistoryEntry& record = host->savedRecords[0];
    EXPECT_EQ(record.id, *paused.historySourceID);
    EXPECT_EQ(record.voiceID, QStringLiteral("am_adam"));
    EXPECT_EQ(record.voiceName, QStringLiteral("Adam"));
    EXPECT_EQ(record.backendName, QStringLiteral("Kokoro"));
    EXPECT_EQ(record.synthesisSnapshot,
              playlistSynthesisSnapshot(state(), kokoro, QStringLiteral("am_adam"), text));
    EXPECT_FALSE(record.actualDurationSeconds);
    EXPECT_EQ(state().history().historyEntries()[0], record);
    // The save was answered with 0.25 seconds, which History keeps as 250 milliseconds.
    EXPECT_EQ(state().history().latestHistoryCommitLatencyMilliseconds(), 250.0);

    // The read: new voice, fresh chunks, resumed where it was paused.
    const QueueItem read = item(paused.id);
    EXPECT_EQ(read.voiceID, QStringLiteral("am_adam"));
    EXPECT_EQ(read.modelName, QStringLiteral("Kokoro"));
    EXPECT_EQ(read.detail, QStringLiteral("Added from clipboard reading."));
    EXPECT_EQ(read.playbackState, PlaybackTimelineState::playing);
    EXPECT_EQ(read.preparationState, QueueItemPreparationState::idle);
    EXPECT_TRUE(read.playbackSettingsLocked);
    // The chunks are new, yet the read stays on chunk 1, where it was paused.
    EXPECT_EQ(read.activeChunkIndex, std::optional<qint64>(1));
    // Retained audio was spoken by the old voice. A URL left on a chunk could bring that voice
    // back in the middle of the new one.
    EXPECT_TRUE(std::ranges::none_of(read.playbackChunks,
                                     [](const auto& c) { return c.retainedAudioURL.has_value(); }));
    EXPECT_EQ(read.title, paused.title);
    EXPECT_EQ(read.historySourceID, paused.historySourceID);

    // Up next: own voice, fresh chunks, unlocked; the played read is left alone.
    for (const QueueItem& before : {nextOne, nextTwo}) {
        const QueueItem after = item(before.id);
        EXPECT_EQ(after.voiceID, QStringLiteral("af_sarah"));
        EXPECT_EQ(after.preparationState, QueueItemPreparationState::idle);
        EXPECT_FALSE(after.playbackSettingsLocked);
        EXPECT_FALSE(after.activeChunkIndex);
        EXPECT_TRUE(std::ranges::none_of(after.playbackChunks,
                                         [](const auto& c) { return c.retainedAudioURL.has_value(); }));
        // The items up next are marked as invalidated, while the paused read, checked below, is
        // not: it already has its new voice.
        EXPECT_TRUE(queueTimeline().resolution().isVoiceInvalidated(before.id));
    }
    EXPECT_EQ(item(played.id), played);
    EXPECT_FALSE(queueTimeline().resolution().isVoiceInvalidated(paused.id));
    ASSERT_EQ(cache->removed.size(), 1);
    // One removal covers the three rewritten items. The paused read goes by its History source ID
    // and the two items up next by their own IDs, so mixing up the two kinds would leave old audio
    // behind.
    EXPECT_EQ(cache->removed[0], (QSet<QUuid>{*paused.historySourceID, nextOne.id, nextTwo.id}));
    EXPECT_FALSE(state().timeline().hasPlaybackAttempts());
    for (const QUuid& id : {paused.id, nextOne.id, nextTwo.id})
        EXPECT_FALSE(queueTimeline().history().measuredPlaybackDuration(id));
    // The played read keeps its measured 4.0 seconds, so the measurements are dropped for the
    // rewritten items and not for the whole timeline.
    EXPECT_EQ(queueTimeline().history().measuredPlaybackDuration(played.id), std::optional(4.0));

    // The old read was stopped under a new epoch, outdating any voice worker reset; the new one starts
    // paused.
    EXPECT_GT(state().services().ttsService->interactiveRuntimeEpochClock()->currentEpoch(), epochBefore);
    // Exactly one step: the reset is outdated once for the whole change.
    EXPECT_EQ(reset.generation(), generation + 1);
    // The order matters. Synthesis is resumed when the pick is accepted, the old read is
    // interrupted after the save, and the pause comes last so that the new read does not start
    // speaking.
    EXPECT_EQ(coordinator->calls, (QStringList{QStringLiteral("resumeSynthesis"), QStringLiteral("interrupt"),
                                               QStringLiteral("pause")}));
    EXPECT_GE(lookahead->cancels, 1);
    ASSERT_EQ(clock.restarts.size(), 1);
    EXPECT_EQ(clock.restarts.at(0), paused.id);
    ASSERT_EQ(seeks().size(), 1);
    EXPECT_EQ(seeks()[0].first.itemID, paused.id);
    EXPECT_EQ(seeks()[0].first.originalChunkIndex, 1);
    EXPECT_EQ(seeks()[0].first.sourceUTF16Index, std::optional<qint64>(4)); // the paused word
    // The second value says whether the seek preserves the pause. It is true here because play was
    // not pressed.
    EXPECT_TRUE(seeks()[0].second);
    EXPECT_EQ(status(), QStringLiteral("Selected Adam with Kokoro."));
    EXPECT_EQ(playbackStatus(),
              QStringLiteral("Playback remains paused while the current chunk prepares with Adam."));
    EXPECT_FALSE(inProgress());
    EXPECT_FALSE(change->pausedVoiceSwitchTask().isValid());
    // Both voices belong to Kokoro, so there is no old engine whose workers would need a reset.
    EXPECT_TRUE(host->resets.isEmpty());
}

// The change looks at the pause flag when it finishes, not when it was requested. Play pressed in
// between therefore turns the final pause into a resume, and the seek no longer preserves the
// pause.
TEST_F(PausedChangeTest, PlayPressedDuringTheChangeResumesFromTheCarriedOverLocation)
{
    pickAdam();
    state().playback().setIsPlaybackPaused(false);
    // A marker text. While playing, the closing step must leave the playback status alone, so the
    // marker has to survive, though the interaction status is still updated.
    state().status().setPlaybackStatus(QStringLiteral("events own this"));
    host->answerSave(0.01);
    settle();
    EXPECT_EQ(coordinator->calls.last(), QStringLiteral("resume"));
    ASSERT_EQ(seeks().size(), 1);
    EXPECT_FALSE(seeks()[0].second);
    EXPECT_EQ(playbackStatus(), QStringLiteral("events own this"));
    EXPECT_EQ(status(), QStringLiteral("Selected Adam with Kokoro."));
}

// Removing old audio and planning new replay audio can each fail without stopping the change.
// Their results show up in the closing text and in the write targets, and the read is carried over
// in every case.
TEST_F(PausedChangeTest, ReplayAudioPlanningAndItsFailuresDecideTheClosingText)
{
    struct Case {
        const char* name;
        bool persists;
        bool removeFails;
        bool prepareFails;
        QString status;
        bool planned;
    };
    const QString done = QStringLiteral("Selected Adam with Kokoro.");
    // The texts have a precedence. A failed removal alone replaces the normal closing text. When
    // planning fails too, the normal text returns with the planning failure added, and the removal
    // failure is not mentioned.
    const std::vector<Case> cases{
        {"not kept", false, false, false, done, false},
        {"kept", true, false, false, done, true},
        {"removal fails", false, true, false,
         QStringLiteral("Some old prepared voice audio could not be removed yet: folder is busy"), false},
        {"removal and planning fail", true, true, true,
         done + QStringLiteral(" This reading's audio won't be saved for replay: disk is full"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rebuild();
        // The failures are set before the pick, so they are in place when the answered save lets
        // the removal and the planning run.
        keepReplayAudio(c.persists);
        cache->removeFails = c.removeFails;
        cache->prepareFails = c.prepareFails;
        pickAdam();
        host->answerSave(0.01);
        settle();
        EXPECT_EQ(status(), c.status);
        const auto& cacheItems = cacheCoordinator().items();
        // The own entry, the write targets and the access to the History entry go together: a plan
        // that failed must leave none of them, or later writes would go to an entry that was not
        // prepared.
        EXPECT_EQ(cacheItems.writesUnderOwnEntry(paused.id), c.planned);
        EXPECT_EQ(cacheItems.hasWriteTargets(paused.id), c.planned);
        EXPECT_EQ(cache->accessed.contains(*paused.historySourceID), c.planned);
        // Maintenance is scheduled where replay audio is not kept, whether or not the removal
        // worked.
        EXPECT_EQ(cacheCoordinator().isMaintenanceScheduled(), !c.persists);
        // A scan under way misses the removed audio.
        EXPECT_EQ(cacheCoordinator().maintenanceScanGeneration(), 1u);
        // The targets must match the new chunks one for one, not the chunks of the old voice.
        if (const auto* targets = cacheItems.writeTargets(paused.id); c.planned && targets)
            EXPECT_EQ(targets->size(), item(paused.id).playbackChunks.size());
        // A cache failure must not cost the user the position: the read still seeks once.
        EXPECT_EQ(seeks().size(), 1);
    }
}

TEST_F(PausedChangeTest, ReadWithoutHistoryRecordIsStillRewrittenAndCarriedOver)
{
    // Without a record there is nothing to save, so the task passes the first await and runs to
    // its end without an answer from the host. The commit latency stays empty for the same reason.
    state().history().setHistoryEntries({});
    pickAdam();
    settle();
    EXPECT_TRUE(host->savedRecords.isEmpty());
    EXPECT_FALSE(state().history().latestHistoryCommitLatencyMilliseconds());
    EXPECT_EQ(item(paused.id).voiceID, QStringLiteral("am_adam"));
    ASSERT_EQ(seeks().size(), 1);
    EXPECT_EQ(seeks()[0].first.itemID, paused.id);
    EXPECT_EQ(status(), QStringLiteral("Selected Adam with Kokoro."));
}

// The item is in the queue when the pick is accepted and gone when the save returns, so the task
// must look it up again after the await instead of relying on what it found before.
TEST_F(PausedChangeTest, ItemThatVanishedDuringTheSaveEndsTheChangePaused)
{
    pickAdam();
    state().queue().setQueueItems({played, nextOne});
    // Play is pressed as well, so the paused state checked below has to be set by the change and
    // is not just left over.
    state().playback().setIsPlaybackPaused(false);
    host->answerSave(0.01);
    settle();
    EXPECT_EQ(status(), PausedReadConfigurationChange::vanishedItemMessage);
    EXPECT_EQ(playbackStatus(),
              QStringLiteral("Playback remains paused because the voice or engine change could not finish."));
    EXPECT_TRUE(state().playback().isPlaybackPaused());
    EXPECT_FALSE(state().playback().isPlayingAudio());
    EXPECT_FALSE(inProgress());
    EXPECT_FALSE(clock.cancels.isEmpty());
    EXPECT_TRUE(seeks().isEmpty());
    // The save succeeded, so the selection is not rolled back. It stays on Adam even though there
    // is no read left to rewrite.
    EXPECT_EQ(state().voices().selectedVoiceID(), QStringLiteral("am_adam"));
}

// A change of engine resets the old engine's workers: the second await.
TEST_F(PausedChangeTest, InterruptedAtEitherAwaitTheChangeGivesUpQuietly)
{
    enum class Await { historySave, workerReset };
    enum class Interruption { cancelled, movedOn };
    struct Case {
        const char* name;
        Await await;
        Interruption interruption;
    };
    const std::vector<Case> cases{
        {"stopped during the save", Await::historySave, Interruption::cancelled},
        {"moved on during the save", Await::historySave, Interruption::movedOn},
        {"stopped during the reset", Await::workerReset, Interruption::cancelled},
        {"moved on during the reset", Await::workerReset, Interruption::movedOn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rebuild();
        // The paused read was made by another engine, so the pick of a Kokoro voice changes the engine.
        const QString oldEngine(EngineIdentifier::pocketTTS);
        // Index 1 is the paused read. Its engine is changed before the queue is copied below, so
        // the comparison includes the old engine.
        state().queue().queueItemsField().change(
            [&](QList<QueueItem>& items) { items[1].backendID = oldEngine; });
        const auto queue = state().queue().queueItems();
        pickAdam();
        // Makes sure that the task really waits at the first await; otherwise the interruptions
        // would test nothing.
        ASSERT_TRUE(host->pendingSave);
        // A cancel goes to the task itself, while moving on just changes the current item and has
        // to be noticed by the task once its await returns.
        const auto interrupt = [&] {
            if (c.interruption == Interruption::cancelled)
                change->pausedVoiceSwitchTask().cancel();
            else
                state().timeline().setCurrentPlaybackItemID(nextOne.id);
        };
        // The preparing text of the pick. A quiet end leaves it in place, with neither a success
        // nor a failure written over it.
        const auto statusBefore = status();

        if (c.await == Await::historySave) {
            interrupt();
            // A task that was moved on from still waits for its save and needs the answer to go
            // on. A cancelled one has to end without it.
            if (host->pendingSave && c.interruption == Interruption::movedOn)
                host->answerSave(0.01);
            settle();
            // The store holds the earlier record again and the timeline was never touched.
            const auto stored = state().services().historyStore;
            // The store is looked up by the earlier record's ID, so a record saved with the new
            // voice must have been replaced by the old one again.
            EXPECT_EQ(static_cast<InMemoryHistoryEntryStore&>(*stored).entries().value(earlierRecord.id),
                      earlierRecord);
            EXPECT_EQ(state().queue().queueItems(), queue);
            EXPECT_FALSE(coordinator->calls.contains(QStringLiteral("interrupt")));
            EXPECT_TRUE(host->resets.isEmpty());
        } else {
            host->answerSave(0.01);
            settle();
            // The answered save has taken the task to the second await: one reset, for the engine
            // the read came from and not for Kokoro.
            ASSERT_EQ(host->resets.size(), 1);
            EXPECT_EQ(host->resets[0].first, oldEngine);
            // The reset carries the epoch that is current after the old read was stopped; an epoch
            // taken before that would already be outdated.
            EXPECT_EQ(host->resets[0].second,
                      state().services().ttsService->interactiveRuntimeEpochClock()->currentEpoch());
            interrupt();
            // A cancel may have ended the wait already, so the reset is answered just when it is
            // still pending.
            if (host->pendingReset)
                host->answerReset();
            settle();
            EXPECT_EQ(item(paused.id).backendID, kokoro); // rewritten before the reset
            EXPECT_FALSE(clock.cancels.isEmpty());
        }
        EXPECT_TRUE(seeks().isEmpty());
        EXPECT_EQ(status(), statusBefore);
        EXPECT_FALSE(inProgress());
        EXPECT_FALSE(change->pausedVoiceSwitchTask().isValid());
        EXPECT_EQ(state().voices().selectedVoiceID(),
                  QStringLiteral("am_adam")); // the selection stays switched
    }
}

// The change is destroyed while its task waits for the save, which stays unanswered.
TEST_F(PausedChangeTest, TheOwnerGoingAwayEndsTheTaskWithoutTouchingTheState)
{
    pickAdam();
    change.reset();
    // Gives the abandoned task its chance to run. If it went on without its owner, the flag would
    // be cleared or a seek recorded.
    settle();
    EXPECT_TRUE(inProgress()); // the player's stop clears it; nothing runs on a destroyed owner
    EXPECT_TRUE(seeks().isEmpty());
}

} // namespace
} // namespace vz::test
