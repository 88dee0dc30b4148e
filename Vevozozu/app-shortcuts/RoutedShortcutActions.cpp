#include "Vevozozu/app-shortcuts/RoutedShortcutActions.h"

#include "Vevozozu/app-state/AppState.h"

namespace vz {

RoutedShortcutActions::RoutedShortcutActions(AppState& state) : m_state(&state)
{
    readSelectionHook = [weak = QPointer<AppState>(&state)](QString label, bool, ReadActionOrigin) -> Task<void> {
        if (weak)
            weak->status().setInteractionStatus(label + QStringLiteral(" triggered Read Selection."));
        co_return;
    };
    // A shortcut's OCR Capture has already said "… triggered OCR Capture." itself.
    startOCRCaptureHook = [](bool, ReadActionOrigin) -> Task<void> { co_return; };
}

Task<void> RoutedShortcutActions::readSelection(QString sourceLabel, bool restoresMenuBarSource,
                                                ReadActionOrigin origin)
{
    if (readSelectionHook)
        co_await readSelectionHook(std::move(sourceLabel), restoresMenuBarSource, origin);
}

Task<void> RoutedShortcutActions::startOCRCapture(bool announcesStatus, ReadActionOrigin origin)
{
    if (startOCRCaptureHook)
        co_await startOCRCaptureHook(announcesStatus, origin);
}

} // namespace vz
