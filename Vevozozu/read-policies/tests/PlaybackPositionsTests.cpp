/*
 * Checks the arithmetic that turns a point in a read into another form: elapsed seconds into a
 * chunk, chunk texts into ranges of the full text, and a place in one chunking into a place in
 * another. The later tests ask which saved resume points of History entries hold, and how the
 * entries of a group add up. Small helpers build the inputs, and the tests share no state.
 * Expected offsets and lengths count UTF-16 code units of the searched text.
 */
#include "Vevozozu/read-policies/PlaybackPositions.h"
#include "shared-identity/EngineIdentifiers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace vz::test {
namespace {

using namespace PlaybackPositions;

// Ids follow the list order from 0, since the position tests look chunks up by index.
QList<QueueItemPlaybackChunk> chunks(const QStringList& texts)
{
    QList<QueueItemPlaybackChunk> list;
    for (qsizetype i = 0; i < texts.size(); ++i)
        list.append({i, texts[i], 1.0});
    return list;
}

TEST(PlaybackPositions, ChunkAtElapsedSeconds)
{
    // The fourth value, where given, counts instead of the third: chunk 1 lasts 3 s and not 9, so
    // the chunks start at 0, 2 and 5 s.
    QList<QueueItemPlaybackChunk> list{{0, "a", 2.0}, {1, "b", 9.0, 3.0}, {2, "c", 4.0}};
    // A time on a boundary belongs to the chunk that starts there. Times past the end stay in the
    // last chunk, and negative or NaN times fall into the first.
    const struct {
        double seconds;
        qint64 chunk;
    } cases[] = {{1.9, 0}, {2.0, 1}, {5.0, 2}, {100, 2}, {-1, 0}, {std::nan(""), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(playbackChunkID(c.seconds, list), c.chunk) << c.seconds;
    EXPECT_EQ(playbackChunkID(3, {}), 0);
}

TEST(PlaybackPositions, ChunkMatchingToleratesWhitespace)
{
    const QString full = QStringLiteral("One  two\nthree.   Four five.");
    const auto ranges = chunkTextRanges(chunks({" One two three.\n", "Four\tfive."}), full);
    ASSERT_TRUE(ranges);
    // A range is id, start and length. Chunk 0 covers offsets 0 to 14, its double space and line
    // break included; three spaces follow, and chunk 1 starts at 18. White space at the ends of a
    // chunk's own text does not count.
    EXPECT_EQ(*ranges, (QList<ChunkTextRange>{{0, 0, 15}, {1, 18, 10}}));
    // A blank chunk, or one that does not follow the previous one, has no place.
    EXPECT_FALSE(chunkTextRanges(chunks({"One", "  "}), full));
    EXPECT_FALSE(chunkTextRanges(chunks({"Four five.", "One"}), full));
    EXPECT_TRUE(hasNonWhitespaceText(QStringLiteral(" x ")));
    EXPECT_FALSE(hasNonWhitespaceText(QStringLiteral(" \n\t")));
}

// The chunks are found by the application's one whitespace-tolerant matcher: accents match in either
// form, and every kind of whitespace is whitespace.
TEST(PlaybackPositions, ChunksAreFoundAsTheSharedMatcherFindsThem)
{
    // Lengths are those of the match, not of the chunk: the first chunk has 10 code units, but its
    // match has 11, because the accent is a unit of its own there. In the last case the units do
    // occur at offset 1, but that is the middle of a character.
    const struct {
        const char* name;
        QString chunk;
        QString full;
        std::optional<TextRange> range;
    } cases[] = {
        {"precomposed chunk, decomposed text", QStringLiteral("Caf\u00E9 noir."),
         QStringLiteral("Un Cafe\u0301 noir. Caf\u00E9 noir."), TextRange{3, 11}},
        {"decomposed chunk, precomposed text", QStringLiteral("cafe\u0301 noir"),
         QStringLiteral("Un caf\u00E9\u0085noir."), TextRange{3, 9}},
        {"a line tabulation", QStringLiteral("a b"), QStringLiteral("x a\u000Bb"), TextRange{2, 3}},
        {"a match starts on a character", QStringLiteral("\u0301x"), QStringLiteral("e\u0301x"),
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(whitespaceTolerantRange(c.chunk, c.full, 0, c.full.size()), c.range);
    }
    // Chunk 0 has 5 code units but fills 6 of the text, so the place of chunk 1 cannot come from
    // adding up chunk lengths: 5 and a space would give 6, not 7.
    const auto ranges = chunkTextRanges(chunks({QStringLiteral("Caf\u00E9."), QStringLiteral("Noir.")}),
                                        QStringLiteral("Cafe\u0301. Noir."));
    ASSERT_TRUE(ranges);
    EXPECT_EQ(*ranges, (QList<ChunkTextRange>{{0, 0, 6}, {1, 7, 5}}));
}

TEST(PlaybackPositions, LocationMovesToNewChunking)
{
    QueueItem item;
    item.id = QUuid::createUuid();
    item.fullText = QStringLiteral("Alpha beta gamma. Delta epsilon zeta. Eta theta.");
    item.playbackChunks = chunks({"Alpha beta gamma.", "Delta epsilon zeta.", "Eta theta."});
    // Old chunk 1 starts at offset 18 of the full text, so offset 6 in it is 24. The first new
    // chunk covers 0 to 22, and the second starts at 24.
    const auto regrouped = chunks({"Alpha beta gamma. Delta", "epsilon zeta. Eta theta."});
    const QString kokoro = EngineIdentifier::tindrel;

    // "epsilon" starts at offset 6 of chunk 1 and at offset 0 of the second new chunk.
    EXPECT_EQ(resolvedPlaybackLocation(item, 1, 6, regrouped, kokoro),
              (ReadNowPlaybackLocation{item.id, 1, 0}));
    // Another engine keeps only the chunk that holds the position.
    EXPECT_EQ(resolvedPlaybackLocation(item, 1, 6, regrouped, QStringLiteral("other")),
              (ReadNowPlaybackLocation{item.id, 1, std::nullopt}));
    // "Delta" lies in the first new chunk, at offset 18.
    EXPECT_EQ(resolvedPlaybackLocation(item, 1, 0, regrouped, kokoro),
              (ReadNowPlaybackLocation{item.id, 0, 18}));
    // Fallbacks: an unknown chunk clamps into the new list; a text that no longer matches keeps the index.
    EXPECT_EQ(resolvedPlaybackLocation(item, 9, 0, regrouped, kokoro),
              (ReadNowPlaybackLocation{item.id, 1, {}}));
    EXPECT_EQ(resolvedPlaybackLocation(item, 0, 3, chunks({"Unrelated words."}), kokoro),
              (ReadNowPlaybackLocation{item.id, 0, {}}));
    // With no new chunks there is no index to clamp to, and the answer is chunk 0 without an
    // offset.
    EXPECT_EQ(resolvedPlaybackLocation(item, 2, 3, {}, kokoro), (ReadNowPlaybackLocation{item.id, 0, {}}));
}

// The measured duration (30 s unless given) and the estimate of 28 s differ, so a sum shows which
// of the two went into it.
HistoryEntry interruptedEntry(double elapsed, qint64 chunk, double duration = 30)
{
    HistoryEntry entry;
    entry.id = QUuid::createUuid();
    entry.backendID = EngineIdentifier::tindrel;
    entry.fullText = QStringLiteral("First sentence here. Second sentence there. Third one ends it.");
    entry.status = HistoryEntryStatus::interrupted;
    entry.estimatedDurationSeconds = 28;
    entry.actualDurationSeconds = duration;
    entry.resumeChunkIndex = chunk;
    entry.approximateElapsedSeconds = elapsed;
    return entry;
}

TEST(PlaybackPositions, ResumePointsAreValidatedAgainstTheEntry)
{
    const HistoryEntry valid = interruptedEntry(12, 1);
    // Chunk 1 has to exist here, or the point would fail for its index whatever its time.
    ASSERT_GT(historyEntryChunkCount(valid), 1);
    EXPECT_EQ(validatedResumeElapsedSeconds(valid), 12.0);

    HistoryEntry completed = valid;
    completed.status = HistoryEntryStatus::completed;
    // The time must be finite, above 0 and below the measured 30 s, and the chunk must exist: an
    // index equal to the count is one too high. The last entry differs from the valid one only in
    // its status.
    const HistoryEntry invalid[] = {interruptedEntry(0, 1),
                                    interruptedEntry(30, 1),
                                    interruptedEntry(std::numeric_limits<double>::infinity(), 1),
                                    interruptedEntry(5, historyEntryChunkCount(valid)),
                                    interruptedEntry(5, -1),
                                    completed};
    for (const HistoryEntry& entry : invalid)
        EXPECT_FALSE(validatedResumeElapsedSeconds(entry)) << entry.approximateElapsedSeconds.value_or(-1);
}

TEST(PlaybackPositions, GroupPositionsCountOlderEntriesFirst)
{
    // Entries newest first: E3 (not started), E2 (interrupted at 12 s in chunk 1), E1 (measured 30 s).
    HistoryEntry e1 = interruptedEntry(1, 0);
    e1.status = HistoryEntryStatus::completed;
    e1.actualDurationSeconds = 30.0;
    HistoryEntry e2 = interruptedEntry(12, 1, 40);
    HistoryEntry e3 = interruptedEntry(1, 0);
    e3.status = HistoryEntryStatus::notStarted;

    // E1 gives its full 30 s and E2 only the 12 s it reached, not its duration of 40. The 1 s that
    // E3 has from the helper must not count.
    EXPECT_EQ(elapsedSeconds({e3, e2, e1}), 42.0);
    EXPECT_EQ(resumeChunkIndex({e3, e2, e1}), historyEntryChunkCount(e1) + 1);
    e1.actualDurationSeconds.reset(); // its estimate of 28 s counts instead
    EXPECT_EQ(elapsedSeconds({e3, e2, e1}), 40.0);
    // Both entries still hold an elapsed time and a chunk from the helper, so it is their status
    // that rules them out.
    EXPECT_EQ(resumableHistoryEntry({e3, e1}), std::nullopt);
    EXPECT_TRUE(isBuiltInBackendID(EngineIdentifier::tindrel));
    EXPECT_FALSE(isBuiltInBackendID(QStringLiteral("Tindrel")));
}

} // namespace
} // namespace vz::test
