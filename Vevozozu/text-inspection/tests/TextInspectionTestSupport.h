/*
 * Runs the text inspection operations on a real AppState, with scripted answers on one side and
 * recorded signals on the other. The first call of host(), told() or operations() on the fixture
 * builds all three together. A test sets the host's answer fields, calls an operation, and then
 * reads the host's lists of requests and the signal records. Two of the signals are also applied
 * to the state, so later operations see the effects they expect. Coroutine work moves on when the
 * fixture runs its executor. The free functions make chunks, timings and History entries whose
 * boundaries can be worked out by hand.
 */
#pragma once
// A state with the text inspection operations over a host that answers their questions as a test sets it
// up, and spies on what they tell the Playlist, the player and the timeline. Chunks are cut at each
// sentence's end (". "), so a test knows them; a word timing covers every word of a chunk.

#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/TextInspection.h"
#include "Vevozozu/app-state/tests/AppStateFixture.h"
#include "Vevozozu/text-inspection/TextInspectionOperations.h"
#include "platform/async/Awaitables.h"

#include <QRegularExpression>
#include <QSignalSpy>

namespace vz::test {

// One chunk per sentence, in order, each estimated at its share of the seconds.
inline QList<QueueItemPlaybackChunk> sentenceChunks(const QString& text, double seconds = 10)
{
    // The separator is cut away, so the period is put back on each piece but the last, which still
    // has its own. "One. Two." over 10 seconds gives "One." and "Two." at 5 seconds each. The
    // space between them belongs to no chunk, and an empty text gives no chunks.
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
    // Cues follow one another without gaps, 100 frames per word: "One two" gives the range {0, 3}
    // for frames 0 to 100 and {4, 3} for 100 to 200. Ranges count UTF-16 units within the chunk's
    // text.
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
    // The extra length makes the declared text length differ from the real one, for tests of a
    // timing that does not fit its text. A text without words still gets a total of one frame.
    return WordTimingTimeline::create(text.size() + extraLength, 1000, std::max<qint64>(frame, 1), cues)
        .value();
}

// A completed read of the session uuid(100), titled "Read n", started `startedMinute` minutes in.
inline HistoryEntry sessionRead(int n, const QString& text, std::optional<qint64> order,
                                int startedMinute = 0)
{
    // Reads made here share one session, so their order or their start time decides how they are
    // arranged. Both can be set independently, and the order may be absent.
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

// Answers the operations' questions as a test sets them up, and keeps the plays and replays asked for.
class StandInTextInspectionHost final : public TextInspectionHost {
public:
    // Keeps a reference to the state, which must outlive the host.
    explicit StandInTextInspectionHost(AppState& state) : m_state(state) {}

    Result<QueueItem, PlaylistStoreError> playlistQueueItem(const PlaylistItem& item,
                                                            const PlaylistSegment& segment) const override
    {
        // A failed load of the full text becomes the answer, so a test can bring about a Playlist
        // store error through the segment's text.
        auto text = segment.fullText.load();
        if (!text)
            return fail(text.error());
        QueueItem q = queueItem(segment.id, PlaybackTimelineState::upNext,
                                sentenceChunks(*text, segment.estimatedDurationSeconds));
        q.title = item.title();
        q.source = item.source();
        // The item gets the loaded text itself, so reading it later does not go back to the store.
        q.fullText = *text;
        if (segment.originalSourceText)
            q.originalSourceText = segment.originalSourceText->load().value();
        q.sourceContext = item.sourceContext();
        q.modelName = QStringLiteral("Kokoro");
        // Part seconds round up: 12.2 becomes 13.
        q.estimatedDurationSeconds = qint64(std::ceil(segment.estimatedDurationSeconds));
        // Lets a test produce a read that has text but no chunks.
        if (unchunkedSegments.contains(segment.id))
            q.playbackChunks.clear();
        return q;
    }
    // The item and segment are taken by value, because the coroutine uses them after it has been
    // suspended.
    Task<Result<QueueItem, PlaylistStoreError>> playlistQueueItemOffTheLoop(PlaylistItem item,
                                                                            PlaylistSegment segment) override
    {
        // Counted before the wait, so a test can see a cut that has begun but is still held. Even
        // a cut that is not held gives up one turn of the loop, which lets other work run before
        // the answer.
        ++offTheLoopCuts;
        if (holdsCuts)
            co_await heldCuts.wait();
        else
            co_await yieldNow();
        co_return playlistQueueItem(item, segment);
    }
    bool playPlaylistItem(const QUuid& itemID, const std::optional<ReadNowPlaybackLocation>& start,
                          bool resumes, bool startsWhenPaused, bool keepsPresentation) override
    {
        // The request is recorded even when the play is refused. Only a play that starts renews
        // the timeline, so a refused one leaves the presentation identity as it was.
        playedPlaylistItems.append({itemID, start, resumes, startsWhenPaused, keepsPresentation});
        if (playStarts)
            startedTimelineID = m_state.textInspection().renewTextInspectionPlaybackTimelineID();
        return playStarts;
    }

    TextInspectionPlayerPanel playerPanel() const override { return {panel, hugeReading, explicitlyHidden}; }

    ReadNowPlaybackLocation resolvedPlaybackLocation(const QueueItem& item, qint64 chunkIndex,
                                                     std::optional<qint64> offset,
                                                     const QList<QueueItemPlaybackChunk>& chunks,
                                                     const QString&) const override
    {
        // The chunk whose text holds the offset counted in the item's whole text.
        qint64 at = 0;
        // A missing offset means the start of the text. For "One. Two.", offset 6 gives chunk 1 at
        // 1, since that chunk starts at 5. Offset 4 is the space between the chunks; it is below
        // the end of chunk 1, so it gives chunk 1 with the negative difference raised to 0.
        const qint64 target = offset.value_or(0);
        for (const QueueItemPlaybackChunk& c : chunks) {
            // The search starts after the previous chunk, so a sentence that occurs twice is
            // matched to its own place.
            const qint64 start = item.fullText.load().value().indexOf(c.text, at);
            if (start >= 0 && target < start + c.text.size())
                return {item.id, c.id, std::max<qint64>(target - start, 0)};
            at = std::max<qint64>(start, 0) + c.text.size();
        }
        // An offset past the last chunk gives that chunk without a position inside it.
        return {item.id, chunks.isEmpty() ? 0 : chunks.back().id, std::nullopt};
    }
    std::optional<qint64> resumePlaybackChunkID(const HistoryEntry& entry,
                                                const QList<QueueItemPlaybackChunk>& chunks) const override
    {
        // Only an interrupted read with a saved time has a place to resume from.
        if (entry.status != HistoryEntryStatus::interrupted || !entry.approximateElapsedSeconds)
            return std::nullopt;
        // The chunk that plays at the saved time.
        double sum = 0;
        // The sum grows inside the comparison, so it is the end time of the chunk being looked at.
        // With chunks of 5 seconds, a saved time of 5 is not below 5 but is below 10, which gives
        // chunk 1. A time past the end gives the last chunk.
        for (const QueueItemPlaybackChunk& c : chunks)
            if (*entry.approximateElapsedSeconds < (sum += c.durationSeconds()))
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
        // The whole list of ids is the key, so the same entries in another order are not found.
        const auto it = savedChunks.constFind(ids);
        return it == savedChunks.constEnd() ? std::nullopt : std::optional(*it);
    }
    bool canReplayOriginalAudio(const QList<HistoryEntry>&) const override { return originalAudioAvailable; }
    Task<bool> replayHistoryGroup(TextInspectionHistoryReplay replay, bool fromOriginalAudio) override
    {
        // The request is kept whether or not the replay is then reported as started.
        replays.append({fromOriginalAudio, std::move(replay)});
        co_return replayStarts;
    }

    // Comparable as a whole, so a test can check all the arguments of a play at once.
    struct PlayedItem {
        QUuid itemID;
        std::optional<ReadNowPlaybackLocation> start;
        bool resumes, startsWhenPaused, keepsPresentation;
        bool operator==(const PlayedItem&) const = default;
    };
    struct Replay {
        bool fromOriginalAudio;
        TextInspectionHistoryReplay replay;
    };

    // Answers.
    bool panel = true;
    bool hugeReading = true;
    bool explicitlyHidden = false;
    bool playStarts = true;
    QUuid startedTimelineID; // the identity the last play that started gave the timeline
    bool originalAudioAvailable = false;
    bool replayStarts = true;
    QHash<QList<QUuid>, QList<QueueItemPlaybackChunk>> savedChunks; // by entry ids, newest first
    QSet<QUuid> unchunkedSegments;

    // Asked for.
    QList<PlayedItem> playedPlaylistItems;
    QList<Replay> replays;
    int offTheLoopCuts = 0;
    // Read once, when a cut starts. Clearing it later does not release a cut that already waits;
    // that takes waking heldCuts.
    bool holdsCuts = false; // the cuts off the loop wait for heldCuts
    WaiterList<> heldCuts;

private:
    AppState& m_state;
};

// What the operations told the Playlist, the player and the timeline: their signals, spied on.
class TextInspectionSignals {
public:
    // The spies listen from here on, so signals sent before this object exists are not recorded.
    explicit TextInspectionSignals(TextInspectionOperations& o)
        : hydrationCancelled(&o, &TextInspectionOperations::idlePlaylistHydrationCancelled),
          hydrationWanted(&o, &TextInspectionOperations::idleReadingShown),
          locationChosen(&o, &TextInspectionOperations::playlistLocationChosen),
          idleTransportBuilt(&o, &TextInspectionOperations::idleTransportBuilt),
          idleTransportCleared(&o, &TextInspectionOperations::idleTransportCleared),
          miniStripSynced(&o, &TextInspectionOperations::miniStripLocationSynced),
          miniStripSet(&o, &TextInspectionOperations::miniStripLocationSet),
          playerRefreshed(&o, &TextInspectionOperations::readingViewUpdated),
          playerDismissed(&o, &TextInspectionOperations::playerReleased),
          seekWanted(&o, &TextInspectionOperations::jumpChosen),
          afterCleanupWanted(&o, &TextInspectionOperations::idleReadingWaitsForCleanup)
    {
    }

    // The fields follow the order of the signal's arguments, which recordedLocations() relies on
    // when it fills them by position.
    struct RecordedLocation {
        QUuid segmentID;
        qint64 sourceUTF16Index;
        qint64 chunkIndex;
        std::optional<double> elapsed;
        bool terminal;
        bool operator==(const RecordedLocation&) const = default;
    };
    // An idle reading shown, whose saved audio the Playlist then looks up.
    struct Hydration {
        QUuid itemID;
        QList<QueueItem> items;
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

    // The list is built anew from the spy at each call and the spy is not cleared, so it holds
    // what was sent since the fixture made the spies.
    QList<RecordedLocation> recordedLocations() const
    {
        QList<RecordedLocation> all;
        for (const QList<QVariant>& a : locationChosen)
            all.append({arg<QUuid>(a[0]), arg<qint64>(a[1]), arg<qint64>(a[2]),
                        arg<std::optional<double>>(a[3]), arg<bool>(a[4])});
        return all;
    }
    // The entry is reduced to its id, which is enough to tell which one was shown.
    QList<Hydration> hydrations() const
    {
        QList<Hydration> all;
        for (const QList<QVariant>& a : hydrationWanted)
            all.append({arg<PlaylistItem>(a[0]).id(), arg<QList<QueueItem>>(a[1])});
        return all;
    }
    QList<IdleTransport> idleTransports() const
    {
        QList<IdleTransport> all;
        for (const QList<QVariant>& a : idleTransportBuilt)
            all.append({arg<PlaylistItem>(a[0]).id(), arg<QList<QueueItem>>(a[1])});
        return all;
    }
    QList<ReadNowPlaybackLocation> miniStripSyncs() const
    {
        QList<ReadNowPlaybackLocation> all;
        for (const QList<QVariant>& a : miniStripSynced)
            all.append(arg<ReadNowPlaybackLocation>(a[0]));
        return all;
    }
    QList<MiniStripSet> miniStripSets() const
    {
        QList<MiniStripSet> all;
        for (const QList<QVariant>& a : miniStripSet)
            all.append(
                {arg<ReadNowPlaybackLocation>(a[0]), arg<PlaybackTextHighlightKind>(a[1]), arg<bool>(a[2])});
        return all;
    }
    QList<Seek> seeks() const
    {
        QList<Seek> all;
        for (const QList<QVariant>& a : seekWanted)
            all.append({arg<ReadNowPlaybackLocation>(a[0]), arg<bool>(a[1])});
        return all;
    }

    QSignalSpy hydrationCancelled;
    QSignalSpy hydrationWanted;
    QSignalSpy locationChosen;
    QSignalSpy idleTransportBuilt;
    QSignalSpy idleTransportCleared;
    QSignalSpy miniStripSynced;
    QSignalSpy miniStripSet;
    QSignalSpy playerRefreshed;
    QSignalSpy playerDismissed;
    QSignalSpy seekWanted;
    QSignalSpy afterCleanupWanted;

private:
    // The spied argument as the signal carried it (some of these types have no default value to cast to).
    template <class T> static const T& arg(const QVariant& value)
    {
        // The cast below is right only if the variant holds exactly this type, so the type is
        // checked first. The reference points into the spy's own record, and the callers copy from
        // it at once.
        EXPECT_EQ(value.metaType(), QMetaType::fromType<T>());
        return *static_cast<const T*>(value.constData());
    }
};

class TextInspectionTest : public AppStateTest {
protected:
    // Calling operations() first makes sure that the host exists, so a test may set up answers
    // before it runs anything.
    StandInTextInspectionHost& host()
    {
        operations();
        return *m_host;
    }
    TextInspectionSignals& told()
    {
        operations();
        return *m_signals;
    }
    TextInspectionOperations& operations()
    {
        // Built once, in this order: the operations need the host, and the spies need the
        // operations. The spies connect before the handlers below, so a signal is recorded before
        // its effect reaches the state.
        if (!m_operations) {
            m_host = std::make_unique<StandInTextInspectionHost>(state());
            m_operations = std::make_unique<TextInspectionOperations>(state(), *m_host);
            m_signals = std::make_unique<TextInspectionSignals>(*m_operations);
            // As the Playlist does: the cursor moves to the segment's entry.
            QObject::connect(m_operations.get(), &TextInspectionOperations::playlistLocationChosen,
                             [this](const QUuid& segmentID, qint64 sourceUTF16Index, qint64 chunkIndex,
                                    std::optional<double> elapsed, bool terminal) {
                                 Playlist& playlist = state().playlist();
                                 // A segment that belongs to no entry leaves the cursor where it
                                 // is. A location that is not terminal is stored as an absent
                                 // value, not as false.
                                 if (const auto entry = playlist.playlistItemID(segmentID))
                                     playlist.setCurrentPlaylistLocation(PlaylistPlaybackLocation{
                                         *entry, segmentID, sourceUTF16Index, chunkIndex, elapsed,
                                         terminal ? std::optional(true) : std::nullopt});
                             });
            // As the player does: the idle transport goes over the entry's items.
            QObject::connect(m_operations.get(), &TextInspectionOperations::idleTransportBuilt,
                             [this](const PlaylistItem&, const QList<QueueItem>& items) {
                                 state().playerTransport().setIdleReadNowTransportBaseItems(items);
                             });
        }
        return *m_operations;
    }
    void runLoop() { executor.runUntilIdle(); }
    // Runs a task to its end on the loop.
    bool run(Task<bool> task)
    {
        // The answer is shared with the coroutine, which may still be suspended when this method
        // returns. The lambda captures nothing and gets the task and the answer as parameters,
        // because the lambda object is gone after this statement while the coroutine's parameters
        // live on.
        auto answer = std::make_shared<std::optional<bool>>();
        spawn(executor, [](Task<bool> t, std::shared_ptr<std::optional<bool>> a) -> Task<void> {
            *a = co_await std::move(t);
        }(std::move(task), answer));
        executor.runUntilIdle();
        // A task still waiting when the loop falls idle, for example on a held cut, fails the test
        // here and counts as false.
        EXPECT_TRUE(answer->has_value()) << "the task ended";
        return answer->value_or(false);
    }

private:
    // Members are destroyed in reverse order: the spies first, then the operations, and last the
    // host they refer to.
    std::unique_ptr<StandInTextInspectionHost> m_host;
    std::unique_ptr<TextInspectionOperations> m_operations;
    std::unique_ptr<TextInspectionSignals> m_signals;
};

} // namespace vz::test
