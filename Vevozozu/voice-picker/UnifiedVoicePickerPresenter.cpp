/*
 * Runs one picker presentation at a time and settles which of several possible closes counts. Each
 * presentation gets a number that its window callbacks carry; closing moves the number on, so an
 * old callback no longer matches. Both closing paths empty the members before they call out, which
 * lets the caller's callback present again at once.
 */
#include "Vevozozu/voice-picker/UnifiedVoicePickerPresenter.h"

#include "Vevozozu/voices/selection/UnifiedVoicePickerActions.h"

namespace vz {

UnifiedVoicePickerPresenter::~UnifiedVoicePickerPresenter()
{
    // Cleared before the close, so no caller is called back from a presenter being destroyed.
    m_onDismiss = nullptr;
    if (m_windowing && m_showing)
        m_windowing->close();
}

void UnifiedVoicePickerPresenter::useWindowing(std::unique_ptr<UnifiedVoicePickerWindowing> windowing)
{
    // The shown picker has to be closed by the window that showed it, so this comes before the
    // swap.
    dismiss(false);
    m_windowing = std::move(windowing);
}

void UnifiedVoicePickerPresenter::present(AppState& state, const QRectF& anchor,
                                          std::function<void(UnifiedVoicePickerDismissalReason)> onDismiss)
{
    dismiss(false);
    m_state = &state;
    m_onDismiss = std::move(onDismiss);
    VoiceSelection::openUnifiedVoicePicker(state);
    // The first presentation is 1; replacing it moves the number to 2 in dismiss and to 3 here, so
    // a late close carrying 1 is ignored.
    const quint64 presentation = ++m_presentation;
    // Set before show, because windowDidClose ignores a close reported while nothing is showing.
    m_showing = true;
    if (!m_windowing)
        return;
    QPointer<UnifiedVoicePickerPresenter> self(this);
    const bool shown = m_windowing->show(
        state, anchor,
        // A browser that is no longer the shown one closes nothing.
        [self, presentation] {
            if (self && self->m_presentation == presentation)
                self->dismiss(true);
        },
        [self, presentation] {
            if (self)
                self->windowDidClose(presentation);
        });
    // A failed show ends like a click outside, so the caller still hears of it. If the window
    // already reported its close, the number has moved on and this does nothing.
    if (!shown)
        windowDidClose(presentation);
}

void UnifiedVoicePickerPresenter::dismiss(bool notify)
{
    if (!m_showing)
        return;
    // Cleared before any outside call, so a close that comes back in from the state or the window
    // returns early.
    m_showing = false;
    ++m_presentation; // a close the window reports later belongs to no presentation
    auto callback = std::exchange(m_onDismiss, nullptr);
    QPointer<AppState> state = std::exchange(m_state, nullptr);
    if (state)
        VoiceSelection::closeUnifiedVoicePicker(*state);
    if (m_windowing)
        m_windowing->close();
    if (notify && callback)
        callback(UnifiedVoicePickerDismissalReason::pickerClosed);
}

void UnifiedVoicePickerPresenter::windowDidClose(quint64 presentation)
{
    if (!m_showing || presentation != m_presentation)
        return;
    m_showing = false;
    ++m_presentation;
    auto callback = std::exchange(m_onDismiss, nullptr);
    QPointer<AppState> state = std::exchange(m_state, nullptr);
    if (state)
        VoiceSelection::closeUnifiedVoicePicker(*state);
    if (callback)
        callback(UnifiedVoicePickerDismissalReason::clickedOutside);
}

} // namespace vz
