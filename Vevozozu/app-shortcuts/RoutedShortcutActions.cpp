/*
 * Passes shortcut presses on to two replaceable hooks. The constructor fills both with defaults
 * that start no read action, so presses are harmless until real ones are assigned.
 */
#include "Vevozozu/app-shortcuts/RoutedShortcutActions.h"

#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "platform/log/Log.h"

#include <QPointer>

namespace vz {

RoutedShortcutActions::RoutedShortcutActions(StatusTexts& status)
{
    // Until the popover shows the status line, the log does.
    readSelectionHook = [weak = QPointer<StatusTexts>(&status)](QString label, bool,
                                                                ReadActionOrigin) -> Task<void> {
        // The line is logged before the weak pointer is tested, so the press is still recorded
        // when the StatusTexts object is already destroyed.
        const QString line = label + QStringLiteral(" triggered Read Selection.");
        logInfo(logCategory("app-shortcuts"), u"status", {{"line", line}});
        if (weak)
            weak->setInteractionStatus(line);
        co_return;
    };
    // A shortcut's OCR Capture has already said "… triggered OCR Capture." itself.
    startOCRCaptureHook = [](bool, ReadActionOrigin) -> Task<void> { co_return; };
}

Task<void> RoutedShortcutActions::readSelection(QString sourceLabel, bool restoresMenuBarSource,
                                                ReadActionOrigin origin)
{
    // Calling an empty std::function would throw; with this check a cleared hook makes the press
    // finish without effect.
    if (readSelectionHook)
        co_await readSelectionHook(std::move(sourceLabel), restoresMenuBarSource, origin);
}

Task<void> RoutedShortcutActions::startOCRCapture(bool announcesStatus, ReadActionOrigin origin)
{
    if (startOCRCaptureHook)
        co_await startOCRCaptureHook(announcesStatus, origin);
}

} // namespace vz
