#pragma once

#include "Vevozozu/app-state/records/CaptureRecords.h"

#include "Vevozozu/app-state/services/NoService.h"

namespace vz {

// Shows and withdraws menu-bar action notices (main thread).
class MenuBarActionFeedbackPresenting {
public:
    virtual ~MenuBarActionFeedbackPresenting() = default;
    virtual void present(const MenuBarActionFeedback&) = 0;
    // Removes the waiting book-reading suspension notices and closes the one on screen of that kind.
    virtual void withdrawBookReadingSuspensionFeedback() = 0;
};

// Notices go nowhere until the desktop installs its presenter.
template <> class NoService<MenuBarActionFeedbackPresenting> final : public MenuBarActionFeedbackPresenting {
public:
    void present(const MenuBarActionFeedback&) override {}
    void withdrawBookReadingSuspensionFeedback() override {}
};

} // namespace vz
