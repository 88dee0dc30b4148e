#pragma once
// Where the listener stands in the timeline's items, read from the state's queue, timeline and player
// clock and from the speech service's streaming position, and where an item's next session starts when
// not at its beginning (the one thing kept here). Main thread only; the state and the speech service
// outlive it.

#include "Vevozozu/chunking/ReadNowPlaybackLocation.h"
#include "Vevozozu/playlist/QueueItem.h"

#include <QHash>
#include <QSet>
#include <QUuid>
#include <memory>
#include <optional>

namespace vz {

class AppState;
class SpeechSynthesizing;

struct ResumePosition {
    std::optional<qint64> chunkIndex;
    std::optional<double> elapsedSeconds;
    bool operator==(const ResumePosition&) const = default;
};

class TimelinePositions {
public:
    struct Dependencies {
        AppState& state;
        // What the speech service plays now: where in the item the listener is.
        std::shared_ptr<SpeechSynthesizing> speech;
    };
    explicit TimelinePositions(Dependencies dependencies) : d(std::move(dependencies)) {}

    // The audio of the item's chunks before the chunk; none when the item is not queued.
    std::optional<double> elapsedSecondsBeforeChunk(const QUuid& itemID, qint64 chunkIndex) const;
    qint64 currentPlaybackChunkIndex(const QueueItem& item) const;
    // The playing item's live place, a queued item's active chunk, else its History entry's.
    ResumePosition resumePosition(const QUuid& itemID) const;
    // The audio of the chunks the item keeps on disk.
    double retainedAudioDurationSeconds(const QUuid& itemID) const;

    // Where the item starts when the timeline reaches it; none starts it at its beginning.
    void setInitialPlaybackLocation(const QUuid& itemID,
                                    const std::optional<ReadNowPlaybackLocation>& location);
    std::optional<ReadNowPlaybackLocation> initialPlaybackLocation(const QUuid& itemID) const;
    void forgetInitialPlaybackLocations() { m_initialLocations.clear(); }

private:
    Dependencies d;
    QHash<QUuid, ReadNowPlaybackLocation> m_initialLocations;
};

} // namespace vz
