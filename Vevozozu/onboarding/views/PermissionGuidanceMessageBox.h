#pragma once
// The permission guidance alert as the desktop's message box: the title as its text, the rest as its
// informative text, the buttons in their order with the first as the default. Escape and closing the box
// choose no button.

#include "Vevozozu/onboarding/PermissionGuidanceAlertPresenter.h"

namespace vz {

// Modal; the index of the chosen button, none when the box was dismissed.
std::optional<int> runPermissionGuidanceMessageBox(const PermissionGuidanceAlert& alert);

} // namespace vz
