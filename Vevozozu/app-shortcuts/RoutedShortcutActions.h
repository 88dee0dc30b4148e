#pragma once
// The seam between a shortcut press and the read actions: two hooks the composition root connects to
// the read actions. A hook left unconnected (a state without read actions) says in the interaction status
// that the press arrived, the same line the real Read Selection sets, so a press is never silently lost.

#include "Vevozozu/app-shortcuts/detail/ShortcutActionPerforming.h"

#include <functional>

namespace vz {

class StatusTexts;

class RoutedShortcutActions final : public ShortcutActionPerforming {
public:
    using ReadSelectionHook =
        std::function<Task<void>(QString sourceLabel, bool restoresMenuBarSource, ReadActionOrigin origin)>;
    using OCRCaptureHook = std::function<Task<void>(bool announcesStatus, ReadActionOrigin origin)>;

    explicit RoutedShortcutActions(StatusTexts& status);

    // Replace these to route presses to the read actions.
    ReadSelectionHook readSelectionHook;
    OCRCaptureHook startOCRCaptureHook;

    Task<void> readSelection(QString sourceLabel, bool restoresMenuBarSource,
                             ReadActionOrigin origin) override;
    Task<void> startOCRCapture(bool announcesStatus, ReadActionOrigin origin) override;
};

} // namespace vz
