#pragma once
// Stepping by whole sentences in the item being read, or, while nothing plays, in the idle player's
// current Playlist item. During playback a step seeks the timeline and remembers its target until the new
// session reports real positions, so quick presses walk sentence by sentence.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/chunking/ReadNowSentenceStops.h"

#include <QPointer>

namespace vz {

// What a step asks of the timeline, the Playlist cursor and the player; the queue timeline and the
// player presenter provide it.
class SentenceStepHost {
public:
    virtual ~SentenceStepHost() = default;
    // The chunk index the playing item is on.
    virtual std::optional<qint64> currentPlaybackChunkIndex(const QueueItem& item) const = 0;
    virtual void seekTimeline(const ReadNowPlaybackLocation& location, bool preservesPause) = 0;
    // The hand-off of the seek in flight; none between seeks.
    virtual std::optional<QUuid> activeTimelineSeekHandoffID() const = 0;
    // The timeline's memory of a step while its seek settles; remembering it moves the playing offset.
    virtual std::optional<PendingSentenceStepTarget> pendingSentenceStepTarget() const = 0;
    virtual void rememberSentenceStep(const PendingSentenceStepTarget& target) = 0;
    virtual void markSentenceStepSessionStarted(const std::optional<QUuid>& seekHandoffID) = 0;
    virtual void forgetSentenceStep() = 0;
    virtual void recordPlaylistLocation(const QUuid& segmentID, qint64 sourceUTF16Index, qint64 chunkIndex,
                                        double approximateElapsedSeconds) = 0;
    virtual void refreshIdleReadNowTransport() = 0;
    virtual void applyWordHighlight(const ReadNowPlaybackLocation& location) = 0;
    virtual void syncMiniStripLiveLocation(const ReadNowPlaybackLocation& location) = 0;
    // Queue state, progress labels (the returned line becomes the player's detail) and the presenter.
    virtual QString refreshPlayer() = 0;
};

class SentenceStepping {
public:
    using Location = ReadNowSentenceStops::Location;
    struct Origin {
        Location location;
        double elapsedSeconds = 0;
        bool operator==(const Origin&) const = default;
    };

    SentenceStepping(AppState& state, SentenceStepHost& host);

    void stepSentence(qint64 count);
    bool canStepSentence(qint64 count) const;
    bool canStepToPreviousSentence() const { return canStepSentence(-1); }
    bool canStepToNextSentence() const { return canStepSentence(1); }
    void markPendingSentenceStepSessionStarted(const std::optional<QUuid>& seekHandoffID);
    void clearPendingSentenceStepTarget(const std::optional<QUuid>& itemID);

    std::optional<Location> sentenceStepTarget(const QueueItem& item, qint64 count) const;
    std::optional<Origin> sentenceStepOrigin(const QueueItem& item, const ReadNowSentenceStops& stops) const;
    std::optional<PendingSentenceStepTarget> pendingSentenceStepTarget(const QUuid& itemID) const;

    static QList<SentenceStopChunk> stopChunks(const QueueItem& item);
    // Seconds into the item at a location: the chunks before it, then the offset's time inside its chunk.
    static double elapsedSeconds(const QList<SentenceStopChunk>& chunks, const Location& location);

private:
    std::optional<QueueItem> steppedItem() const;
    const ReadNowSentenceStops& stops(const QueueItem& item) const;
    bool hasActiveTimelinePlayback() const;

    QPointer<AppState> m_state;
    SentenceStepHost* m_host;
    // Stops are found once per item and chunk set; stepping asks for them on every press and refresh.
    mutable ReadNowSentenceStopsCache m_stopsCache;
};

} // namespace vz
