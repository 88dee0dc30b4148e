// Reads played end to end: coordinator, speech service, Kokoro adapter and a kestrine process with
// the default payload, rendered on a clocked headless output at four times real time.

#include "EndToEndRig.h"

#include "platform/unicode/Unicode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace vz;
using namespace vz::testing;
namespace Events = ReadNowPlaybackEvents;

namespace {

const QString passage = QStringLiteral(
    "The lighthouse keeper climbed the stairs every evening at dusk. He trimmed the wick and polished the "
    "great lens until it shone. Ships far out at sea watched for the beam.");

constexpr double renderSpeed = 4.0;

// The chunk number of a per-chunk event, or 0.
qint64 chunkNumberOf(const ReadNowPlaybackEvent& e)
{
    if (const auto* x = std::get_if<Events::ChunkSynthesizing>(&e))
        return x->index;
    if (const auto* x = std::get_if<Events::ChunkReady>(&e))
        return x->index;
    if (const auto* x = std::get_if<Events::ChunkPlaying>(&e))
        return x->index;
    return 0;
}

// The position of the first event of that kind (with that chunk number unless 0), or -1.
template <class E> long positionOf(const std::vector<ReadNowPlaybackEvent>& events, qint64 chunk = 0)
{
    for (std::size_t i = 0; i < events.size(); ++i)
        if (std::holds_alternative<E>(events[i]) && (chunk == 0 || chunkNumberOf(events[i]) == chunk))
            return long(i);
    return -1;
}

template <class E> std::vector<E> eventsOf(const std::vector<ReadNowPlaybackEvent>& events)
{
    std::vector<E> out;
    for (const auto& e : events)
        if (const auto* x = std::get_if<E>(&e))
            out.push_back(*x);
    return out;
}

// The stream the player must render for these chunks: each holds back its last 10 ms, which the
// next one starts with, crossfaded.
std::vector<float> joinedStream(const std::vector<std::vector<float>>& chunks, std::size_t tailFrames)
{
    std::vector<float> stream;
    std::vector<float> tail;
    for (auto samples : chunks) {
        if (!tail.empty())
            TTSServicePrivate::crossfade(tail, samples);
        const std::size_t keep = samples.size() > tailFrames ? samples.size() - tailFrames : 0;
        stream.insert(stream.end(), samples.begin(), samples.begin() + std::ptrdiff_t(keep));
        tail.assign(samples.begin() + std::ptrdiff_t(keep), samples.end());
    }
    stream.insert(stream.end(), tail.begin(), tail.end());
    return stream;
}

std::ptrdiff_t firstSound(const std::vector<float>& samples)
{
    const auto it = std::find_if(samples.begin(), samples.end(), [](float v) { return v != 0.0f; });
    return it == samples.end() ? -1 : it - samples.begin();
}

struct Read {
    std::vector<ReadNowPlaybackEvent> events;
    bool ended = false;
    ReadNowPlaybackEventHandler handler()
    {
        return [this](const ReadNowPlaybackEvent& e) {
            events.push_back(e);
            ended = ended || std::holds_alternative<Events::SessionCompleted>(e) ||
                    std::holds_alternative<Events::SessionFailed>(e);
        };
    }
};

} // namespace

TEST(PlaybackEndToEnd, ReadPlaysChunkByChunkGapFreeWithWordTimings)
{
    EndToEndRig rig;
    const auto plan = rig.plan(passage);
    const qint64 total = plan.chunks.size();
    ASSERT_GE(total, 3);

    Read read;
    bool audible = false;
    WaiterList<> audibleWaiters;
    // The last chunk starts only once the first sound was heard: playback must not wait for it.
    rig.onFinalChunk = [&](std::optional<QUuid>, qint64 index, QString) -> Task<void> {
        if (index == total - 1 && !audible)
            co_await audibleWaiters.wait();
    };
    const auto record = read.handler();
    rig.coordinator->enqueue(plan, true, [&](const ReadNowPlaybackEvent& e) {
        record(e);
        if (std::holds_alternative<Events::FirstAudibleOutput>(e)) {
            audible = true;
            audibleWaiters.resumeAll();
        }
    });
    ASSERT_TRUE(rig.runUntil([&] { return read.ended; }, 30, renderSpeed)) << "the read did not end";
    const auto& events = read.events;
    ASSERT_TRUE(std::holds_alternative<Events::SessionCompleted>(events.back()));
    EXPECT_TRUE(std::holds_alternative<Events::SessionStarting>(events.front()));
    EXPECT_EQ(positionOf<Events::SessionFailed>(events), -1);
    EXPECT_EQ(positionOf<Events::PlaybackStarved>(events), -1);

    // Each chunk is submitted, ready and then playing, in reading order; the first sound comes
    // after the first chunk was handed over and before the last one was synthesised.
    for (qint64 n = 1; n <= total; ++n) {
        EXPECT_LT(positionOf<Events::ChunkSynthesizing>(events, n),
                  positionOf<Events::ChunkReady>(events, n));
        EXPECT_LT(positionOf<Events::ChunkReady>(events, n), positionOf<Events::ChunkPlaying>(events, n));
        if (n > 1)
            EXPECT_LT(positionOf<Events::ChunkPlaying>(events, n - 1),
                      positionOf<Events::ChunkPlaying>(events, n));
    }
    const long firstAudible = positionOf<Events::FirstAudibleOutput>(events);
    EXPECT_EQ(eventsOf<Events::FirstAudibleOutput>(events).size(), 1u);
    EXPECT_GT(firstAudible, positionOf<Events::ChunkPlaying>(events, 1));
    EXPECT_LT(firstAudible, positionOf<Events::ChunkReady>(events, total));
    // Buffering is reported only before the gate opens; all chunks prepared after the last is ready.
    EXPECT_GT(positionOf<Events::StartupBuffering>(events), positionOf<Events::ChunkReady>(events, 1));
    for (std::size_t i = std::size_t(positionOf<Events::ChunkPlaying>(events, 1)); i < events.size(); ++i)
        EXPECT_FALSE(std::holds_alternative<Events::StartupBuffering>(events[i])) << "event " << i;
    EXPECT_GT(positionOf<Events::AllChunksPrepared>(events), positionOf<Events::ChunkReady>(events, total));
    std::vector<QString> stages;
    for (const auto& d : eventsOf<Events::AdaptiveDiagnosticsUpdated>(events))
        if (stages.empty() || stages.back() != d.snapshot.stage)
            stages.push_back(d.snapshot.stage);
    EXPECT_EQ(stages.front(), "Session starting");
    EXPECT_EQ(stages.back(), "Completed and learned");
    EXPECT_NE(std::find(stages.begin(), stages.end(), "Startup gate opened"), stages.end());

    // Word timings cover every word of each chunk and match its audio.
    const auto ready = eventsOf<Events::ChunkReady>(events);
    const auto playing = eventsOf<Events::ChunkPlaying>(events);
    ASSERT_EQ(playing.size(), std::size_t(total));
    std::vector<std::vector<float>> chunkAudio;
    for (qint64 i = 0; i < total; ++i) {
        const QString& text = plan.chunks[i].text;
        ASSERT_TRUE(playing[i].wordTiming) << "chunk " << i;
        const auto& timing = *playing[i].wordTiming;
        EXPECT_EQ(timing.sourceUTF16Length(), text.size());
        for (const unicode::Range& word : unicode::wordRanges(text)) {
            bool covered = false;
            for (const WordTimingCue& cue : timing.cues())
                covered |=
                    cue.sourceRange.location <= word.location && word.end() <= cue.sourceRange.upperBound();
            EXPECT_TRUE(covered) << text.mid(word.location, word.length).toStdString();
        }
        chunkAudio.push_back(
            rig.serviceInternals().loadChunkSamples(ready[i].preparedChunk.audioURL.toLocalFile(), 24000));
        EXPECT_EQ(timing.audioFrameCount(), qint64(chunkAudio.back().size()));
    }

    // Gap-free: what the output rendered is exactly the chunks joined, not one sample inserted.
    const auto expected = joinedStream(chunkAudio, 240);
    const auto& rendered = rig.output->renderedSamples();
    ASSERT_GE(firstSound(expected), 0);
    const auto offset = firstSound(rendered) - firstSound(expected);
    ASSERT_GE(offset, 0);
    ASSERT_GE(rendered.size(), std::size_t(offset) + expected.size());
    std::size_t mismatches = 0;
    std::ptrdiff_t firstMismatch = -1;
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (std::abs(rendered[std::size_t(offset) + i] - expected[i]) > 1e-6f && mismatches++ == 0)
            firstMismatch = std::ptrdiff_t(i);
    EXPECT_EQ(mismatches, 0u) << "first at frame " << firstMismatch << " of " << expected.size();

    EXPECT_EQ(rig.internals().activeSession.modelWorkCount, 0);
    EXPECT_FALSE(rig.internals().activeSession.task);
}

TEST(PlaybackEndToEnd, ANewReadReplacesThePlayingOne)
{
    EndToEndRig rig;
    Read first;
    Read second;
    rig.coordinator->enqueue(rig.plan(passage), true, first.handler());
    ASSERT_TRUE(rig.runUntil([&] { return positionOf<Events::FirstAudibleOutput>(first.events) >= 0; }, 30,
                             renderSpeed));
    const auto replacement = rig.plan(QStringLiteral("A different read starts now. It is short."));
    rig.coordinator->enqueue(replacement, false, second.handler());
    ASSERT_TRUE(rig.runUntil([&] { return second.ended; }, 30, renderSpeed));

    // The replaced read stops without completing; the new one hears the interruption, then plays.
    EXPECT_EQ(positionOf<Events::SessionCompleted>(first.events), -1);
    EXPECT_EQ(positionOf<Events::SessionFailed>(first.events), -1);
    ASSERT_FALSE(second.events.empty());
    EXPECT_TRUE(std::holds_alternative<Events::SessionInterrupted>(second.events.front()));
    EXPECT_EQ(positionOf<Events::SessionStarting>(second.events), 1);
    EXPECT_TRUE(std::holds_alternative<Events::SessionCompleted>(second.events.back()));
    EXPECT_EQ(eventsOf<Events::ChunkPlaying>(second.events).size(), std::size_t(replacement.chunks.size()));
    EXPECT_EQ(eventsOf<Events::FirstAudibleOutput>(second.events).size(), 1u);
    EXPECT_EQ(rig.internals().activeSession.modelWorkCount, 0);
}
