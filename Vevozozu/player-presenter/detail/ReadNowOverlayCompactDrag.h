#pragma once
// Following the user's drag of the compact panel: each move with a button held stores the backing
// frame and restarts a 160 ms pause; once the button is up and the frame has stood still for that long
// the panel slides fully onto its visible screen (and into a corner it lies near). Moves the presenter
// makes itself never come here.

#include "Vevozozu/player-presenter/detail/ReadNowOverlayCompactFrames.h"
#include "platform/async/Executor.h"

#include <functional>

namespace vz {

class ReadNowOverlayWindow;

class ReadNowOverlayCompactDragHost {
public:
    virtual ~ReadNowOverlayCompactDragHost() = default;
    virtual ReadNowOverlayWindow* panel() const = 0;
    virtual bool presentationIsCompact() const = 0;
    // False when the application state is gone.
    virtual bool informationExpanded() const = 0;
    virtual QList<QRectF> screensForFrameMath() const = 0;
    virtual int pressedMouseButtons() const = 0;
    virtual void logWindowGeometry(const QString& event, const std::optional<QRectF>& target,
                                   const std::optional<bool>& animated) = 0;
    // Set around the presenter's own frame changes, so the window's move reports count as its own.
    virtual void setSnappingFrame(bool snapping) = 0;
    virtual void noteLastKnownPlayerFrame() = 0;
};

class ReadNowOverlayCompactDrag {
public:
    static constexpr double snapPauseSeconds = 0.160;

    ReadNowOverlayCompactDrag(Executor& executor, ReadNowOverlayCompactFrames& frames,
                              ReadNowOverlayCompactDragHost& host)
        : executor_(executor), frames_(frames), host_(host)
    {
    }
    ~ReadNowOverlayCompactDrag();
    ReadNowOverlayCompactDrag(const ReadNowOverlayCompactDrag&) = delete;
    ReadNowOverlayCompactDrag& operator=(const ReadNowOverlayCompactDrag&) = delete;

    // The window is about to move (the caller checked it is the panel and no programmatic close runs).
    void windowWillMove();
    // The compact panel moved by the user (the caller logged it and set aside its own moves).
    void windowDidMove();
    void scheduleCompactSnap();
    void cancelSnap();

    bool hasPendingSnap() const { return snapTimer_.has_value(); }
    bool isUserMoveInProgress() const { return userMoveInProgress_; }

private:
    void snapPauseEnded(TimerId id, QRectF frameAtStart);
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    Executor& executor_;
    ReadNowOverlayCompactFrames& frames_;
    ReadNowOverlayCompactDragHost& host_;
    std::optional<TimerId> snapTimer_;
    bool userMoveInProgress_ = false;
};

} // namespace vz
