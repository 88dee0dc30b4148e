/*
 * Keeps one notice on screen and the rest in arrival order; closing or withdrawing the shown one
 * brings up the next and reports the change through onScreenChanged.
 */
#include "Vevozozu/menu-bar/detail/MenuBarActionFeedbackQueue.h"

#include <algorithm>

namespace vz {

void MenuBarActionFeedbackQueue::present(const MenuBarActionFeedback& feedback)
{
    if (m_onScreen == feedback || std::ranges::find(m_waiting, feedback) != m_waiting.end())
        return;
    m_waiting.push_back(feedback);
    if (!m_onScreen)
        showNext();
}

void MenuBarActionFeedbackQueue::withdrawBookReadingSuspensionFeedback()
{
    // Waiting notices go first, so that the dismissal below cannot bring up another suspension
    // notice.
    std::erase_if(m_waiting, [](const MenuBarActionFeedback& f) {
        return f.kind == MenuBarActionFeedback::Kind::bookReadingSuspension;
    });
    if (m_onScreen && m_onScreen->kind == MenuBarActionFeedback::Kind::bookReadingSuspension)
        dismissOnScreen();
}

void MenuBarActionFeedbackQueue::dismissOnScreen()
{
    if (!m_onScreen)
        return;
    m_onScreen.reset();
    showNext();
}

void MenuBarActionFeedbackQueue::showNext()
{
    // Callers make sure nothing is on screen; with none waiting, the callback receives an empty
    // optional.
    if (!m_waiting.empty()) {
        m_onScreen = m_waiting.front();
        m_waiting.pop_front();
    }
    if (onScreenChanged)
        onScreenChanged(m_onScreen);
}

} // namespace vz
