#pragma once
// A state with the text inspection operations over a host that records what they ask of the Playlist,
// the player, the timeline and read start, and answers as a test sets it up. Chunks are cut at each
// sentence's end (". "), so a test knows them; a word timing covers every word of a chunk.

#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/TextInspection.h"
#include "Vevozozu/app-state/tests/AppStateFixture.h"
#include "Vevozozu/text-inspection/TextInspectionOperations.h"

#include <QRegularExpression>
#include <deque>

namespace vz::test {

// One chunk per sentence, in order, each estimated at its share of the seconds.
inline QList<QueueItemPlaybackChunk> sentenceChunks(const QString& text, double seconds = 10)
{
    QList<QueueItemPlaybackChunk> chunks;
    const QStringList sentences = text.split(QStringLiteral(". "), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < sentences.size(); ++i) {
        QString piece = sentences[i];
        if (i + 1 < sentences.size())
            piece += u'.';
        chunks.append(chunk(i, piece, seconds / double(sentences.size())));
    }
    return chunks;
}

// Cues on the words (runs without spaces) of a chunk text.
inline WordTimingTimeline wordTiming(const QString& text, qint64 extraLength = 0)
{
    std::vector<WordTimingCue> cues;
    qint64 frame = 0;
    const QRegularExpression words(QStringLiteral("\\S+"));
    for (auto it = words.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        WordTimingCue cue;
        cue.sourceRange = {m.capturedStart(), m.capturedLength()};
        cue.startFrame = frame;
        cue.endFrame = frame + 100;
        frame += 100;
        cues.push_back(cue);
    }
    return WordTimingTimeline::create(text.size() + extraLength, 1000, std::max<qint64>(frame, 1), cues)
        .value();
}

// A completed read of the session uuid(100), titled "Read n", started `startedMinute` minutes in.
inline HistoryEntry sessionRead(int n, const QString& text, std::optional<qint64> order,
                                int startedMinute = 0)
{
    HistoryEntry e;
    e.id = uuid(n);
    e.title = QStringLiteral("Read %1").arg(n);
    e.fullText = text;
    e.estimatedDurationSeconds = 12;
    e.sessionID = uuid(100);
    e.sessionOrder = order;
    e.startedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000 + 60 * startedMinute, Qt::UTC);
    e.status = HistoryEntryStatus::completed;
    return e;
}

class RecordingTextInspectionHost final : public TextInspectionHost {
public:
    explicit RecordingTextInspectionHost(AppState& state) : m_state(state) {}

    QueueItem playlistQueueItem(const PlaylistItem& item, const PlaylistSegment& segment) const override
    {
        QueueItem q = queueItem(segment.id, PlaybackTimelineState::upNext,
                                sentenceChunks(segment.fullText, segment.estimatedDurationSeconds));
        q.title = item.title();
        q.source = item.source();
        q.fullText = segment.fullText;
        q.originalSourceText = segment.originalSourceText;
        q.sourceContext = item.sourceContext();
        q.modelName = QStringLiteral("Kokoro");
        q.estimatedDurationSeconds = qint64(std::ceil(segment.estimatedDurationSeconds));
        if (unchunkedSegments.contains(segment.id))
            q.playbackChunks.clear();
        return q;
    }
    void cancelIdlePlaylistReaderHydration() override { ++hydrationCancellations; }
    void hydrateIdlePlaylistReaderItems(const PlaylistItem& item, QList<QueueItem> items,
                                        std::function<void(QList<QueueItem>)> completion) override
    {
        hydrations.push_back({item.id(), std::move(items), std::move(completion)});
    }
    void recordPlaylistLocation(const QUuid& segmentID, qint64 sourceUTF16Index, qint64 chunkIndex,
                                std::optional<double> elapsed, bool terminal) override
    {
        recordedLocations.append({segmentID, sourceUTF16Index, chunkIndex, elapsed, terminal});
        // As the Playlist does: the cursor moves to the segment's entry.
        if (const auto entry = m_state.playlist().playlistItemID(segmentID))
            m_state.playlist().setCurrentPlaylistLocation(
                PlaylistPlaybackLocation{*entry, segmentID, sourceUTF16Index, chunkIndex, elapsed,
                                         terminal ? std::optional(true) : std::nullopt});
    }
    bool playPlaylistItem(const QUuid& itemID, const std::optional<ReadNowPlaybackLocation>& start,
                          bool resumes, bool startsWhenPaused, bool keepsPresentation) override
    {
        playedPlaylistItems.append({itemID, start, resumes, startsWhenPaused, keepsPresentation});
        if (playStarts)
            startedTimelineID = m_state.textInspection().renewTextInspectionPlaybackTimelineID();
        return playStarts;
    }

    void applyIdleReadNowTransport(const PlaylistItem& item, const QList<QueueItem>& items) override
    {
        idleTransports.append({item.id(), items});
        m_state.playerTransport().setIdleReadNowTransportBaseItems(items);
    }
    void clearIdleReadNowTransport() override { ++idleTransportClears; }
    void syncMiniStripLiveLocation(const ReadNowPlaybackLocation& location) override
    {
        miniStripSyncs.append(location);
    }
    void setMiniStripLiveLocation(const ReadNowPlaybackLocation& location,
                                  const PlaybackTextHighlightKind& kind, bool coarse) override
    {
        miniStripSets.append({location, kind, coarse});
    }
    void refreshPlayer() override { ++playerRefreshes; }
    bool hasPlayerPanel() const override { return panel; }
    bool isPlayerShowingHugeReading() const override { return hugeReading; }
    bool isPlayerExplicitlyHidden() const override { return explicitlyHidden; }
    void dismissPlayerPanel() override { ++panelDismissals; }

    void seekTimeline(const ReadNowPlaybackLocation& location, bool preservesPause) override
    {
        seeks.append({location, preservesPause});
    }
    void restoreIdlePlaylistPlayerAfterTimelineCleanup() override { restoresIdlePlaylistPlayer = true; }
    qint64 currentPlaybackChunkIndex(const QueueItem&) const override { return currentChunk; }
    ReadNowPlaybackLocation resolvedPlaybackLocation(const QueueItem& item, qint64 chunkIndex,
                                                     std::optional<qint64> offset,
                                                     const QList<QueueItemPlaybackChunk>& chunks,
                                                     const QString&) const override
    {
        // The chunk whose text holds the offset counted in the item's whole text.
        qint64 at = 0;
        const qint64 target = offset.value_or(0);
        for (const QueueItemPlaybackChunk& c : chunks) {
            const qint64 start = item.fullText.indexOf(c.text, at);
            if (start >= 0 && target < start + c.text.size())
                return {item.id, c.id, std::max<qint64>(target - start, 0)};
            at = std::max<qint64>(start, 0) + c.text.size();
        }
        return {item.id, chunks.isEmpty() ? 0 : chunks.back().id, std::nullopt};
    }
    std::optional<double> resumeElapsedSeconds(const HistoryEntry& entry) const override
    {
        if (entry.status != HistoryEntryStatus::interrupted)
            return std::nullopt;
        return entry.approximateElapsedSeconds;
    }
    qint64 playbackChunkID(double elapsed, const QList<QueueItemPlaybackChunk>& chunks) const override
    {
        double sum = 0;
        for (const QueueItemPlaybackChunk& c : chunks)
            if (elapsed < (sum += c.durationSeconds()))
                return c.id;
        return chunks.isEmpty() ? 0 : chunks.back().id;
    }

    QList<QueueItemPlaybackChunk> makePlaybackChunks(const QString& text, const QString&,
                                                     double seconds) const override
    {
        return sentenceChunks(text, seconds);
    }
    std::optional<QList<QueueItemPlaybackChunk>>
    originalReplayChunks(const QList<HistoryEntry>& entries) const override
    {
        QList<QUuid> ids;
        for (const HistoryEntry& entry : entries)
            ids.append(entry.id);
        const auto it = savedChunks.constFind(ids);
        return it == savedChunks.constEnd() ? std::nullopt : std::optional(*it);
    }
    bool canReplayOriginalAudio(const QList<HistoryEntry>&) const override { return originalAudioAvailable; }
    Task<bool> replayHistoryGroupFromOriginalAudio(TextInspectionHistoryReplay replay) override
    {
        replays.append({true, std::move(replay)});
        co_return replayStarts;
    }
    Task<bool> replayHistoryGroup(TextInspectionHistoryReplay replay) override
    {
        replays.append({false, std::move(replay)});
        co_return replayStarts;
    }

    struct RecordedLocation {
        QUuid segmentID;
        qint64 sourceUTF16Index;
        qint64 chunkIndex;
        std::optional<double> elapsed;
        bool terminal;
        bool operator==(const RecordedLocation&) const = default;
    };
    struct Hydration {
        QUuid itemID;
        QList<QueueItem> items;
        std::function<void(QList<QueueItem>)> completion;
    };
    struct PlayedItem {
        QUuid itemID;
        std::optional<ReadNowPlaybackLocation> start;
        bool resumes, startsWhenPaused, keepsPresentation;
        bool operator==(const PlayedItem&) const = default;
    };
    struct IdleTransport {
        QUuid itemID;
        QList<QueueItem> items;
    };
    struct MiniStripSet {
        ReadNowPlaybackLocation location;
        PlaybackTextHighlightKind kind;
        bool coarse;
        bool operator==(const MiniStripSet&) const = default;
    };
    struct Seek {
        ReadNowPlaybackLocation location;
        bool preservesPause;
        bool operator==(const Seek&) const = default;
    };
    struct Replay {
        bool fromOriginalAudio;
        TextInspectionHistoryReplay replay;
    };

    // Answers.
    bool panel = true;
    bool hugeReading = true;
    bool explicitlyHidden = false;
    qint64 currentChunk = 0;
    bool playStarts = true;
    QUuid startedTimelineID; // the identity the last play that started gave the timeline
    bool originalAudioAvailable = false;
    bool replayStarts = true;
    QHash<QList<QUuid>, QList<QueueItemPlaybackChunk>> savedChunks; // by entry ids, newest first
    QSet<QUuid> unchunkedSegments;

    // Calls.
    int hydrationCancellations = 0;
    std::deque<Hydration> hydrations;
    QList<RecordedLocation> recordedLocations;
    QList<PlayedItem> playedPlaylistItems;
    QList<IdleTransport> idleTransports;
    int idleTransportClears = 0;
    QList<ReadNowPlaybackLocation> miniStripSyncs;
    QList<MiniStripSet> miniStripSets;
    int playerRefreshes = 0;
    int panelDismissals = 0;
    QList<Seek> seeks;
    bool restoresIdlePlaylistPlayer = false;
    QList<Replay> replays;

private:
    AppState& m_state;
};

class TextInspectionTest : public AppStateTest {
protected:
    RecordingTextInspectionHost& host()
    {
        operations();
        return *m_host;
    }
    TextInspectionOperations& operations()
    {
        if (!m_operations) {
            m_host = std::make_shared<RecordingTextInspectionHost>(state());
            m_operations = std::make_unique<TextInspectionOperations>(state(), m_host);
        }
        return *m_operations;
    }
    void runLoop() { executor.runUntilIdle(); }
    // Runs a task to its end on the loop.
    bool run(Task<bool> task)
    {
        auto answer = std::make_shared<std::optional<bool>>();
        spawn(executor, [](Task<bool> t, std::shared_ptr<std::optional<bool>> a) -> Task<void> {
            *a = co_await std::move(t);
        }(std::move(task), answer));
        executor.runUntilIdle();
        EXPECT_TRUE(answer->has_value()) << "the task ended";
        return answer->value_or(false);
    }

private:
    std::shared_ptr<RecordingTextInspectionHost> m_host;
    std::unique_ptr<TextInspectionOperations> m_operations;
};

} // namespace vz::test
