#pragma once
// The player's one window as the presenter sees it: a titled, resizable window for the large view, or a
// floating panel that never takes focus for the mini strip and the icon pill. Frames are in the
// bottom-left space of the geometry module; a window converts at its own edge.

#include "Vevozozu/app-state/records/PlayerTransportRecords.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>

namespace vz {

enum class ReadNowOverlayPanelKind { titledWindow, floatingPanel };

// How a presentation's window behaves; the large view and the compact presentations differ in every row.
struct ReadNowOverlayPanelConfiguration {
    ReadNowOverlayPanelKind kind = ReadNowOverlayPanelKind::floatingPanel;
    bool resizable = false;
    bool allowsMainWindow = false; // may become the key (focused) and main window
    bool becomesKeyOnlyIfNeeded = true;
    bool movableByWindowBackground = false;
    bool floatingPanel = true;    // stays above ordinary windows
    bool joinsAllDesktops = true; // shown on every virtual desktop
    int windowLevel = 3;          // 0 normal, 3 floating
    QString accessibilityIdentifier;
    bool operator==(const ReadNowOverlayPanelConfiguration&) const = default;
};
ReadNowOverlayPanelConfiguration
readNowOverlayPanelConfiguration(ReadNowOverlayIdlePresentation presentation);

// The compact presentations have one fixed size; the large view has a floor only.
struct ReadNowOverlaySizeLimits {
    QSizeF minimum;
    QSizeF maximum;
    bool operator==(const ReadNowOverlaySizeLimits&) const = default;
};
inline constexpr double readNowGreatestFiniteSize = 16777215; // the largest size a window takes
ReadNowOverlaySizeLimits readNowOverlaySizeLimits(ReadNowOverlayIdlePresentation presentation,
                                                  bool informationExpanded);
// A live resize of the large view stops at 1200 by 650.
QSizeF readNowOverlayWillResize(ReadNowOverlayIdlePresentation presentation, const QSizeF& proposed);

class ReadNowOverlayWindow {
public:
    virtual ~ReadNowOverlayWindow() = default;

    virtual QRectF frame() const = 0;
    virtual void setFrame(const QRectF& frame, bool animate) = 0;
    // The visible frame of the screen the window is on; absent when it is on none.
    virtual std::optional<QRectF> screenVisibleFrame() const = 0;
    virtual void configure(const ReadNowOverlayPanelConfiguration& configuration) = 0;
    virtual void setSizeLimits(const ReadNowOverlaySizeLimits& limits) = 0;
    // Fixed-colour themes pin their window to the light scheme; otherwise it follows the desktop.
    virtual void setLightColorSchemePinned(bool pinned) = 0;
    virtual void setShellCornerRadius(double radius) = 0;
    virtual bool isVisible() const = 0;
    virtual bool isMiniaturized() const = 0;
    virtual void orderFront(bool activating) = 0;
    virtual void orderBack() = 0;
    virtual void orderOut() = 0;
    virtual void close() = 0;
    virtual bool isKeyWindow() const = 0;
    // Whether the desktop can minimise the window at all (a tiling compositor cannot).
    virtual bool canMiniaturize() const = 0;
    virtual void miniaturize() = 0;
    virtual void deminiaturize() = 0;
    // How long the window's own animated resize to `target` takes, in seconds.
    virtual double animationResizeTime(const QRectF& target) const = 0;
    // The shell's corner radius eased in and out from `from` (or from where a running morph stands) to `to`.
    virtual void animateShellCornerRadius(double from, double to, double duration) = 0;
    // Draws the application state anew (the presenter calls it after each update).
    virtual void refreshContent() = 0;

    // The pointer entered (true) or left (false) the window.
    std::function<void(bool)> onPointerInsideChanged;
    // What the window system reports; the presenter is the only listener.
    std::function<void()> onWillMove; // the user starts to move the window
    std::function<void()> onDidMove;
    std::function<void()> onDidResize;
    std::function<void()> onDidEndLiveResize;
    std::function<bool()> onShouldClose; // false keeps the window open
    std::function<void()> onWillClose;
    std::function<void()> onDidMiniaturize;
    std::function<void()> onDidDeminiaturize;
    void clearEventHandlers()
    {
        onPointerInsideChanged = {};
        onWillMove = onDidMove = onDidResize = onDidEndLiveResize = onWillClose = onDidMiniaturize =
            onDidDeminiaturize = {};
        onShouldClose = {};
    }
};

// What the windowing system says about the pointer.
class ReadNowOverlayPointer {
public:
    virtual ~ReadNowOverlayPointer() = default;
    virtual QPointF mouseLocation() const = 0; // bottom-left space
    virtual int pressedMouseButtons() const = 0;
};

} // namespace vz
