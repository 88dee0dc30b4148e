#pragma once
// The player's bookkeeping while a read plays: its progress model and tracking task, the mini strip's
// live page and paginator cache, the highlight of the playing chunk, the pause anchor and fade, and the
// engine, voice and chunk counts of the read.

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

    TaskHandle<> overlayTrackingTask;
    std::optional<OverlayPlaybackProgress> overlayPlaybackProgress;
    double miniStripTextLaneWidth = 466.0; // points
    std::shared_ptr<const ReadNowMiniStripPaginatorCacheKey> miniStripPaginatorCacheKey;
    std::shared_ptr<ReadNowMiniStripTextPaginator> miniStripPaginator;
    std::optional<ReadNowPlaybackLocation> miniStripLiveLocation;
    std::optional<PlaybackTextHighlightKind> miniStripLiveHighlightKind;
    bool miniStripLiveHighlightsCoarseChunk = false;
    std::optional<qsizetype> miniStripLivePageIndex;
    std::optional<QUuid> miniStripLivePlaylistItemID;
    std::optional<PausedPlaybackTextAnchor> pausedPlaybackTextAnchor;
    bool isPauseFadeInProgress = false;
    bool isResumingPausedMiniStripPresentation = false;
    std::optional<QString> activePlaybackBackendID;
    std::optional<QString> activePlaybackBackendName;
    std::optional<QString> activePlaybackVoiceID;
    std::optional<qint64> overlayPreparingChunkIndex;
    std::optional<qint64> overlayTotalChunks;
    ActiveReadRealTimeFactor activeReadRealTimeFactor;
};

} // namespace vz
