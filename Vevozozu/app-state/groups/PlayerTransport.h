#pragma once
// The idle player's model of the Playlist while nothing plays, the scrubber's preview and committed
// position, the navigator's previewed position, and the presentation the start-up task chose.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/app-state/records/OverlayPlaybackRecords.h"
#include "Vevozozu/app-state/records/PlayerTransportRecords.h"
#include "Vevozozu/app-state/records/TextInspectionRecords.h"

#include <memory>
#include <optional>
#include <utility>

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

    // The presentation the start-up task chose for the player while it runs; none outside it.
    const std::optional<ReadNowOverlayIdlePresentation>& startupPlayerPresentationOverride() const
    {
        return m_startupPlayerPresentationOverride;
    }
    void setStartupPlayerPresentationOverride(std::optional<ReadNowOverlayIdlePresentation> presentation)
    {
        m_startupPlayerPresentationOverride = presentation;
    }
    // The queue items the idle player's model was made from, kept while that model shows.
    const QList<QueueItem>& idleReadNowTransportBaseItems() const { return m_idleReadNowTransportBaseItems; }
    void setIdleReadNowTransportBaseItems(QList<QueueItem> items)
    {
        m_idleReadNowTransportBaseItems = std::move(items);
    }
    void clearIdleReadNowTransportBaseItems() { m_idleReadNowTransportBaseItems.clear(); }

    // The preview being dragged, else the one committed on release.
    const std::optional<OverlayScrubPreview>& displayedOverlayScrubPreview() const
    {
        return overlayScrubPreview() ? overlayScrubPreview() : overlayCommittedScrubPresentation();
    }

private:
    std::optional<ReadNowOverlayIdlePresentation> m_startupPlayerPresentationOverride;
    QList<QueueItem> m_idleReadNowTransportBaseItems;
};

} // namespace vz
