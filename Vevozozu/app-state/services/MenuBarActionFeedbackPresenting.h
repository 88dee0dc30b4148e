#pragma once

#include "Vevozozu/app-state/records/CaptureRecords.h"

namespace vz {

// Shows and withdraws menu-bar action notices (main thread). The stand-ins show nothing.
class MenuBarActionFeedbackPresenting {
public:
    virtual ~MenuBarActionFeedbackPresenting() = default;
    virtual void present(const MenuBarActionFeedback&) {}
    // Removes the waiting book-reading suspension notices and closes the one on screen of that kind.
    virtual void withdrawBookReadingSuspensionFeedback() {}
};

} // namespace vz
