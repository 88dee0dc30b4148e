#pragma once
// What the window manager says about the window in front (_NET_ACTIVE_WINDOW with its _NET_WM_PID,
// WM_CLASS and _NET_WM_NAME), the window that holds the keyboard focus, and the keystrokes sent to it
// through XTest: the copy command, and single key presses for turning pages. Both talk to the X server
// named by DISPLAY; without one (a Wayland session without Xwayland focus) there is no active window and
// no keystroke.

#include <QString>
#include <cstdint>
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
    // What the server says about a window named earlier; none when it is gone.
    virtual std::optional<ActiveWindowFacts> window(quint32 windowID) = 0;
};

class CopyKeystrokePosting {
public:
    virtual ~CopyKeystrokePosting() = default;
    // Ctrl+C, or Ctrl+Shift+C for a terminal (where Ctrl+C interrupts the running program). False when the
    // keystroke cannot be made.
    virtual bool postCopyKeystroke(bool terminalWindow) = 0;
    // False where the keystroke reaches only some programs (in a Wayland session, XWayland's alone).
    virtual bool reachesEveryProgram() const = 0;
};

// One press of one key for the window with the keyboard focus, and the means to check which window that
// is first: XTest keys go to whatever has the focus, not to a chosen program.
class KeyPressPosting {
public:
    virtual ~KeyPressPosting() = default;
    // The top-level window that holds the X keyboard focus; none when the focus follows the pointer or
    // rests on the root window.
    virtual std::optional<ActiveWindowFacts> keyboardFocusWindow() = 0;
    // Asks the window manager to raise and focus the window (as a pager would); without a window manager,
    // raises it and gives it the focus directly.
    virtual bool raiseAndFocusWindow(quint32 windowID) = 0;
    // One key-down and one key-up of the keysym; false when no key code produces it or there is no server.
    virtual bool postKeyPress(std::uint32_t keysym) = 0;
};

class X11DesktopWindows final : public ActiveWindowReading,
                                public CopyKeystrokePosting,
                                public KeyPressPosting {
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
    std::optional<ActiveWindowFacts> window(quint32 windowID) override;
    bool postCopyKeystroke(bool terminalWindow) override;
    bool reachesEveryProgram() const override { return !m_wayland; }
    std::optional<ActiveWindowFacts> keyboardFocusWindow() override;
    bool raiseAndFocusWindow(quint32 windowID) override;
    bool postKeyPress(std::uint32_t keysym) override;

private:
    ActiveWindowFacts describe(quint32 windowID) const;
    bool hasXTest() const;

    struct Connection;
    Connection* m_x = nullptr;
    bool m_wayland = false;
};

} // namespace vz
