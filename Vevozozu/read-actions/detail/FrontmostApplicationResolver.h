#pragma once
// The program a capture comes from: the window in front as the window manager reports it, with its
// window class as the identifier and its title, unless it is one of the excluded programs (the
// application itself).

#include "Vevozozu/app-state/services/SourceApplicationResolving.h"
#include "platform/desktop-selection/DesktopWindows.h"
#include "platform/desktop-selection/WaylandToplevelWindows.h"

#include <functional>

namespace vz {

class FrontmostApplicationResolver final : public SourceApplicationResolving {
public:
    using Provider = std::function<std::optional<ReaderHelperSourceApplication>()>;
    // The name a program shows for itself, by window class; none when it has no desktop entry.
    using DisplayNames = std::function<std::optional<QString>(const QString& windowClass)>;

    // Names a window by its id: the window remembered when our popover opened.
    using WindowProvider = std::function<std::optional<ReaderHelperSourceApplication>(quint64 windowId)>;

    explicit FrontmostApplicationResolver(Provider provider, WindowProvider windowProvider = {});

    // Excluded identifiers are compared lower-cased (not trimmed) with the candidate's trimmed,
    // lower-cased identifier.
    std::optional<ReaderHelperSourceApplication>
    resolveSourceApplication(const QSet<QString>& excludingBundleIdentifiers) override;
    // Used once, by the next resolve, and only when no other program is in front (our own windows are,
    // or none): a read from our popover names the program the text came from, as a shortcut's read does.
    void rememberSourceWindow(quint64 windowId) { m_remembered = windowId; }

    // The production provider: the active window's class (its instance name when the class is blank) as
    // the identifier, the name of its desktop entry as the display name (else the identifier), its
    // trimmed title when it has one. Windows of this process give none.
    static Provider frontmostSourceApplication(std::shared_ptr<ActiveWindowReading> windows,
                                               qint64 ownProcessID, DisplayNames displayNames = {});
    static WindowProvider windowSourceApplication(std::shared_ptr<ActiveWindowReading> windows,
                                                  qint64 ownProcessID, DisplayNames displayNames = {});
    // In a Wayland session, the compositor's window list: the activated window's app_id (an XWayland
    // window's class) as the identifier; while one of our own windows is activated (the popover a read is
    // chosen in), the window activated before it.
    static Provider waylandSourceApplication(WaylandToplevelWindows& windows, QString ownAppID,
                                             DisplayNames displayNames = {});
    static std::optional<ReaderHelperSourceApplication>
    sourceApplication(const std::optional<ActiveWindowFacts>& window, qint64 ownProcessID,
                      const DisplayNames& displayNames = {});

private:
    Provider m_provider;
    WindowProvider m_windowProvider;
    std::optional<quint64> m_remembered;
};

} // namespace vz
