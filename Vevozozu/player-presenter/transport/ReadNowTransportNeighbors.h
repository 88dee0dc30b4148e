#pragma once
// What the player's transport asks of the parts around it that it does not hold: whether the floating
// player has its panel, whether a sentence step fits, the queue timeline, the idle reading view and the
// Playlist's cursor. What it only tells (the player's presentation, Book reading,
// read-action timing, sentence steps, the paused voice switch) are the transport's signals.

#include "Vevozozu/app-state/records/HugeReadingRecords.h"
#include "Vevozozu/app-state/records/PlayerTransportRecords.h"
#include "Vevozozu/app-state/records/TextInspectionRecords.h"
#include "Vevozozu/chunking/ReadNowPlaybackLocation.h"
#include "Vevozozu/diagnostics/FlightRecorderEvent.h"
#include "Vevozozu/speech-service/StreamingPlaybackRecords.h"
#include "platform/async/Task.h"

#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace vz {

using ControlOrigin = FlightRecorderEvent::ControlOrigin;

class ReadNowTransportNeighbors {
public:
    virtual ~ReadNowTransportNeighbors() = default;

    // Whether the floating player has its panel yet.
    virtual bool hasPlayerPanel() const = 0;
    // Whether a whole-sentence step by `offset` lands within the read.
    virtual bool canStepSentence(qint64 offset) const = 0;

    // The queue timeline.
    virtual void seekTimeline(const ReadNowPlaybackLocation& location, bool preservesPause) = 0;
    virtual void cancelQueueLookahead() = 0;
    virtual void scheduleQueueLookahead() = 0;
    virtual void interruptCurrentHistoryEntry() = 0;
    virtual void clearTimelinePlaybackState() = 0;
    virtual void cancelTimelineNavigation() = 0;
    // A pause or resume while a seek settles decides whether the read stays paused when it lands.
    virtual void setTimelineSeekPreservesPause(bool preservesPause) = 0;
    // A stop: the late events of every session are silenced and any seek in flight ends.
    virtual void abandonTimelinePlaybackAttempts() = 0;

    // The idle reading view and the player's settling after a read (text inspection).
    virtual void playIdleHugeReadingRequest() = 0;
    virtual bool refreshIdleHugeReadingRequest() = 0;
    virtual void settleReadNowOverlayAfterPlayback(bool showsHugeReading, bool mayShowIdlePlaylist,
                                                   bool keepsPlayerOpen, bool rewoundPlaylist) = 0;
    virtual void showIdleHugeReadingForPlaylist() = 0;

    // The Playlist.
    virtual void recordPlaylistLocation(const QUuid& segmentID, qint64 sourceUTF16Index, qint64 chunkIndex,
                                        std::optional<double> approximateElapsedSeconds, bool terminal) = 0;
    virtual Task<void> flushPlaylistCursorPersistence() = 0;
    virtual void cancelIdlePlaylistReaderHydration() = 0;
    virtual void stepPlaylistPlayback(qint64 offset) = 0;
    virtual bool canStepPlaylistItem(qint64 offset) const = 0;
    virtual void moveToPlaylistItem(qsizetype index) = 0;
};

} // namespace vz
