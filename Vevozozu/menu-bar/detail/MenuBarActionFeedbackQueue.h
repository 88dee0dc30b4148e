#pragma once
// The order in which menu-bar action notices reach the screen: one notice at a time, later ones waiting
// until it is gone, a notice already on screen or waiting never twice. The notice window draws what this
// says and calls dismissOnScreen() when the user closes it.

#include "Vevozozu/app-state/services/MenuBarActionFeedbackPresenting.h"

#include <deque>
#include <functional>
#include <optional>

namespace vz {

class MenuBarActionFeedbackQueue : public MenuBarActionFeedbackPresenting {
public:
    // Called with the notice that has just come on screen, or with nothing when the screen is clear.
    std::function<void(const std::optional<MenuBarActionFeedback>&)> onScreenChanged;

    void present(const MenuBarActionFeedback& feedback) override;
    void withdrawBookReadingSuspensionFeedback() override;
    // The notice on screen has been closed; the next waiting one comes up.
    void dismissOnScreen();

    const std::optional<MenuBarActionFeedback>& onScreen() const { return m_onScreen; }
    const std::deque<MenuBarActionFeedback>& waiting() const { return m_waiting; }

private:
    void showNext();

    std::optional<MenuBarActionFeedback> m_onScreen;
    std::deque<MenuBarActionFeedback> m_waiting;
};

} // namespace vz
