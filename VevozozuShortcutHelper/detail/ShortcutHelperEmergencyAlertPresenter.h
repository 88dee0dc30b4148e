#pragma once
// The alert the helper shows when a shortcut press could not reach the application.

#include "VevozozuShortcutSupport/ShortcutHelperController.h"

#include <memory>

class QMessageBox;

namespace vz {

class ShortcutHelperEmergencyAlertPresenter final : public ShortcutHelperEmergencyFeedbackPresenting {
public:
    // Brings the alert to the front and waits until the user dismisses it.
    void presentHandoffFailure() override;
    // The alert, not shown yet.
    static std::unique_ptr<QMessageBox> makeAlert();
};

} // namespace vz
