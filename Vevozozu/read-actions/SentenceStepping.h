#pragma once
// Stepping by whole sentences in the item being read, or, while nothing plays, in the idle player's
// current Playlist item. During playback a step seeks the timeline and remembers its target until the new
// session reports real positions, so quick presses walk sentence by sentence.

#include "Vevozozu/chunking/ReadNowSentenceStops.h"
#include "Vevozozu/player-presenter/transport/SentenceStepChecking.h"

#include <QObject>
#include <QPointer>

namespace vz {

class AppState;
class PlaylistOperations;
class QueueTimeline;
class ReadNowTransport;

// A QObject so it takes the transport's sentence buttons itself; it answers the player's snapshot whether
// a step fits.
class SentenceStepping : public QObject, public SentenceStepChecking {
public:
    using Location = ReadNowSentenceStops::Location;
    struct Origin {
        Location location;
        double elapsedSeconds = 0;
        bool operator==(const Origin&) const = default;
    };

    // The timeline seeks and remembers a step while playing; the Playlist's cursor and the transport's
    // strip move while idle. The transport's sentence buttons step from construction on.
    struct Dependencies {
        AppState& state;
        QueueTimeline& timeline;
        PlaylistOperations& playlist;
        ReadNowTransport& transport;
    };
    explicit SentenceStepping(Dependencies dependencies);
    SentenceStepping(const SentenceStepping&) = delete;
    SentenceStepping& operator=(const SentenceStepping&) = delete;

    void stepSentence(qint64 count);
    bool canStepSentence(qint64 count) const override;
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
    QueueTimeline& m_timeline;
    PlaylistOperations& m_playlist;
    ReadNowTransport& m_transport;
    // Stops are found once per item and chunk set; stepping asks for them on every press and refresh.
    mutable ReadNowSentenceStopsCache m_stopsCache;
};

} // namespace vz
