#pragma once
// What the player's transport asks of the parts around it that it does not hold: whether the floating
// player has its panel, playing the idle reading and the player's settling after a read. The timeline, the
// lookahead, the Playlist's operations and text inspection below it it steers directly. What it only tells
// (the player's presentation, Book reading, read-action timing, sentence steps, the paused voice switch) are
// the transport's signals.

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

    // Playing the idle reading, and the player's settling after a read.
    virtual void playIdleHugeReadingRequest() = 0;
    virtual void settleReadNowOverlayAfterPlayback(bool showsHugeReading, bool mayShowIdlePlaylist,
                                                   bool keepsPlayerOpen, bool rewoundPlaylist) = 0;
};

} // namespace vz
