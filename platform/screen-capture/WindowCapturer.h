#pragma once
// The windows on the desktop and images of chosen windows only, for capturing a page from the program
// that shows it while other programs' windows lie on top. Frames and rectangles are in points, global
// ones with the origin at the top left of the primary screen, y down. On X11: the window manager's client
// list and stacking order, and each window's own content through the Composite extension; in a Wayland
// session the same for the programs that run through XWayland. A native Wayland client has no X server to
// ask, and the capturer says so.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vz {

struct CapturableDisplay {
    quint32 displayID = 0; // as displayIdentifier() gives it
    QRectF bounds;         // global points
    double scale = 1;      // pixels per point
    bool operator==(const CapturableDisplay&) const = default;
};

struct CapturableWindow {
    quint32 windowID = 0;
    qint64 processID = 0; // 0 when the window does not say
    QRectF frame;         // global points
    int layer = 0;        // 0 for ordinary document windows; docks, palettes and always-on-top ones are not 0
    bool onScreen = true;
    bool operator==(const CapturableWindow&) const = default;
};

struct ShareableWindowContent {
    std::vector<CapturableDisplay> displays;
    std::vector<CapturableWindow> windows;
};

struct WindowStackingOrder {
    QHash<quint32, int> positions; // 0 is the front-most
    QSet<quint32> transparent;     // opacity below 0.01
};

class WindowCapturer {
public:
    virtual ~WindowCapturer() = default;
    // Whether windows can be listed and captured in this session at all.
    virtual bool canCaptureWindows() const = 0;
    // Nothing when the window system cannot be asked.
    virtual std::optional<ShareableWindowContent> shareableContent() = 0;
    // Nothing when the window system keeps no stacking order.
    virtual std::optional<WindowStackingOrder> frontToBackOrder() = 0;
    // An image of `sourceRect` (points, relative to the display's top-left corner) that shows only the
    // given windows, `pixelSize` pixels large; nothing when it cannot be taken. `done` runs once, later,
    // on the caller's loop.
    virtual void captureWindows(const CapturableDisplay& display, const std::vector<quint32>& windowIDs,
                                const QRectF& sourceRect, QSize pixelSize,
                                std::function<void(std::optional<QImage>)> done) = 0;
};

// X11 through Qt's own connection. Windows are redirected off screen (automatic Composite redirection)
// the first time they are captured, so their whole content can be read while other windows cover them.
// Without the Composite extension it falls back to the window's visible pixels and logs that once.
class X11WindowCapturer final : public WindowCapturer {
public:
    X11WindowCapturer();
    ~X11WindowCapturer() override;
    bool canCaptureWindows() const override;
    std::optional<ShareableWindowContent> shareableContent() override;
    std::optional<WindowStackingOrder> frontToBackOrder() override;
    void captureWindows(const CapturableDisplay& display, const std::vector<quint32>& windowIDs,
                        const QRectF& sourceRect, QSize pixelSize,
                        std::function<void(std::optional<QImage>)> done) override;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Tests and machines without a window system: the windows are what the test sets, and a capture is an
// image of the requested size filled with the colour, recorded with its request and answered at once.
class InMemoryWindowCapturer final : public WindowCapturer {
public:
    struct Capture {
        quint32 displayID;
        std::vector<quint32> windowIDs;
        QRectF sourceRect;
        QSize pixelSize;
    };

    bool available = true;
    std::optional<ShareableWindowContent> content = ShareableWindowContent{};
    std::optional<WindowStackingOrder> order = WindowStackingOrder{};
    bool capturesFail = false;
    QColor fill = Qt::white;
    // Runs while a capture is taken, before its image is handed back (a window dragged meanwhile).
    std::function<void(InMemoryWindowCapturer&)> duringCapture;
    std::vector<Capture> captures;

    bool canCaptureWindows() const override { return available; }
    std::optional<ShareableWindowContent> shareableContent() override { return content; }
    std::optional<WindowStackingOrder> frontToBackOrder() override { return order; }
    void captureWindows(const CapturableDisplay& display, const std::vector<quint32>& windowIDs,
                        const QRectF& sourceRect, QSize pixelSize,
                        std::function<void(std::optional<QImage>)> done) override;

    // The window with that id; it must exist.
    CapturableWindow& window(quint32 windowID);
};

} // namespace vz
