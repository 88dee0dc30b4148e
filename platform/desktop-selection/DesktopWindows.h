#pragma once
// What the window manager says about the window in front (_NET_ACTIVE_WINDOW with its _NET_WM_PID,
// WM_CLASS and _NET_WM_NAME), and the copy keystroke sent to it through XTest. Both talk to the X server
// named by DISPLAY; without one (a Wayland session without Xwayland focus) there is no active window and
// no keystroke.

#include <QString>
#include <optional>

namespace vz {

struct ActiveWindowFacts {
    quint32 windowID = 0;
    std::optional<qint64> processID;
    QString classInstance; // WM_CLASS, first string
    QString className;     // WM_CLASS, second string: the program's identifier
    std::optional<QString> title;
    bool operator==(const ActiveWindowFacts&) const = default;
};

class ActiveWindowReading {
public:
    virtual ~ActiveWindowReading() = default;
    virtual std::optional<ActiveWindowFacts> activeWindow() = 0;
};

class CopyKeystrokePosting {
public:
    virtual ~CopyKeystrokePosting() = default;
    // Ctrl+C, or Ctrl+Shift+C for a terminal (where Ctrl+C interrupts the running program). False when the
    // keystroke cannot be made.
    virtual bool postCopyKeystroke(bool terminalWindow) = 0;
    // False where the keystroke reaches only some programs (in a Wayland session, XWayland's alone).
    virtual bool reachesEveryProgram() const { return true; }
};

class X11DesktopWindows final : public ActiveWindowReading, public CopyKeystrokePosting {
public:
    enum class Session { fromEnvironment, x11, wayland };

    // The display of DISPLAY when empty. In a Wayland session the X server is Xwayland, which reaches only
    // its own clients: the keystroke is sent only while one of them is the active window.
    explicit X11DesktopWindows(const QString& display = {}, Session session = Session::fromEnvironment);
    ~X11DesktopWindows() override;
    X11DesktopWindows(const X11DesktopWindows&) = delete;
    X11DesktopWindows& operator=(const X11DesktopWindows&) = delete;

    bool isConnected() const;
    std::optional<ActiveWindowFacts> activeWindow() override;
    bool postCopyKeystroke(bool terminalWindow) override;
    bool reachesEveryProgram() const override { return !m_wayland; }

private:
    struct Connection;
    Connection* m_x = nullptr;
    bool m_wayland = false;
};

} // namespace vz
