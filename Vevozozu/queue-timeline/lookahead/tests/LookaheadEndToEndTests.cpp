// The lookahead over the real speech service, the Kokoro adapter and a kestrine process with the default
// payload: while one item plays, the next item's chunks become WAVE files with their measured duration,
// sample rate and word timing, as chunks synthesised during playback are.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/BackgroundPreparation.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/playback-coordinator/tests/EndToEndRig.h"
#include "Vevozozu/queue-timeline/lookahead/QueueLookahead.h"
#include "Vevozozu/queue-timeline/lookahead/tests/support/StateQueueLookaheadHost.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace vz;
using namespace vz::testing;

namespace {

// Three sentences, long enough for the chunk policy to split them into at least two chunks; the
// size check further down stops the test if it does not.
const QString passage = QStringLiteral(
    "The lighthouse keeper climbed the stairs every evening at dusk. He trimmed the wick and polished the "
    "great lens until it shone. Ships far out at sea watched for the beam.");

TEST(LookaheadEndToEnd, TheNextItemIsPreparedThroughTheSpeechServiceWhileTheCurrentOnePlays)
{
    EndToEndRig rig;
    AppState state(AppStateEnvironment::inMemory(*rig.loop));
    // Handed to the lookahead as its output folder, so a file found under it came from this run.
    const QString generated = rig.dir.filePath(QStringLiteral("generated"));
    auto host = std::make_shared<StateQueueLookaheadHost>(state);
    auto lookahead = makeQueueLookahead(state.services(), state, host->cache(), host->timeline(), rig.service,
                                        host, StateQueueLookaheadHost::restoreNothing, generated);

    // The playing item has its one chunk ready, with a 2 s duration and an audio URL, which leaves
    // synthesis to the item after it. The test never writes current.wav; the URL alone stands for
    // prepared audio.
    QueueItem current;
    current.id = QUuid::createUuid();
    current.backendID = QString(EngineIdentifier::tindrel);
    current.voiceID = QStringLiteral("af_sarah");
    current.playbackState = PlaybackTimelineState::playing;
    current.playbackChunks = {{0, QStringLiteral("Already prepared."), 2.0, 2.0,
                               QUrl::fromLocalFile(rig.dir.filePath(QStringLiteral("current.wav"))), 24000,
                               std::nullopt}};
    // The copy carries over engine and voice, so the identity, the state and the chunks have to be
    // replaced. Without the clear, the next item would start with the current item's finished
    // chunk.
    QueueItem next = current;
    next.id = QUuid::createUuid();
    next.playbackState = PlaybackTimelineState::upNext;
    next.playbackChunks.clear();
    // Each chunk gets its index, its text and a 3 s estimate. The four empty fields, among them
    // duration, audio URL, sample rate and word timing, are what the run has to fill.
    for (const auto& chunk : ReadNowPlaybackPolicy().chunks(passage, next.backendID))
        next.playbackChunks.append(
            {chunk.index, chunk.text, 3.0, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    ASSERT_GE(next.playbackChunks.size(), 2);
    // The queue and the current item are in place before the lookahead is allowed after that item,
    // the same order the fixture's playing() keeps.
    state.queue().setQueueItems({current, next});
    state.timeline().setCurrentPlaybackItemID(current.id);
    lookahead->allowQueueLookaheadAfter(current.id);

    lookahead->scheduleQueueLookaheadIfNeeded(current.id);
    // A valid task handle means a run is under way. The wait below ends when the state drops that
    // handle, so a run that never started would otherwise pass straight through it.
    ASSERT_TRUE(state.backgroundPreparation().queueLookaheadTask().isValid());
    ASSERT_TRUE(
        rig.runUntil([&] { return !state.backgroundPreparation().queueLookaheadTask().isValid(); }, 180));

    const QueueItem& prepared = state.queue().queueItems().at(1);
    EXPECT_EQ(prepared.preparationState, QueueItemPreparationState::preparedAhead);
    for (const auto& chunk : prepared.playbackChunks) {
        SCOPED_TRACE(chunk.id);
        ASSERT_TRUE(chunk.retainedAudioURL);
        const QString path = chunk.retainedAudioURL->toLocalFile();
        // The added slash ties the match to the folder itself; a sibling such as generated2 would
        // not pass.
        EXPECT_TRUE(path.startsWith(generated + QLatin1Char('/')));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.read(4), QByteArray("RIFF"));
        EXPECT_EQ(chunk.retainedSampleRate, 24000.0);
        ASSERT_TRUE(chunk.actualDurationSeconds);
        // The length of real speech is not fixed, so the check only asks for more than 0.1 s of
        // measured audio.
        EXPECT_GT(*chunk.actualDurationSeconds, 0.1);
        EXPECT_TRUE(chunk.retainedWordTiming);
    }
    // The run ended because no chunk was left to prepare, so neither an item in work nor a wait
    // for resume may remain.
    EXPECT_FALSE(state.backgroundPreparation().queueLookaheadItemID());
    EXPECT_FALSE(lookahead->isWaitingForResume());
    // The lookahead goes first, while the state, host and rig it works over still exist.
    lookahead.reset();
}

} // namespace
