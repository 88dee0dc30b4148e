#pragma once
// The picker's window on the desktop: the "Choose a Voice" browser, 920 by 560, in a popup window of its
// own placed under its control (above it when the screen has no room below) and kept on screen.

#include "Vevozozu/voice-picker/UnifiedVoicePickerPresenter.h"
#include "Vevozozu/voice-picker/VoicePickerPopupWindow.h"

namespace vz {

inline constexpr const char* unifiedVoicePickerIdentifier = "vevozozu.voice-picker";

// The picker's symbols and views in an engine that has the player views installed.
void installVoicePickerViews(QQmlEngine& engine);

class UnifiedVoicePickerQtWindow final : public UnifiedVoicePickerWindowing {
public:
    explicit UnifiedVoicePickerQtWindow(QQmlEngine& engine);

    bool show(AppState& state, const QRectF& anchor, std::function<void()> closeAction,
              std::function<void()> closedOnItsOwn) override;
    void close() override;

    VoicePickerPopupWindow& popup() { return m_popup; }

private:
    VoicePickerPopupWindow m_popup;
};

} // namespace vz
