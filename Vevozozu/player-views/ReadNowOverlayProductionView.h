#pragma once
// The seam between the application and the player's drawing: the full actions record the player gets,
// built from the presenter's callbacks, the application state's operations and the reading session, and
// the watcher that keeps the reading session on the playback timeline.

#include "Vevozozu/player-views/ReadNowOverlayPresentationState.h"

#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace vz {

// What the production view calls on the application state.
class ReadNowOverlayProductionHost {
public:
    virtual ~ReadNowOverlayProductionHost() = default;
    virtual void requestReadNowStop() = 0; // a stop (not a close), from the player
    virtual void toggleReadNowOverlayMiniStripInformation() = 0;
    virtual void updateMiniStripTextLaneWidth(double width, bool refreshesOverlay) = 0;
    virtual void applySentenceStep(int step) = 0;
    virtual void stepReadNowQueueItem(int step) = 0;
    virtual void beginOverlayScrub() = 0;
    virtual void previewOverlayScrub(double seconds) = 0;
    virtual void commitOverlayScrub(double seconds) = 0;
    virtual std::optional<qsizetype> playlistNavigatorPreviewIndex() const = 0;
    virtual void setPlaylistNavigatorPreviewIndex(std::optional<qsizetype> index) = 0;
    virtual void previewPlaylistNavigator(qsizetype index) = 0;
    virtual void commitPlaylistNavigator(qsizetype index) = 0;
    virtual bool textInspectionFollowPlaybackEnabled() const = 0;
};

// What the production view calls on the large reading window's session.
class ReadNowReadingSessionNavigation {
public:
    virtual ~ReadNowReadingSessionNavigation() = default;
    virtual void beginPlaylistOpen() = 0;
    // Before the player moves playback: the reader follows the moved position again.
    virtual void returnToPlayback(bool followPlaybackEnabled) = 0;
    virtual void syncTimelineID(const std::optional<QUuid>& timelineID) = 0;
};

// The presenter's callbacks (its fields 3 to 14).
struct ReadNowOverlayProductionCallbacks {
    std::function<void()> onTogglePause = [] {};
    std::function<void()> onClose = [] {};
    std::function<void()> onMinimize = [] {};
    std::function<void()> onConfirmStopConfirmation = [] {};
    std::function<void()> onCancelStopConfirmation = [] {};
    std::function<void(ReadNowOverlayIdlePresentation, const QString&)> onChangePresentation = [](auto,
                                                                                                  auto&) {};
    std::function<void()> onInteractionBegan = [] {};
    std::function<void()> onInteractionEnded = [] {};
    std::function<void(bool)> onMiniScrubberHoverChanged = [](bool) {};
    std::function<void()> onMiniScrubberInteractionBegan = [] {};
    std::function<void()> onMiniScrubberInteractionEnded = [] {};
    std::function<void(double)> onMiniStripTextLaneWidthChanged = [](double) {};
};

// host and session must outlive the actions.
ReadNowOverlayPresentationActions
makeReadNowOverlayProductionActions(ReadNowOverlayProductionHost& host,
                                    ReadNowReadingSessionNavigation& session,
                                    ReadNowOverlayProductionCallbacks callbacks);

// Syncs the session with the playback timeline once when first shown and whenever the seen value changes.
class ReadNowPlaybackTimelineWatcher {
public:
    explicit ReadNowPlaybackTimelineWatcher(ReadNowReadingSessionNavigation& session) : m_session(session) {}
    void observe(const std::optional<QUuid>& timelineID);

private:
    ReadNowReadingSessionNavigation& m_session;
    bool m_hasSeen = false;
    std::optional<QUuid> m_last;
};

} // namespace vz
