/*
 * Fills the service slots of the application state with the objects that capture a selection, name
 * the program it came from and prepare its text. Window classes are turned into readable names
 * through the desktop entries in both the Wayland and the X11 route. The Wayland function
 * overwrites the resolver slot unconditionally, whereas installReadActions fills it only when no
 * real service is there, so in a Wayland session the former has to run first.
 */
#include "Vevozozu/read-actions/ReadActionsInstallation.h"

#include "Vevozozu/app-state/services/NoService.h"
#include "Vevozozu/read-actions/ReaderHelperConfigurationStore.h"
#include "Vevozozu/read-actions/ReaderHelperEngine.h"
#include "Vevozozu/read-actions/SelectionCaptureService.h"
#include "Vevozozu/read-actions/detail/FrontmostApplicationResolver.h"
#include "Vevozozu/text-preparation/SpeechTextNormalizer.h"
#include "platform/desktop-selection/DesktopEntryNames.h"

#include <QCoreApplication>

namespace vz {

namespace {

FrontmostApplicationResolver::DisplayNames desktopEntryDisplayNames()
{
    // The lambda holds the shared pointer by value, so its copies use one DesktopEntryNames and
    // keep it alive after this function returns.
    auto names = std::make_shared<DesktopEntryNames>();
    return [names](const QString& windowClass) { return names->displayName(windowClass); };
}

} // namespace

void installWaylandSourceApplications(AppStateServices& services, WaylandToplevelWindows& windows,
                                      const QString& ownAppID)
{
    services.sourceApplicationResolver =
        std::make_shared<FrontmostApplicationResolver>(FrontmostApplicationResolver::waylandSourceApplication(
            windows, ownAppID, desktopEntryDisplayNames()));
}

void installReadActions(AppStateEnvironment& environment)
{
    AppStateServices& services = environment.services;
    // One X11DesktopWindows object serves the selection capture, in two roles, and the resolver
    // below.
    auto windows = std::make_shared<X11DesktopWindows>();
    services.selectionCaptureService = std::make_shared<SelectionCaptureService>(
        std::make_shared<AtspiFocusedSelectionReader>(), QtClipboardAccess::forSession(), windows, windows);
    if (!holdsRealService(services.sourceApplicationResolver)) {
        const qint64 ownProcess = QCoreApplication::applicationPid();
        const auto displayName = desktopEntryDisplayNames();
        services.sourceApplicationResolver = std::make_shared<FrontmostApplicationResolver>(
            FrontmostApplicationResolver::frontmostSourceApplication(windows, ownProcess, displayName),
            FrontmostApplicationResolver::windowSourceApplication(windows, ownProcess, displayName));
    }
    if (!services.speechTextNormalizer)
        services.speechTextNormalizer = std::make_shared<SpeechTextNormalizer>();
    // The engine keeps a normaliser of its own, built the same way.
    services.readerHelperEngine =
        std::make_shared<ReaderHelperEngine>(std::make_shared<SpeechTextNormalizer>());
    // Without a standard store the defaults apply, so readerHelperConfiguration is set on either
    // path.
    if (const auto& store = environment.preferences.standard)
        environment.readerHelperConfiguration = loadReaderHelperConfiguration(*store);
    else
        environment.readerHelperConfiguration = defaultReaderHelperConfiguration();
}

} // namespace vz
