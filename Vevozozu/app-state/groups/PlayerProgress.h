#pragma once
// The player's bookkeeping while a read plays: its progress model, the mini strip's scrub page, the
// highlight of the playing chunk, the pause anchor and fade, and the engine, voice and chunk counts of the
// read. The mini strip's paging keeps its live page and paginator cache itself.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/app-state/records/OverlayPlaybackRecords.h"
#include "Vevozozu/app-state/records/PlayerTransportRecords.h"
#include "Vevozozu/chunking/PlaybackTextHighlight.h"
#include "platform/async/Task.h"

#include <memory>
#include <optional>

namespace vz {

class PlayerProgress : public QObject {
    Q_OBJECT
    VZ_OBSERVABLE(std::optional<ReadNowMiniStripResolvedPresentation>, miniStripScrubPresentation,
                  setMiniStripScrubPresentation)
    VZ_OBSERVABLE(qint64, overlayPlaybackClockRevision, setOverlayPlaybackClockRevision)
    VZ_OBSERVABLE(std::optional<PlaybackTextHighlight>, playbackTextHighlight, setPlaybackTextHighlight)

public:
    using QObject::QObject;

    std::optional<OverlayPlaybackProgress> overlayPlaybackProgress;
    std::optional<PausedPlaybackTextAnchor> pausedPlaybackTextAnchor;
    bool isPauseFadeInProgress = false;
    bool isResumingPausedMiniStripPresentation = false;
    std::optional<QString> activePlaybackBackendID;
    std::optional<QString> activePlaybackVoiceID;
    std::optional<qint64> overlayPreparingChunkIndex;
    std::optional<qint64> overlayTotalChunks;
    ActiveReadRealTimeFactor activeReadRealTimeFactor;
};

} // namespace vz
