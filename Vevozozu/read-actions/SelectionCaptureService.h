#pragma once
// Read Selection's capture: the focused element's selected text through AT-SPI; when that suggests the
// text is there but not exposed, the primary selection and then a copy keystroke with the clipboard saved
// and put back. Every step is logged under "selection-capture" without the text itself.

#include "Vevozozu/app-state/services/SelectionCapturing.h"
#include "platform/accessibility/FocusedSelection.h"
#include "platform/desktop-selection/ClipboardAccess.h"
#include "platform/desktop-selection/DesktopWindows.h"

namespace vz {

enum class SelectionCaptureClipboardFallbackDecision { attemptFallback, skipFallback };

struct SelectionCaptureFailureFacts {
    SelectionCaptureError error;
    std::optional<QString> role;
    std::optional<QString> roleDescription;
    std::optional<SelectedTextRange> range;
    bool menuBarAfterSourceRestore = false;
    QString frontmostIdentifier; // the window class of the window in front
};

class SelectionCaptureService final : public SelectionCapturing {
public:
    // The copy keystroke's wait: polls of 50 ms, 30 at most.
    static constexpr int pollCount = 30;
    static constexpr int pollIntervalMilliseconds = 50;
    static inline const QString captureInProgressMessage =
        QStringLiteral("A selection capture is already in progress. Try again in a moment.");

    SelectionCaptureService(std::shared_ptr<FocusedSelectionReading> accessibility,
                            std::shared_ptr<ClipboardAccessing> clipboard,
                            std::shared_ptr<ActiveWindowReading> windows,
                            std::shared_ptr<CopyKeystrokePosting> keystrokes);

    Result<QString, SelectionCaptureError> captureSelectedText(bool allowClipboardFallback,
                                                               bool menuBarAfterSourceRestore) override;
    PasteboardSnapshot snapshotGeneralPasteboard() override;
    void restoreGeneralPasteboard(const PasteboardSnapshot& snapshot) override;
    Result<QString, QString> readClipboardText() override;

    static SelectionCaptureClipboardFallbackDecision
    fallbackDecision(const SelectionCaptureFailureFacts& facts);
    // Terminal emulators by window class: Ctrl+C there interrupts the running program.
    static bool isTerminalWindowClass(const QString& windowClass);
    // Terminals that share a selection only as the primary selection and have no copy key (xterm, rxvt,
    // st): an empty primary selection there means nothing is selected.
    static bool sharesOnlyPrimarySelection(const QString& windowClass);

private:
    Result<QString, SelectionCaptureError>
    captureByCopyCommand(const std::optional<ActiveWindowFacts>& window);

    std::shared_ptr<FocusedSelectionReading> m_accessibility;
    std::shared_ptr<ClipboardAccessing> m_clipboard;
    std::shared_ptr<ActiveWindowReading> m_windows;
    std::shared_ptr<CopyKeystrokePosting> m_keystrokes;
    // The copy's wait runs the event loop; a second capture started from it is refused.
    bool m_capturing = false;
};

} // namespace vz
