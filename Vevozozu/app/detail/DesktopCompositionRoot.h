#pragma once
// The composition root's desktop half: the live state as makeLiveAppState builds it, with the desktop's
// services in place of its headless ones, the floating player with its panes in the application's one
// engine, the conflict chooser and the tray's read actions. The program builds the platform objects and
// calls it once the delegate asks for the state.

#include "Vevozozu/app/CompositionRoot.h"
#include "Vevozozu/app/detail/QtShellPlatform.h"

#include <memory>

class QNetworkAccessManager;

namespace vz {

class ApplicationViews;
class CaptureDesktopServices;
class DistributedNotificationCenter;
class PrivacyAccess;
class ReadNowPlaybackConflictApplication;

// What the program made before the state; all of it outlives the state.
struct DesktopPlatform {
    Executor* mainLoop = nullptr;                                  // required
    std::shared_ptr<PreferenceStore> standardPreferences;          // required
    ApplicationViews* views = nullptr;                             // required
    QtShellPlatform* shell = nullptr;                              // required
    CaptureDesktopServices* capture = nullptr;                     // required
    ReadNowPlaybackConflictApplication* conflictChooser = nullptr; // required
    std::shared_ptr<PrivacyAccess> privacy;                        // required
    // For the download of the Kokoro voice; none (tests): the voice is not offered for download.
    QNetworkAccessManager* network = nullptr;
    // The session bus's notifications; none when the bus is not connected.
    DistributedNotificationCenter* notifications = nullptr;
};

// The desktop's own slots that a composed state needs: the selection and the source application, OCR,
// Book reading's recognition and page turns, the save panel and, unless its parser could not be loaded (the
// status line then says why), Read URL's loader. A slot holding the stand-in that does nothing is empty.
QList<const char*> emptyDesktopSlots(const AppStateServices& services, bool readURLParserMissing);
// Stops start-up, naming the first empty desktop slot, when there is one.
void requireDesktopServices(const AppStateServices& services, bool readURLParserMissing);

LiveAppState composeDesktopApplication(const DesktopPlatform& desktop,
                                       std::shared_ptr<ConflictAndFeedbackPresenting> conflictPresenter,
                                       CompositionEnvironment environment);

// What the shell's windows and status item use of the composed state.
QtShellPlatform::Services desktopShellServices(LiveAppState& live);
// The book's program for a native Wayland client whose compositor lists its windows (see
// MenuBarStatusItemController::Desktop::nativeBookSource); unset where it does not.
std::function<std::optional<MenuBarFocusTarget>()> nativeBookSource(const CaptureDesktopServices& capture);

} // namespace vz
