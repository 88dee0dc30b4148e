#pragma once
// The services, stores and presenters that the state holds for subsystems built after it. Each interface
// keeps the name its subsystem gives it and gains its operations with that subsystem; until then the
// state holds a NoService of it. Concrete classes of later subsystems are only declared here: the
// composition root installs them, and the state holds none until it does.

#include "Vevozozu/app-state/records/CaptureRecords.h"
#include "Vevozozu/app-state/records/OCRCaptureRecords.h"
#include "Vevozozu/app-state/records/ReaderHelperRecords.h"
#include "Vevozozu/app-state/records/ShortcutHealthRecords.h"
#include "Vevozozu/app-state/services/BookReadingServices.h"
#include "platform/async/Task.h"
#include "platform/desktop-selection/ClipboardSnapshot.h"
#include "shared-identity/Result.h"

#include <QRectF>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

namespace vz {

class AppState;

// Interfaces (operations arrive with their subsystems).
using PasteboardSnapshot = ClipboardSnapshot;

// Read Selection's capture of the selected text in the frontmost program, and the clipboard operations
// next to it. Main thread only.
class SelectionCapturing {
public:
    virtual ~SelectionCapturing() = default;
    // The selected text trimmed (never empty), or why there is none.
    virtual Result<QString, SelectionCaptureError> captureSelectedText(bool allowClipboardFallback,
                                                                       bool menuBarAfterSourceRestore)
    {
        return fail(SelectionCaptureError::of(SelectionCaptureError::Kind::unsupportedSelection));
    }
    virtual PasteboardSnapshot snapshotGeneralPasteboard() { return {}; }
    virtual void restoreGeneralPasteboard(const PasteboardSnapshot& snapshot) {}
    // The clipboard's plain text untrimmed; the error is the sentence to show.
    virtual Result<QString, QString> readClipboardText()
    {
        return fail(QStringLiteral("Clipboard is empty or does not currently contain text."));
    }
};
// OCR Capture in its two steps: the user drags a region (exactly one of the handlers runs later, on the
// loop, unless a new selection replaces this one), then the region's text is recognised.
class OCRCapturing {
public:
    virtual ~OCRCapturing() = default;
    virtual void selectRegion(OCRSelectionPrompt prompt, std::function<void(OCRSelectionRegion)> onSelect,
                              std::function<void()> onCancel) = 0;
    virtual Task<Result<QString, OCRCaptureError>> recognizeText(OCRSelectionRegion region) = 0;
    virtual void openScreenRecordingSettings() = 0;
};
using ReadURLArticleResult = Result<ReadURLArticle, ReadURLArticleFailure>;
// Loads one web article at a time: a new load or a cancel ends the one in progress with `cancelled`.
class ReadURLArticleLoading {
public:
    virtual ~ReadURLArticleLoading() = default;
    virtual Task<ReadURLArticleResult> loadArticle(QString address) = 0;
    virtual void cancelActiveRequest() = 0;
};
// The program in front at capture time, unless its identifier is one of the excluded ones.
class SourceApplicationResolving {
public:
    virtual ~SourceApplicationResolving() = default;
    virtual std::optional<ReaderHelperSourceApplication>
    resolveSourceApplication(const QSet<QString>& excludingBundleIdentifiers)
    {
        return std::nullopt;
    }
};
// The situations whose permission the application explains before it asks the system.
enum class PermissionGuidanceKind {
    readSelection,
    ocrCapture,
    bookReading,
    bookPageTurn,
    closedAppShortcuts
};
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
// Why a shown voice picker closed: its own close action (after a selection), or a click outside it.
enum class UnifiedVoicePickerDismissalReason { pickerClosed, clickedOutside };
// The one owner of the "Choose a Voice" picker. Main thread only.
class UnifiedVoicePickerPresenting {
public:
    virtual ~UnifiedVoicePickerPresenting() = default;
    // Shows the picker pointing at `anchor` (global, top-left origin). A picker already shown is closed
    // first without its callback; onDismiss hears of this presentation's close once.
    virtual void present(AppState&, const QRectF& /*anchor*/,
                         std::function<void(UnifiedVoicePickerDismissalReason)> /*onDismiss*/)
    {
    }
    // Closes a shown picker; with notify, its callback hears pickerClosed.
    virtual void dismiss(bool /*notify*/) {}
    virtual bool isPresented() const { return false; }
};
// The "New read is ready" chooser. Where none can be shown it is not available.
class ReadNowPlaybackConflictPresenting {
public:
    virtual ~ReadNowPlaybackConflictPresenting() = default;
    // Gives an open "New read is ready" chooser the current theme.
    virtual void refreshAppearance(AppState&) {}
    virtual bool isAvailable() const { return false; }
    // Shows or refreshes the chooser for the state's pending request and automatically added reads.
    virtual void presentConflict(AppState& state) {}
    virtual void dismissConflict() {}
};
// The login-item controller of the shortcut helper.
class ShortcutHelperLaunchAgentManaging {
public:
    virtual ~ShortcutHelperLaunchAgentManaging() = default;
    // Registers the login item when needed and launches or restarts the helper; the resulting health.
    virtual Task<ShortcutHelperHealth> ensureHelperRunning()
    {
        co_return ShortcutHelperHealth::serviceNotDiscovered();
    }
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
    // The application's own identifier, when its bundle is known.
    virtual std::optional<QString> bundleIdentifier() const { return std::nullopt; }
};

// Stands in for a service whose subsystem is not built: it does nothing.
template <class Interface> class NoService final : public Interface {
};

template <> class NoService<OCRCapturing> final : public OCRCapturing {
public:
    void selectRegion(OCRSelectionPrompt, std::function<void(OCRSelectionRegion)>,
                      std::function<void()> onCancel) override
    {
        if (onCancel)
            onCancel();
    }
    Task<Result<QString, OCRCaptureError>> recognizeText(OCRSelectionRegion) override
    {
        co_return fail(OCRCaptureError(OCRCaptureError::Kind::captureFailed));
    }
    void openScreenRecordingSettings() override {}
};

template <> class NoService<ReadURLArticleLoading> final : public ReadURLArticleLoading {
public:
    Task<ReadURLArticleResult> loadArticle(QString) override
    {
        co_return fail(ReadURLArticleFailure::navigationFailed);
    }
    void cancelActiveRequest() override {}
};

template <class Interface> std::shared_ptr<Interface> noService()
{
    return std::make_shared<NoService<Interface>>();
}

// Concrete classes of later subsystems.
class DeveloperPlaybackFlightRecorder;
class PlaybackStatisticsRecorder;
class PlaybackStatisticsStoring;
class ReaderHelperEngine;

} // namespace vz
