#pragma once
// The desktop side of text capture for the running program: OCR Capture's screenshot (the X11 grab, or in a
// Wayland session the desktop portal's, chosen for the session), recognition and region selection panels,
// book page capture from the source program's windows and its page-turn key (through the X server, or for a
// native Wayland client on a wlroots compositor through its window list, screen copy and virtual keyboard),
// and Read URL's article loader on an off-the-record web page. They live as long as the program; the state's
// services hold them through shared pointers that do not own them.

#include "Vevozozu/app-state/AppStateServices.h"
#include "platform/async/Executor.h"

#include <memory>
#include <optional>

namespace vz {

class ApplicationViews;
class OCRRegionSelector;
class ScreenCapturer;
class WaylandOutputCapturer;
class WaylandToplevelWindows;
class WindowCapturer;
class X11DesktopWindows;

class CaptureDesktopServices {
public:
    // Before the application object exists: what the web page needs of the process.
    static void prepareApplication();

    // The selection panels load their views into `views`, which outlives these services.
    CaptureDesktopServices(Executor& mainLoop, ApplicationViews& views);
    ~CaptureDesktopServices();

    // OCR Capture, book page recognition and page turns, and Read URL in place of the state's stand-ins.
    // Without the bundled article script Read URL keeps its stand-in and the answer says why.
    std::optional<QString> install(AppStateServices& services, const QString& resourceFolder);

    // A native Wayland client's view of the compositor's windows; none on X11, and where the compositor
    // lists no windows, copies no screen or types no keys for other programs (GNOME).
    WaylandToplevelWindows* waylandWindows() const { return m_waylandWindows.get(); }
    // OCR Capture copies the screen through the compositor, with no portal to ask: the session's
    // screen capture access is there.
    bool capturesScreenItself() const { return m_capturesScreenItself; }

private:
    std::optional<QString> installReadURL(AppStateServices& services, const QString& resourceFolder);

    Executor& m_mainLoop;
    std::unique_ptr<WaylandToplevelWindows> m_waylandWindows;
    // An XWayland client's view of the same list, for naming the program a read comes from only.
    std::unique_ptr<WaylandToplevelWindows> m_namingWindows;
    std::unique_ptr<WaylandOutputCapturer> m_waylandOutput;
    std::unique_ptr<ScreenCapturer> m_capturer; // may copy through m_waylandOutput
    bool m_capturesScreenItself = false;
    std::unique_ptr<WindowCapturer> m_windowCapturer;
    // The book's page turns: the keyboard focus and one key press at a time.
    std::unique_ptr<X11DesktopWindows> m_keys;
    std::unique_ptr<OCRRegionSelector> m_selector;
};

} // namespace vz
