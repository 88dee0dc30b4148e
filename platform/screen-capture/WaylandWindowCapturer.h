#pragma once
// The native windows of a wlroots compositor as the book capture sees them. The compositor tells neither
// a window's place nor its program, so each window stands for a program of its own (its processID is its
// WaylandToplevel id) and is taken to cover every screen; there is no stacking order. A display's
// picture comes from the output its screen is named for. A picture is
// what the output shows in the rectangle, taken only once the window asked for is the activated one: it
// is activated first, and when it does not come to the front in time there is no picture. This program's
// floating windows are hidden meanwhile; another program's that lies on top of it there (a notification)
// is in the picture too.

#include "platform/screen-capture/WindowCapturer.h"

#include <QObject>

namespace vz {

class WaylandToplevelWindows;
class WaylandOutputCapturer;

class WaylandWindowCapturer final : public WindowCapturer {
public:
    // How long a window may take to come to the front, and how often it is looked at meanwhile.
    static constexpr int activationWaitMilliseconds = 1500;
    static constexpr int activationPollMilliseconds = 50;
    // How long this program's floating windows are given to leave the screen before the copy.
    static constexpr int ownWindowsHideMilliseconds = 100;

    // Both must outlive the capturer.
    WaylandWindowCapturer(WaylandToplevelWindows& windows, WaylandOutputCapturer& output);
    ~WaylandWindowCapturer() override;

    bool canCaptureWindows() const override;
    std::optional<ShareableWindowContent> shareableContent() override;
    std::optional<WindowStackingOrder> frontToBackOrder() override { return std::nullopt; }
    // Only the first window is looked for (a native window is its program's only one here).
    void captureWindows(const CapturableDisplay& display, const std::vector<quint32>& windowIDs,
                        const QRectF& sourceRect, QSize pixelSize,
                        std::function<void(std::optional<QImage>)> done) override;

private:
    void captureOnceInFront(quint32 windowID, QString output, QRect outputRect, QSize pixelSize, int waited,
                            std::function<void(std::optional<QImage>)> done);

    WaylandToplevelWindows& m_windows;
    WaylandOutputCapturer& m_output;
    // Owns the pending waits: they end with the capturer.
    QObject m_context;
};

} // namespace vz
