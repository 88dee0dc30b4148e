// A read paused in the middle of a sentence, switched to another voice and resumed, through the real
// timeline, coordinator, speech service and a kestrine process with the default payload, rendered on a
// clocked headless output.

#include "Vevozozu/app-state/groups/History.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/queue-timeline/tests/CoordinatorDecorators.h"
#include "Vevozozu/queue-timeline/tests/TimelineOverKestrine.h"
#include "Vevozozu/voices/paused-change/tests/PausedChangeOverKestrine.h"

#include <gtest/gtest.h>

namespace vz::test {
namespace {

// Passed to every runUntil below, so that all waits of the test share one pace.
constexpr double renderSpeed = 4.0;

// Keeps every plan it passes on to the rig's coordinator.
class PlanRecordingCoordinator final : public ForwardingCoordinator {
public:
    using ForwardingCoordinator::ForwardingCoordinator;
    // In the order of the enqueues, so an index taken at some moment parts the plans before it
    // from those after it.
    QList<ReadNowPlaybackPlan> plans;

    void enqueue(ReadNowPlaybackPlan plan, bool appendsToQueue, ReadNowPlaybackEventHandler onEvent) override
    {
        // The copy has to be taken first, because the next line moves the plan away.
        plans.append(plan);
        ForwardingCoordinator::enqueue(std::move(plan), appendsToQueue, std::move(onEvent));
    }
};

// Whether a sample from index `from` on is other than exactly zero. An index past the end is cut
// back to the size: 10 with 4 samples leaves an empty range and gives false.
bool anySound(const std::vector<float>& samples, std::size_t from)
{
    return std::any_of(samples.begin() + qsizetype(std::min(from, samples.size())), samples.end(),
                       [](float v) { return v != 0.0f; });
}

// Goes through four stages: play until the second chunk sounds, pause on a word, change the voice
// while paused, then resume to the end. Plans recorded after the change are compared with the
// requests the speech service really played.
TEST(PausedVoiceChangeEndToEnd, ThePausedReadGoesOnFromThePausedWordInTheNewVoiceOnly)
{
    std::shared_ptr<PlanRecordingCoordinator> recorder;
    // The rig calls this with its own coordinator and uses the wrapper it gets back; the test
    // keeps a second reference to read the plans.
    TimelineOverKestrine over(
        [&](std::shared_ptr<ReadNowPlaybackCoordinator> inner) {
            recorder = std::make_shared<PlanRecordingCoordinator>(std::move(inner));
            return recorder;
        },
        true, {{"af_sarah", "Sarah", "en-US"}, {"am_michael", "Michael", "en-US", "male"}});
    auto& rig = over.rig;
    AppState& state = *over.state;
    QueueTimeline& timeline = over.timeline();
    const auto change = pausedChangeOverKestrine(over);

    const QueueItem read = kokoroRead(
        QStringLiteral("Paused"),
        QStringLiteral(
            "The opening sentence is read first. The second sentence carries on for a good while after "
            "the first one, so that the reader can stop somewhere in its middle. The last sentence closes "
            "the read."));
    // The test pauses in chunk 1, counted from zero, so a text that fell into a single chunk would
    // make the rest meaningless.
    ASSERT_GE(read.playbackChunks.size(), 2);
    timeline.insertQueueItem(read, 0);
    HistoryEntry entry;
    // The record shares the read's id, which ties it to the read for the voice and status checks
    // further down.
    entry.id = read.id;
    entry.fullText = read.fullText.load().value();
    entry.backendID = read.backendID;
    entry.voiceID = read.voiceID;
    entry.estimatedDurationSeconds = read.estimatedDurationSeconds;
    state.history().setHistoryEntries({entry});

    // Paused while the second chunk sounds, on a word in the middle of the chunk the timeline reads (the
    // player highlights it).
    timeline.playQueueItem(read, true, std::nullopt);
    ASSERT_TRUE(rig.runUntil([&] { return over.soundsInChunk(1); }, 60, renderSpeed))
        << state.status().playbackStatus().toStdString();
    rig.coordinator->pause(0);
    // The test sets the state's flag itself beside the coordinator's pause, and clears it the same
    // way after the resume.
    state.playback().setIsPlaybackPaused(true);
    // The condition never holds, so only the limit ends this wait; it gives the pause time to take
    // effect.
    rig.runUntil([] { return false; }, 0.3, renderSpeed);
    const QueueItem pausedItem = state.queue().queueItemsByID().value(read.id);
    const qint64 chunk = timeline.positions().currentPlaybackChunkIndex(pausedItem);
    const QString chunkText = pausedItem.playbackChunks[chunk].text;
    // The start of the first word after the middle. In "one two three", 13 characters long, the
    // search from 6 finds the space at 7 and the word starts at 8. Without a space there, -1 + 1
    // gives 0, the chunk's start.
    const qint64 wordOffset = chunkText.indexOf(QLatin1Char(' '), chunkText.size() / 2) + 1;
    state.playerProgress().setPlaybackTextHighlight(
        PlaybackTextHighlight{read.id, chunk, PlaybackTextHighlightKind::word({wordOffset, 3})});

    // The index of the first plan enqueued after the change: with one plan so far it is 1, and
    // plans[1] belongs to the new voice.
    const qsizetype plansBefore = recorder->plans.size();
    BackendVoiceOption michael;
    for (const auto& option : state.voices().voiceOptions(QString(EngineIdentifier::tindrel)))
        if (option.id == QStringLiteral("am_michael"))
            michael = option;
    change->changePausedReadConfiguration(michael);
    ASSERT_TRUE(
        rig.runUntil([&] { return !state.playback().isPausedVoiceSwitchInProgress(); }, 30, renderSpeed));
    EXPECT_EQ(state.status().interactionStatus(), QStringLiteral("Selected Michael with Kokoro."));
    EXPECT_EQ(state.history().historyEntries()[0].voiceID, QStringLiteral("am_michael"));

    // Still paused: nothing sounds, neither the old voice's rest nor the new one.
    rig.runUntil([&] { return recorder->plans.size() > plansBefore; }, 30, renderSpeed);
    rig.runUntil([] { return false; }, 1.0, renderSpeed);
    // Marks the end of what was rendered before the resume, so that the later check for sound
    // looks only at new samples.
    const std::size_t resumedAt = rig.output->renderedSamples().size();
    EXPECT_FALSE(anySound(rig.output->renderedSamples(), resumedAt));
    EXPECT_TRUE(state.playback().isPlaybackPaused());

    ASSERT_GT(recorder->plans.size(), plansBefore);
    const ReadNowPlaybackPlan& resumed = recorder->plans[plansBefore];
    EXPECT_EQ(resumed.request.voiceID, QStringLiteral("am_michael"));
    // The new session starts in the chunk where the read stopped, and the next check pins it to
    // the highlighted word within that chunk.
    EXPECT_EQ(resumed.displayChunkOffset, chunk);
    EXPECT_EQ(resumed.initialChunkSourceUTF16Index, std::optional<qint64>(wordOffset));

    // From the resume on, the speech service plays only what the sessions after the change asked for.
    rig.coordinator->resume();
    state.playback().setIsPlaybackPaused(false);
    QSet<QUuid> playedRequests;
    ASSERT_TRUE(rig.runUntil(
        [&] {
            // Sampled each time the condition is checked, because the snapshot tells only what
            // plays at that moment. The set folds repeated ids into one.
            if (const auto snapshot = rig.service->streamingPlaybackTimelineSnapshot();
                snapshot && snapshot->playbackRequestID)
                playedRequests.insert(*snapshot->playbackRequestID);
            // The read leaves the queue when it has finished, which ends the wait.
            return state.queue().queueItems().isEmpty();
        },
        60, renderSpeed))
        << state.status().playbackStatus().toStdString();
    EXPECT_TRUE(anySound(rig.output->renderedSamples(), resumedAt));
    QSet<QUuid> newRequests;
    for (qsizetype i = plansBefore; i < recorder->plans.size(); ++i) {
        EXPECT_EQ(recorder->plans[i].request.voiceID, QStringLiteral("am_michael")) << i;
        newRequests.insert(recorder->plans[i].request.id);
    }
    // An empty set is contained in every set, so without this check the next one would pass even
    // if no request had been seen.
    EXPECT_FALSE(playedRequests.isEmpty());
    // A subset test: played {b} within new {b, c} passes, while {a, b} fails because a was asked
    // for before the change.
    EXPECT_TRUE(newRequests.contains(playedRequests)) << "audio of a session from before the change played";
    EXPECT_EQ(state.history().historyEntries()[0].status, HistoryEntryStatus::completed);
}

} // namespace
} // namespace vz::test
