// The request of a paused read's change: its refusals, what an accepted change switches at once, the word
// it resumes from, and the rollback after a failed History save.

#include "Vevozozu/app-state/groups/History.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/speech-service/EngineSpeedSettings.h"
#include "Vevozozu/voices/paused-change/tests/PausedChangeFixture.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"

namespace vz::test {
namespace {

// Each case brings the fixture into one state that must refuse the pick, then compares the
// selection, stored preferences, queue, History and coordinator with what they were. The same
// checks run for every case, so a refusal that comes after a partial switch would show here.
TEST_F(PausedChangeTest, RefusalsLeaveTheReadTheSelectionAndTheTimelineAsTheyWere)
{
    struct Case {
        const char* name;
        std::function<void(PausedChangeTest&)> arrange;
        QString voiceID;
        QString status;
    };
    const QString missing = PausedReadConfigurationChange::missingItemRefusal;
    const std::vector<Case> cases{
        {"no current item",
         [](PausedChangeTest& t) { t.state().timeline().setCurrentPlaybackItemID(std::nullopt); },
         QStringLiteral("am_adam"), missing},
        {"current item left the timeline",
         [](PausedChangeTest& t) { t.state().timeline().setCurrentPlaybackItemID(QUuid::createUuid()); },
         QStringLiteral("am_adam"), missing},
        {"playing", [](PausedChangeTest& t) { t.state().playback().setIsPlaybackPaused(false); },
         QStringLiteral("am_adam"), VoiceSelection::playingRefusal},
        {"a change is prepared",
         [](PausedChangeTest& t) { t.state().playback().setIsPausedVoiceSwitchInProgress(true); },
         QStringLiteral("am_adam"), VoiceSelection::switchInProgressRefusal},
        {"voice not offered", [](PausedChangeTest&) {}, QStringLiteral("zz_gone"),
         QStringLiteral("Gone is currently unavailable.")},
        {"no text to chunk",
         [](PausedChangeTest& t) {
             // The item stays current and stays in the queue with blank text, so this case passes
             // the missing-item check and is refused at chunking instead.
             t.state().queue().queueItemsField().change([&](QList<QueueItem>& items) {
                 for (QueueItem& item : items)
                     if (item.id == t.paused.id)
                         item.fullText = QStringLiteral("   ");
             });
         },
         QStringLiteral("am_adam"), QStringLiteral("Could not create replacement chunks for Kokoro.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps one case's arrangement, such as a cleared current
        // item, from deciding the next one.
        rebuild();
        c.arrange(*this);
        // Taken after the arrangement, so the blanked text counts as the state to be preserved.
        const auto queue = state().queue().queueItems();
        // The unknown voice is built by hand with the name Gone, which the expected refusal text
        // repeats. The other cases take the fixture's own option for their voice ID.
        BackendVoiceOption option{c.voiceID, kokoro, QStringLiteral("Gone")};
        if (c.voiceID != QStringLiteral("zz_gone"))
            option = voice(c.voiceID);
        change->changePausedReadConfiguration(option);
        settle();
        EXPECT_EQ(status(), c.status);
        EXPECT_EQ(state().services().speechSpeeds->kokoroSpeed(), 1.0);
        EXPECT_EQ(state().voices().selectedVoiceID(), QStringLiteral("af_sarah"));
        // No value at all is expected. Finding af_sarah here would mean that the refusal had
        // written the preference, even though the selection looked unchanged.
        EXPECT_FALSE(defaults->value(QStringLiteral("selectedVoiceID.") + kokoro).has_value());
        EXPECT_FALSE(change->pausedVoiceSwitchTask().isValid());
        EXPECT_EQ(state().queue().queueItems(), queue);
        EXPECT_TRUE(host->savedRecords.isEmpty());
        EXPECT_TRUE(coordinator->calls.isEmpty());
        // That case raised the flag itself to imitate a change under way, and a refusal must not
        // clear a flag it did not raise. In the other cases the flag has to be down.
        if (c.status != VoiceSelection::switchInProgressRefusal)
            EXPECT_FALSE(inProgress());
    }
}

// An accepted pick works in two stages. The selection and its preferences switch at once, while
// the queue item keeps the old voice until the History save is answered. This test stops between
// the two and leaves the save pending.
TEST_F(PausedChangeTest, AcceptedPickSwitchesAndSavesTheSelectionAndKeepsTheRuntimeResident)
{
    pickAdam();
    EXPECT_EQ(status(), QStringLiteral("Preparing Adam with Kokoro for the current location."));
    EXPECT_TRUE(inProgress());
    EXPECT_TRUE(change->pausedVoiceSwitchTask().isValid());
    EXPECT_EQ(state().voices().selectedVoiceID(), QStringLiteral("am_adam"));
    EXPECT_EQ(defaults->stringValue(QStringLiteral("selectedBackendID")), kokoro);
    EXPECT_EQ(defaults->stringValue(QStringLiteral("selectedVoiceID.") + kokoro), QStringLiteral("am_adam"));
    // An interrupt would appear in this list as well. Its absence shows that the old read is not
    // stopped while the save can still fail.
    EXPECT_EQ(coordinator->calls, QStringList{QStringLiteral("resumeSynthesis")});
    // The task waits for the History save before anything of the old read changes.
    ASSERT_EQ(host->savedRecords.size(), 1);
    // Index 1 is the paused read. It still names Sarah although the selection already names Adam,
    // which is what lets a failed save be undone without repairing the queue.
    EXPECT_EQ(state().queue().queueItems()[1].voiceID, QStringLiteral("af_sarah"));

    // A second pick while this one is prepared is refused and changes nothing.
    change->changePausedReadConfiguration(voice(QStringLiteral("bf_emma")));
    settle();
    EXPECT_EQ(status(), VoiceSelection::switchInProgressRefusal);
    EXPECT_EQ(state().voices().selectedVoiceID(), QStringLiteral("am_adam"));
    // Still the first pick's record: the refused one did not reach the store.
    EXPECT_EQ(host->savedRecords.size(), 1);
}

// Setting the speed is the whole request here; the change hears of it through the settings and
// prepares the paused read again with the voice it had. The speed takes the voice's place in the
// texts, both while preparing and at the end.
TEST_F(PausedChangeTest, SpeedChangeKeepsTheVoiceSpeaksOfTheSpeedAndSnapshotsTheNewSpeed)
{
    // The change follows the speed settings: nobody asks it.
    state().services().speechSpeeds->setKokoroSpeed(1.25);
    settle();
    EXPECT_TRUE(inProgress());
    EXPECT_EQ(state().voices().selectedVoiceID(), QStringLiteral("af_sarah"));
    EXPECT_EQ(status(), QStringLiteral("Preparing 1.25x Kokoro speech for the current location."));
    ASSERT_EQ(host->savedRecords.size(), 1);
    ASSERT_TRUE(host->savedRecords[0].synthesisSnapshot);
    // Computed from the state as it is now, with 1.25 in force. A record whose snapshot was taken
    // at the old speed of 1.0 would differ from it.
    const PlaylistSynthesisSnapshot before =
        playlistSynthesisSnapshot(state(), kokoro, QStringLiteral("af_sarah"), text);
    EXPECT_EQ(*host->savedRecords[0].synthesisSnapshot, before); // taken after the speed was stored

    // The save succeeds here, which releases the task to finish the change.
    host->answerSave(0.01);
    settle();
    EXPECT_TRUE(host->resets.isEmpty()); // same engine and voice: no worker reset
    EXPECT_EQ(status(), QStringLiteral("Kokoro speed set to 1.25x."));
    EXPECT_EQ(playbackStatus(),
              QStringLiteral("Playback remains paused while the current chunk prepares at 1.25x."));
}

// Two outcomes are told apart. With a paused read that cannot be changed, the new speed is taken
// back from 1.5 to 1.0 and a refusal is shown. With playback running or no current item, the speed
// stays at 1.5 and no text appears, because there is no paused read to prepare again.
TEST_F(PausedChangeTest, ASpeedTheChecksRefuseIsPutBackAndASpeedWithNothingPausedIsForFutureReads)
{
    struct Case {
        const char* name;
        std::function<void(PausedChangeTest&)> arrange;
        QString status; // empty: the change stays out of it
        double speed;   // the Kokoro speed afterwards
    };
    const std::vector<Case> cases{
        {"a change is prepared",
         [](PausedChangeTest& t) { t.state().playback().setIsPausedVoiceSwitchInProgress(true); },
         VoiceSelection::switchInProgressRefusal, 1.0},
        {"no text to chunk",
         [](PausedChangeTest& t) {
             t.state().queue().queueItemsField().change([&](QList<QueueItem>& items) {
                 for (QueueItem& item : items)
                     if (item.id == t.paused.id)
                         item.fullText = QStringLiteral("   ");
             });
         },
         QStringLiteral("Could not create replacement chunks for Kokoro."), 1.0},
        {"playing", [](PausedChangeTest& t) { t.state().playback().setIsPlaybackPaused(false); }, QString(),
         1.5},
        {"no current item",
         [](PausedChangeTest& t) { t.state().timeline().setCurrentPlaybackItemID(std::nullopt); }, QString(),
         1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rebuild();
        c.arrange(*this);
        // Cleared after the arrangement, so an expected empty status proves that the change wrote
        // nothing, and a refusal cannot be a text left from earlier.
        state().status().setInteractionStatus(QString());
        const auto queue = state().queue().queueItems();
        state().services().speechSpeeds->setKokoroSpeed(1.5);
        settle();
        EXPECT_EQ(status(), c.status);
        // The speed lives in three places: the speed service, the speech state and the stored
        // preference. A speed put back in just one of them would leave the next read or the next
        // launch with another speed than the one shown.
        EXPECT_EQ(state().services().speechSpeeds->kokoroSpeed(), c.speed);
        EXPECT_EQ(state().speech().kokoroSpeechSettings().speedMultiplier(), c.speed);
        // The preference must hold a value even after a refusal: 1.0 is written back over 1.5, and
        // an absent value would not compare equal.
        EXPECT_EQ(defaults->doubleValue(TindrelSpeechSettings::preferenceKey), c.speed);
        EXPECT_FALSE(change->pausedVoiceSwitchTask().isValid());
        EXPECT_EQ(state().queue().queueItems(), queue);
        EXPECT_TRUE(host->savedRecords.isEmpty());
    }
}

// The offset decides where the rewritten read resumes, so a highlight that belongs to another item
// or chunk must give nothing rather than a position in the wrong text. A chunk or silence
// highlight names no word and gives nothing either.
TEST_F(PausedChangeTest, OnlyAWordHighlightOnTheChunkBeingReadGivesTheWordOffset)
{
    // The expected offset is the first number of this range, so the matching case gives 7.
    const UTF16TextRange word{7, 8};
    struct Case {
        const char* name;
        std::optional<PlaybackTextHighlight> highlight;
        std::optional<qint64> offset;
    };
    const std::vector<Case> cases{
        {"word on the chunk", PlaybackTextHighlight{paused.id, 1, PlaybackTextHighlightKind::word(word)}, 7},
        {"chunk highlight", PlaybackTextHighlight{paused.id, 1, PlaybackTextHighlightKind::chunk()},
         std::nullopt},
        {"silence", PlaybackTextHighlight{paused.id, 1, PlaybackTextHighlightKind::silence()}, std::nullopt},
        {"another chunk", PlaybackTextHighlight{paused.id, 0, PlaybackTextHighlightKind::word(word)},
         std::nullopt},
        {"another item", PlaybackTextHighlight{nextOne.id, 1, PlaybackTextHighlightKind::word(word)},
         std::nullopt},
        {"none", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is not rebuilt between these cases: setting the highlight replaces the one
        // before, and the last case clears it.
        state().playerProgress().setPlaybackTextHighlight(c.highlight);
        // The question stays the same, the paused item's chunk 1, and the highlight alone varies.
        // Chunk 0 of the same item and chunk 1 of the next item each miss on one half of the
        // match.
        EXPECT_EQ(change->highlightedWordSourceOffset(paused.id, 1), c.offset);
    }
}

// The change has already switched the selection or the speed when the save fails, so both must
// return to their old values in the state and in the preferences. The read itself needs no repair,
// as the rewrite waits for the save. Pressing play meanwhile does not survive the failure: the
// read ends paused again.
TEST_F(PausedChangeTest, FailedHistorySaveRollsEverythingBackAndKeepsTheReadPaused)
{
    struct Case {
        const char* name;
        bool speedChange;
        bool pressesPlay;
    };
    for (const Case c : {Case{"voice pick", false, false}, Case{"voice pick, play pressed", false, true},
                         Case{"speed change", true, false}}) {
        SCOPED_TRACE(c.name);
        rebuild();
        const auto queue = state().queue().queueItems();
        // Read before the request, since the speed case overwrites it with 1.5 and the rollback
        // has to find its way back to this value.
        const double speed = state().speech().kokoroSpeechSettings().speedMultiplier();
        if (c.speedChange)
            state().services().speechSpeeds->setKokoroSpeed(1.5);
        else
            change->changePausedReadConfiguration(voice(QStringLiteral("am_adam")));
        settle();
        // Play is pressed while the save is still pending, so the rollback meets a read that no
        // longer counts as paused.
        if (c.pressesPlay)
            state().playback().setIsPlaybackPaused(false);
        // The store's own message, disk I/O error, reappears at the end of the expected status.
        host->answerSave(fail(HistoryEntryStoreError{HistoryEntryStoreError::Kind::stepFailed,
                                                     QStringLiteral("disk I/O error")}));
        settle();

        EXPECT_EQ(status(),
                  QStringLiteral("Could not save the new Playlist synthesis settings: disk I/O error"));
        EXPECT_EQ(playbackStatus(), QStringLiteral("Playback remains paused with Sarah."));
        EXPECT_EQ(state().voices().selectedBackendID(), kokoro);
        EXPECT_EQ(state().voices().selectedVoiceID(), QStringLiteral("af_sarah"));
        EXPECT_EQ(defaults->stringValue(QStringLiteral("selectedVoiceID.") + kokoro),
                  QStringLiteral("af_sarah"));
        EXPECT_EQ(state().speech().kokoroSpeechSettings().speedMultiplier(), speed);
        // A voice pick does not touch the speed, so the preference may be absent there. An absent
        // one counts as 1.0, the speed the fixture starts with.
        EXPECT_EQ(defaults->doubleValue(TindrelSpeechSettings::preferenceKey).value_or(1.0), speed);
        EXPECT_TRUE(state().playback().isPlaybackPaused());
        // A book pause is expected exactly when play was pressed. In the other two cases the read
        // was paused throughout and there is nothing to pause again.
        EXPECT_EQ(!bookPauses->isEmpty(), c.pressesPlay);
        EXPECT_FALSE(playerRefreshes->isEmpty());
        EXPECT_FALSE(inProgress());
        EXPECT_FALSE(change->pausedVoiceSwitchTask().isValid());
        // Nothing of the old read was touched.
        EXPECT_EQ(state().queue().queueItems(), queue);
        // The accepted request may have resumed synthesis, but the interrupt that stops the old
        // read belongs after a successful save.
        EXPECT_FALSE(coordinator->calls.contains(QStringLiteral("interrupt")));
        EXPECT_TRUE(seeks().isEmpty());
        // The record in memory must be the earlier one too, or History would name a voice the read
        // was not given.
        EXPECT_EQ(state().history().historyEntries()[0], earlierRecord);
    }
}

// A voice picked in the picker while the read is paused is a choice on the selection, which the change
// follows: accepted, it switches the read and a failed save puts Sarah back; refused, the selection is put
// back at once.
TEST_F(PausedChangeTest, APickerChoiceIsFollowedAndPutBackWhenRefusedOrRolledBack)
{
    // The picker changes the selection directly and the change is not called here. The checks
    // after settling show that it noticed the choice by itself.
    EXPECT_TRUE(VoiceSelection::selectUnifiedPickerVoice(state(), voice(QStringLiteral("am_adam"))));
    settle();
    EXPECT_EQ(status(), QStringLiteral("Preparing Adam with Kokoro for the current location."));
    EXPECT_TRUE(inProgress());
    EXPECT_EQ(state().voices().selectedVoiceID(), QStringLiteral("am_adam"));
    // From here on the picker's choice shares the rollback of a direct request, including the
    // preference.
    host->answerSave(fail(
        HistoryEntryStoreError{HistoryEntryStoreError::Kind::stepFailed, QStringLiteral("disk I/O error")}));
    settle();
    EXPECT_EQ(playbackStatus(), QStringLiteral("Playback remains paused with Sarah."));
    EXPECT_EQ(state().voices().selectedVoiceID(), QStringLiteral("af_sarah"));
    EXPECT_EQ(defaults->stringValue(QStringLiteral("selectedVoiceID.") + kokoro), QStringLiteral("af_sarah"));

    rebuild();
    state().queue().queueItemsField().change([&](QList<QueueItem>& items) {
        for (QueueItem& item : items)
            if (item.id == paused.id)
                item.fullText = QStringLiteral("   ");
    });
    // The picker still reports success, as it answers for the selection alone. The refusal for the
    // blank text comes from the change, which then has to undo a choice already made.
    EXPECT_TRUE(VoiceSelection::selectUnifiedPickerVoice(state(), voice(QStringLiteral("am_adam"))));
    settle();
    EXPECT_EQ(status(), QStringLiteral("Could not create replacement chunks for Kokoro."));
    EXPECT_FALSE(inProgress());
    EXPECT_FALSE(change->pausedVoiceSwitchTask().isValid());
    EXPECT_EQ(state().voices().selectedVoiceID(), QStringLiteral("af_sarah"));
    // Sarah is stored explicitly, whereas a refused direct request leaves this key without a
    // value: here the choice came before the refusal, so it has to be written back.
    EXPECT_EQ(defaults->stringValue(QStringLiteral("selectedVoiceID.") + kokoro), QStringLiteral("af_sarah"));
    EXPECT_TRUE(host->savedRecords.isEmpty());
}

} // namespace
} // namespace vz::test
