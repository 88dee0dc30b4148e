#pragma once
// The permission guidance alert as a dialog of the desktop's widgets, titled with the product's name: the
// alert's title as its heading, the rest below it, each laid out whole at the width the box takes, the
// buttons in their order with the first as the default. Escape and closing the box choose no button.

#include "Vevozozu/onboarding/PermissionGuidanceAlertPresenter.h"

namespace vz {

// Modal; the index of the chosen button, none when the box was dismissed.
std::optional<int> runPermissionGuidanceMessageBox(const PermissionGuidanceAlert& alert);

} // namespace vz
