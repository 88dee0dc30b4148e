#pragma once
// The one floating panel the "New read is ready" chooser and the action notices share, as the conflict
// presenter sees it: never key or main, never activates the application. Frames are in the geometry
// module's bottom-left space; the Qt window converts at its own edge.

#include "Vevozozu/app-state/records/CaptureRecords.h"
#include "Vevozozu/app-state/records/PlayerLookRecords.h"
#include "Vevozozu/player-chrome/detail/ReadNowActionNoticeLayout.h"

#include <QRectF>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>

namespace vz {

class AppState;
class ReadNowPlaybackConflictChooser;

class ReadNowSharedMessagePanel {
public:
    virtual ~ReadNowSharedMessagePanel() = default;

    // The requested frame fitted into a screen's visible frame, keeping up to 76 points above its bottom
    // free; the reminder panel of the player uses the same rule.
    static QRectF fittedFrame(const QRectF& frame, const QRectF& visibleFrame);

    virtual QRectF frame() const = 0;
    virtual void setFrame(const QRectF& frame, bool display) = 0;
    // The visible frame of the screen the panel is on; absent when it is on none.
    virtual std::optional<QRectF> screenVisibleFrame() const = 0;
    virtual void setSizeLimits(const QSizeF& minimum, const QSizeF& maximum) = 0;
    // Fixed-colour themes draw the panel in the light appearance; otherwise it follows the desktop.
    virtual void setLightAppearancePinned(bool pinned) = 0;
    // Each call hosts a new view, so the view's own state (arrival, help) starts over.
    virtual void showChooser(std::shared_ptr<ReadNowPlaybackConflictChooser> chooser) = 0;
    // The height the shown chooser's content takes as laid out; none where nothing lays it out.
    virtual std::optional<double> chooserContentHeight() const = 0;
    virtual void showNotice(const MenuBarActionFeedback& feedback, ReadNowBarTheme theme,
                            const ReadNowActionNoticeLayout& layout, std::function<void()> onAcknowledge) = 0;
    // Ordered front without activating the application.
    virtual void orderFrontRegardless() = 0;
    virtual void orderOut() = 0;
    virtual void close() = 0;

    // What the window system reports; the presenter is the only listener.
    std::function<void()> onDidMove;
    std::function<void()> onWillClose;
    std::function<void()> onDidChangeScreen;
};

// Makes the panel with its first content rectangle.
using ReadNowSharedMessagePanelFactory =
    std::function<std::unique_ptr<ReadNowSharedMessagePanel>(const QRectF&)>;

} // namespace vz
