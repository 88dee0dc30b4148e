#pragma once
// The services, stores and presenters that the state holds for subsystems built after it. Each interface
// keeps the name its subsystem gives it and gains its operations with that subsystem; until then the
// state holds a NoService of it. Concrete classes of later subsystems are only declared here: the
// composition root installs them, and the state holds none until it does.

#include "Vevozozu/app-state/records/CaptureRecords.h"
#include "Vevozozu/app-state/records/ShortcutHealthRecords.h"
#include "platform/async/Task.h"

#include <QString>
#include <memory>

namespace vz {

class AppState;

// Interfaces (operations arrive with their subsystems).
class SelectionCapturing {
public:
    virtual ~SelectionCapturing() = default;
};
class OCRCapturing {
public:
    virtual ~OCRCapturing() = default;
};
class ReadURLArticleLoading {
public:
    virtual ~ReadURLArticleLoading() = default;
};
class SourceApplicationResolving {
public:
    virtual ~SourceApplicationResolving() = default;
};
class BookOCRRecognizing {
public:
    virtual ~BookOCRRecognizing() = default;
};
class BookPageTurning {
public:
    virtual ~BookPageTurning() = default;
};
// The situations whose permission the application explains before it asks the system.
enum class PermissionGuidanceKind { readSelection, ocrCapture, bookReading, bookPageTurn, closedAppShortcuts };
class PermissionGuidancePresenting {
public:
    virtual ~PermissionGuidancePresenting() = default;
    // Presents the guidance of a kind; true when the caller should go on. Showing nothing goes on.
    virtual bool presentGuidance(PermissionGuidanceKind) { return true; }
    // The one-paragraph explanation for a status line; until the guidance texts are installed, the title.
    virtual QString explanation(PermissionGuidanceKind kind) const;
};
// Shows and withdraws menu-bar action notices (main thread). The stand-ins show nothing.
class MenuBarActionFeedbackPresenting {
public:
    virtual ~MenuBarActionFeedbackPresenting() = default;
    virtual void present(const MenuBarActionFeedback&) {}
    // Removes the waiting book-reading suspension notices and closes the one on screen of that kind.
    virtual void withdrawBookReadingSuspensionFeedback() {}
};
class ReadNowOverlayPresenting {
public:
    virtual ~ReadNowOverlayPresenting() = default;
    // Re-applies the state to the floating player; nothing without a player panel.
    virtual void update(AppState&) {}
};
class UnifiedVoicePickerPresenting {
public:
    virtual ~UnifiedVoicePickerPresenting() = default;
};
class ReadNowPlaybackConflictPresenting {
public:
    virtual ~ReadNowPlaybackConflictPresenting() = default;
    // Gives an open "New read is ready" chooser the current theme.
    virtual void refreshAppearance(AppState&) {}
};
// The login-item controller of the shortcut helper.
class ShortcutHelperLaunchAgentManaging {
public:
    virtual ~ShortcutHelperLaunchAgentManaging() = default;
    // Registers the login item when needed and launches or restarts the helper; the resulting health.
    virtual Task<ShortcutHelperHealth> ensureHelperRunning() { co_return ShortcutHelperHealth::serviceNotDiscovered(); }
    // The health without changing anything; disabled when the switch is off.
    virtual Task<ShortcutHelperHealth> currentHealth(bool closedAppShortcutsEnabled)
    {
        co_return closedAppShortcutsEnabled ? ShortcutHelperHealth::serviceNotDiscovered()
                                            : ShortcutHelperHealth::disabled();
    }
    // Unregisters the login item and stops running helpers; throws DomainError when that fails.
    virtual Task<void> disableHelper() { co_return; }
};
class AppIdentityDiagnosing {
public:
    virtual ~AppIdentityDiagnosing() = default;
};

// Stands in for a service whose subsystem is not built: it does nothing.
template <class Interface>
class NoService final : public Interface {};

template <class Interface>
std::shared_ptr<Interface> noService()
{
    return std::make_shared<NoService<Interface>>();
}

// Concrete classes of later subsystems.
class DeveloperPlaybackFlightRecorder;
class PlaybackStatisticsRecorder;
class PlaybackStatisticsStoring;
class ReaderHelperEngine;

} // namespace vz
