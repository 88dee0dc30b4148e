#pragma once
// Screen capture in a wlroots session whose desktop portal has no Screenshot interface (Debian 12's portal
// with the wlroots backend alone offers none): the compositor's screen copy, on our own connection, of the
// screen a rectangle lies on. No prompt: the compositor lets its clients copy the screen, as the page
// capture of a book does.

#include "platform/screen-capture/ScreenCapturer.h"

namespace vz {

class WaylandOutputCapturer;

class WaylandScreenCapturer final : public ScreenCapturer {
public:
    // `output` outlives this capturer.
    explicit WaylandScreenCapturer(WaylandOutputCapturer& output) : m_output(output) {}

    bool hasScreenRecordingAccess() const override { return true; }
    bool canCaptureScreen() const override { return true; }
    std::optional<QRectF> displayBounds(quint32 displayID) const override;
    // The part of the rectangle on the screen that holds its centre.
    void captureRect(const QRectF& globalRect, std::function<void(std::optional<QImage>)> done) override;
    bool picturesWholeDesktop() const override { return false; }

private:
    WaylandOutputCapturer& m_output;
};

} // namespace vz
