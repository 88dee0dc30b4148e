/*
 * Adapts one shared chrome presenter to the interface the composition root expects, passing each
 * call straight on and keeping no state besides the pointer. Two calls change name on the way:
 * presentConflict shows the chooser and dismissConflict hides it.
 */
#pragma once
// The chrome's one presenter as the composition root takes it: conflicts and action notices alike.

#include "Vevozozu/app/CompositionRoot.h"
#include "Vevozozu/player-chrome/ReadNowPlaybackConflictPresenter.h"

#include <memory>

namespace vz {

class ChromeConflictPresenter final : public ConflictAndFeedbackPresenting {
public:
    // The presenter must not be null, as the calls below use it without a check.
    explicit ChromeConflictPresenter(std::shared_ptr<ReadNowPlaybackConflictPresenter> presenter)
        : m_presenter(std::move(presenter))
    {
    }
    void refreshAppearance(AppState& state) override { m_presenter->refreshAppearance(state); }
    bool isAvailable() const override { return m_presenter->isAvailable(); }
    void presentConflict(AppState& state) override { m_presenter->showConflictChooser(state); }
    void dismissConflict() override { m_presenter->hideConflictChooser(); }
    void present(const MenuBarActionFeedback& feedback) override { m_presenter->present(feedback); }
    void withdrawBookReadingSuspensionFeedback() override
    {
        m_presenter->withdrawBookReadingSuspensionFeedback();
    }

private:
    // Shared, so the presenter lives at least as long as this adapter.
    std::shared_ptr<ReadNowPlaybackConflictPresenter> m_presenter;
};

} // namespace vz
