/*
 * Wires each player action to the presenter's callbacks, the host or the reading session, and
 * forwards timeline changes to the session. Actions that move playback first send the session back
 * to the playing position and then call the host. Previews skip that step, because they may still
 * be abandoned. The closures share one set of callbacks but only borrow the host and session.
 */
#include "Vevozozu/player-views/ReadNowOverlayProductionView.h"

namespace vz {

ReadNowOverlayPresentationActions
makeReadNowOverlayProductionActions(ReadNowOverlayProductionHost& host,
                                    ReadNowReadingSessionNavigation& session,
                                    ReadNowOverlayProductionCallbacks callbacks)
{
    // Shared ownership lets the closures outlive this call and keeps copies of the record cheap: a
    // copy takes another reference to the same callbacks, not a second set.
    auto c = std::make_shared<ReadNowOverlayProductionCallbacks>(std::move(callbacks));
    ReadNowOverlayProductionHost* h = &host;
    ReadNowReadingSessionNavigation* s = &session;
    // Before every move of the playing position, never before a previewed scrub.
    const auto prepare = [h, s] { s->returnToPlayback(h->textInspectionFollowPlaybackEnabled()); };

    ReadNowOverlayPresentationActions a;
    a.onTogglePause = [c] { c->onTogglePause(); };
    // A stop goes to the host, while a close goes to the presenter's callback, so the two must not
    // be swapped.
    a.onStop = [h] { h->requestReadNowStop(); };
    a.onClose = [c] { c->onClose(); };
    a.onMinimize = [c] { c->onMinimize(); };
    a.onConfirmStopConfirmation = [c] { c->onConfirmStopConfirmation(); };
    a.onCancelStopConfirmation = [c] { c->onCancelStopConfirmation(); };
    a.onChangePresentation = [c](ReadNowOverlayIdlePresentation p, const QString& reason) {
        c->onChangePresentation(p, reason);
    };
    a.onOpenPlaylist = [c, s] {
        // The session learns of the playlist opening before the presentation changes, so it is
        // already prepared if the change shows the reading window at once.
        s->beginPlaylistOpen();
        c->onChangePresentation(ReadNowOverlayIdlePresentation::hugeReading, QStringLiteral("open_playlist"));
    };
    a.onToggleMiniStripInformation = [h] { h->toggleReadNowOverlayMiniStripInformation(); };
    a.onInteractionBegan = [c] { c->onInteractionBegan(); };
    a.onInteractionEnded = [c] { c->onInteractionEnded(); };
    a.onMiniScrubberHoverChanged = [c](bool hovered) { c->onMiniScrubberHoverChanged(hovered); };
    a.onMiniScrubberInteractionBegan = [c] { c->onMiniScrubberInteractionBegan(); };
    a.onMiniScrubberInteractionEnded = [c] { c->onMiniScrubberInteractionEnded(); };
    a.onMiniStripTextLaneWidthChanged = [c, h](double width) {
        // The host has the new width before the presenter hears of it, so a presenter that reads
        // the host back sees the current value.
        h->updateMiniStripTextLaneWidth(width, true);
        c->onMiniStripTextLaneWidthChanged(width);
    };
    a.onStepCurrentMessage = [h, prepare](int step) {
        prepare();
        h->applySentenceStep(step);
    };
    a.onStepQueueItem = [h, prepare](int step) {
        prepare();
        h->stepReadNowQueueItem(step);
    };
    a.onBeginScrub = [h] { h->beginOverlayScrub(); };
    a.onChangeScrub = [h](double seconds) { h->previewOverlayScrub(seconds); };
    a.onCommitScrub = [h, prepare](double seconds) {
        prepare();
        h->commitOverlayScrub(seconds);
    };
    // A navigator drag is one interaction: its first preview begins it, a cancel or commit ends it.
    a.onPlaylistNavigatorPreview = [c, h](qsizetype index) {
        // Must be read before the preview call, which may set the index. Afterwards the first
        // preview would look like a later one and the interaction would never begin.
        const bool first = !h->playlistNavigatorPreviewIndex().has_value();
        h->previewPlaylistNavigator(index);
        if (first)
            c->onInteractionBegan();
    };
    a.onPlaylistNavigatorCancel = [c, h] {
        // Clearing the index makes the next preview count as a first one again. It also comes
        // before the end callback, so the presenter sees no preview left over.
        h->setPlaylistNavigatorPreviewIndex(std::nullopt);
        c->onInteractionEnded();
    };
    a.onPlaylistNavigatorCommit = [c, h, prepare](qsizetype index) {
        prepare();
        h->commitPlaylistNavigator(index);
        c->onInteractionEnded();
    };
    return a;
}

void ReadNowPlaybackTimelineWatcher::observe(const std::optional<QUuid>& timelineID)
{
    // m_last starts empty, so without m_hasSeen a first observation of an empty ID would look
    // unchanged and be skipped. The sequence empty, empty, A syncs on the first and third calls.
    if (m_hasSeen && timelineID == m_last)
        return;
    // Both fields are stored before the session is called, so a nested observe() with the same ID
    // returns at once and does not loop.
    m_hasSeen = true;
    m_last = timelineID;
    m_session.syncTimelineID(timelineID);
}

} // namespace vz
