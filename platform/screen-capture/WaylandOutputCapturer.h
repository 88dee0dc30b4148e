#pragma once
// A picture of part of a Wayland output as it is shown, taken through a wlroots compositor's screen copy
// (wlr-screencopy) on a connection of our own: what the screen shows there, whichever program's window
// that is, without asking the user each time as the desktop portal does. The caller makes sure the window
// it means is the one in front.

#include <QImage>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

namespace vz {

class WaylandOutputCapturer {
public:
    struct Connection;

    // How long the compositor may take to hand over one picture.
    static constexpr int captureTimeoutMilliseconds = 3000;

    // The compositor of WAYLAND_DISPLAY, or the one named (a socket name or path). Nothing when no
    // compositor answers or it has no output or no screen copy; `failure` then says which.
    static std::unique_ptr<WaylandOutputCapturer> connect(const QString& display = {},
                                                          QString* failure = nullptr);
    ~WaylandOutputCapturer();
    WaylandOutputCapturer(const WaylandOutputCapturer&) = delete;
    WaylandOutputCapturer& operator=(const WaylandOutputCapturer&) = delete;

    // `region` of the output named `outputName` (as its QScreen is named; the first output when empty or
    // when the compositor names none) in that output's logical coordinates (the whole output when empty),
    // in the output's pixels, the pointer left out; nothing when there is no such output, or the compositor
    // refuses or does not answer in time.
    std::optional<QImage> capture(const QRect& region = {}, const QString& outputName = {});

private:
    explicit WaylandOutputCapturer(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> m_connection;
};

} // namespace vz
