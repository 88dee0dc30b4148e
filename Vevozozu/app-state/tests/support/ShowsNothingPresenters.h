#pragma once
// Presenters for tests that show nothing: no "New read is ready" chooser can be shown, and notices go
// nowhere. A test that looks at one of them overrides it.

#include "Vevozozu/app-state/services/ConflictAndFeedbackPresenting.h"

namespace vz::test {

class ShowsNoChooser : public ReadNowPlaybackConflictPresenting {
public:
    void refreshAppearance(AppState&) override {}
    bool isAvailable() const override { return false; }
    void presentConflict(AppState&) override {}
    void dismissConflict() override {}
};

class ShowsNoNotice : public MenuBarActionFeedbackPresenting {
public:
    void present(const MenuBarActionFeedback&) override {}
    void withdrawBookReadingSuspensionFeedback() override {}
};

class ShowsNothingPresenter : public ConflictAndFeedbackPresenting {
public:
    void refreshAppearance(AppState&) override {}
    bool isAvailable() const override { return false; }
    void presentConflict(AppState&) override {}
    void dismissConflict() override {}
    void present(const MenuBarActionFeedback&) override {}
    void withdrawBookReadingSuspensionFeedback() override {}
};

} // namespace vz::test
