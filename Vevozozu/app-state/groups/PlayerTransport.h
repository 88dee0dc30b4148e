#pragma once
// The idle player's model of the Playlist while nothing plays, the scrubber's preview and committed
// position, the navigator's previewed position, and the presentation the start-up task chose.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/app-state/records/OverlayPlaybackRecords.h"
#include "Vevozozu/app-state/records/PlayerTransportRecords.h"
#include "Vevozozu/app-state/records/TextInspectionRecords.h"

#include <memory>
#include <optional>

namespace vz {

class PlayerTransport : public QObject {
    Q_OBJECT
    // Every assignment notifies, the same request again too: it tells the views to show it afresh.
    VZ_OBSERVABLE_EVERY_ASSIGNMENT(TextInspectionPanelRequestHandle, idleHugeReadingRequest,
                                   setIdleHugeReadingRequest)
    VZ_OBSERVABLE(std::optional<IdleReadNowTransport>, idleReadNowTransport, setIdleReadNowTransport)
    VZ_OBSERVABLE(std::optional<OverlayScrubPreview>, overlayScrubPreview, setOverlayScrubPreview)
    VZ_OBSERVABLE(std::optional<qsizetype>, playlistNavigatorPreviewIndex, setPlaylistNavigatorPreviewIndex)
    VZ_OBSERVABLE(std::optional<OverlayScrubPreview>, overlayCommittedScrubPresentation,
                  setOverlayCommittedScrubPresentation)

public:
    using QObject::QObject;

    std::optional<ReadNowOverlayIdlePresentation> startupPlayerPresentationOverride;
    QList<QueueItem> idleReadNowTransportBaseItems;

    // The preview being dragged, else the one committed on release.
    const std::optional<OverlayScrubPreview>& displayedOverlayScrubPreview() const
    {
        return overlayScrubPreview() ? overlayScrubPreview() : overlayCommittedScrubPresentation();
    }
};

} // namespace vz
