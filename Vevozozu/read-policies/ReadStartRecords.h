#pragma once
// The answers and inputs of a read start: whether the read was admitted, how it treats the read work
// already on the timeline, and the caller's gate that can still withdraw it.

#include "Vevozozu/app-state/records/DeveloperDiagnosticsRecords.h"
#include "Vevozozu/chunking/ReadSettlement.h"

#include <QUuid>
#include <functional>
#include <optional>

namespace vz {

enum class ReadNowPlaybackAdmission { admitted, pendingUserDecision, rejected };

enum class ReadNowConflictMode { playNow, addToPlaylist };

// shouldAdmit: is the read still wanted; didAdmit: the caller commits, run right after a shouldAdmit
// that answered true. Both are set. settlement, when it has an observer, hears once the read entered the
// Playlist or the user discarded it, also after a wait at the chooser.
struct ReadAdmissionGate {
    std::function<bool()> shouldAdmit;
    std::function<void()> didAdmit;
    ReadSettlement settlement;
};

// What the Playlist answers for a saved read.
struct PlaylistReadSave {
    QUuid playlistItemID;
    QUuid segmentID;
    bool operator==(const PlaylistReadSave&) const = default;
};

// The flight recorder's admission of a request and the end of an attempt, in the recorder's own terms.
enum class FlightRecorderAdmission { started, queued, rejectedMissingSnapshot, rejectedHistoryPersistence };

} // namespace vz
