/*
 * Finds the program a capture comes from by reading a window and reducing it to an identifier, a
 * display name and an optional title. The three factories build callables over an X-style window
 * reader or the Wayland window list, and all of them pass window facts to sourceApplication, which
 * turns away own and unidentifiable windows. The resolver runs its provider first, applies the
 * exclusions, and asks the window provider about the remembered window only when nothing is left.
 */
#include "Vevozozu/read-actions/detail/FrontmostApplicationResolver.h"

#include <utility>

namespace vz {

FrontmostApplicationResolver::FrontmostApplicationResolver(Provider provider, WindowProvider windowProvider)
    : m_provider(std::move(provider)), m_windowProvider(std::move(windowProvider))
{
}

std::optional<ReaderHelperSourceApplication>
FrontmostApplicationResolver::resolveSourceApplication(const QSet<QString>& excludingBundleIdentifiers)
{
    // Taken before anything else, so the id is used up even when the provider answers; left in
    // place, it could name a stale window in a later resolve.
    const std::optional<quint64> remembered = std::exchange(m_remembered, std::nullopt);
    const auto excluded = [&](const ReaderHelperSourceApplication& application) {
        const QString candidate = application.bundleID.trimmed().toLower();
        for (const QString& identifier : excludingBundleIdentifiers)
            if (identifier.toLower() == candidate)
                return true;
        return false;
    };
    auto application = m_provider ? m_provider() : std::nullopt;
    // An excluded program counts as none in front, which lets the remembered window be tried
    // below.
    if (application && excluded(*application))
        application.reset();
    // The provider gives none for our own windows: with the popover's window remembered, that one is the
    // program the text came from.
    if (!application && remembered && m_windowProvider) {
        application = m_windowProvider(*remembered);
        if (application && excluded(*application))
            application.reset();
    }
    return application;
}

std::optional<ReaderHelperSourceApplication>
FrontmostApplicationResolver::sourceApplication(const std::optional<ActiveWindowFacts>& window,
                                                qint64 ownProcessID, const DisplayNames& displayNames)
{
    // A window without a process id is kept, since only a known id can show that it is our own.
    if (!window || (window->processID && *window->processID == ownProcessID))
        return std::nullopt;
    QString identifier = window->className.trimmed();
    if (identifier.isEmpty())
        identifier = window->classInstance.trimmed();
    // With class and instance both blank there is nothing to identify the program by, and a title
    // alone is not enough.
    if (identifier.isEmpty())
        return std::nullopt;
    std::optional<QString> title;
    if (window->title && !window->title->trimmed().isEmpty())
        title = window->title->trimmed();
    const auto name = displayNames ? displayNames(identifier) : std::nullopt;
    return ReaderHelperSourceApplication{identifier, name ? name->trimmed() : identifier, title};
}

FrontmostApplicationResolver::WindowProvider
FrontmostApplicationResolver::windowSourceApplication(std::shared_ptr<ActiveWindowReading> windows,
                                                      qint64 ownProcessID, DisplayNames displayNames)
{
    // The closure shares ownership of the reader, so it may outlive the caller; a null reader
    // gives no program.
    return [windows = std::move(windows), ownProcessID,
            displayNames = std::move(displayNames)](quint64 windowId) {
        return sourceApplication(windows ? windows->window(quint32(windowId)) : std::nullopt, ownProcessID,
                                 displayNames);
    };
}

FrontmostApplicationResolver::Provider
FrontmostApplicationResolver::frontmostSourceApplication(std::shared_ptr<ActiveWindowReading> windows,
                                                         qint64 ownProcessID, DisplayNames displayNames)
{
    return [windows = std::move(windows), ownProcessID, displayNames = std::move(displayNames)] {
        return sourceApplication(windows ? windows->activeWindow() : std::nullopt, ownProcessID,
                                 displayNames);
    };
}

FrontmostApplicationResolver::Provider
FrontmostApplicationResolver::waylandSourceApplication(WaylandToplevelWindows& windows, QString ownAppID,
                                                       DisplayNames displayNames)
{
    // The window list is held by reference, so it must outlive the returned provider.
    return [&windows, ownAppID = std::move(ownAppID),
            displayNames = std::move(displayNames)]() -> std::optional<ReaderHelperSourceApplication> {
        std::optional<WaylandToplevel> front = windows.activatedToplevel();
        if (front && front->appID == ownAppID)
            front = windows.lastActivatedOtherThan(ownAppID);
        if (!front)
            return std::nullopt;
        ActiveWindowFacts facts;
        facts.className = front->appID;
        facts.title = front->title;
        // No process id is filled in, so the -1 is not compared with anything; own windows were
        // already passed over by app id.
        return sourceApplication(facts, -1, displayNames);
    };
}

} // namespace vz
