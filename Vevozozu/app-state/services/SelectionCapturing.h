#pragma once

#include "Vevozozu/app-state/records/CaptureRecords.h"
#include "platform/desktop-selection/ClipboardSnapshot.h"
#include "shared-identity/Result.h"

#include <QString>

namespace vz {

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

} // namespace vz
