#pragma once

#include "Vevozozu/app-state/records/CaptureRecords.h"
#include "Vevozozu/app-state/services/NoService.h"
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
                                                                       bool menuBarAfterSourceRestore) = 0;
    virtual PasteboardSnapshot snapshotGeneralPasteboard() = 0;
    virtual void restoreGeneralPasteboard(const PasteboardSnapshot& snapshot) = 0;
    // The clipboard's plain text untrimmed; the error is the sentence to show.
    virtual Result<QString, QString> readClipboardText() = 0;
};

// A state without a desktop: no selection to capture and an empty clipboard.
template <> class NoService<SelectionCapturing> final : public SelectionCapturing {
public:
    Result<QString, SelectionCaptureError> captureSelectedText(bool, bool) override
    {
        return fail(SelectionCaptureError::of(SelectionCaptureError::Kind::unsupportedSelection));
    }
    PasteboardSnapshot snapshotGeneralPasteboard() override { return {}; }
    void restoreGeneralPasteboard(const PasteboardSnapshot&) override {}
    Result<QString, QString> readClipboardText() override
    {
        return fail(QStringLiteral("Clipboard is empty or does not currently contain text."));
    }
};

} // namespace vz
