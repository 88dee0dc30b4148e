#pragma once
// The picker's window on the desktop: the "Choose a Voice" browser, 920 by 560, in a popup window of its
// own placed under its control (above it when the screen has no room below) and kept on screen.

#include "Vevozozu/voice-picker/UnifiedVoicePickerPresenter.h"
#include "Vevozozu/voice-picker/detail/VoicePickerPopupWindow.h"

namespace vz {

class VoicePreviews;

inline constexpr const char* unifiedVoicePickerIdentifier = "vevozozu.voice-picker";

// The picker's symbols and views in an engine that has the player views installed.
void installVoicePickerViews(QQmlEngine& engine);

class UnifiedVoicePickerQtWindow final : public UnifiedVoicePickerWindowing {
public:
    // The browser plays its previews through `previews`, made over the state it is shown with.
    UnifiedVoicePickerQtWindow(QQmlEngine& engine, std::shared_ptr<VoicePreviews> previews);

    bool show(AppState& state, const QRectF& anchor, std::function<void()> closeAction,
              std::function<void()> closedOnItsOwn) override;
    void close() override;

    VoicePickerPopupWindow& popup() { return m_popup; }

private:
    VoicePickerPopupWindow m_popup;
    std::shared_ptr<VoicePreviews> m_previews;
};

} // namespace vz
