#pragma once
// The voice toolbar's windows on the desktop: the "⚡ Favorites" popover, the favourites editor and the
// engine setup popover as popups under their buttons, the lock notice, and the setup feedback sheet, a
// frameless dialog under the toolbar row that keeps the player window's input while it shows.

#include "Vevozozu/voice-picker/VoiceSelectionLockNoticePresenter.h"
#include "Vevozozu/voice-picker/detail/ReadVoiceToolbarModel.h"
#include "Vevozozu/voice-picker/detail/VoicePickerPopupWindow.h"

#include <memory>

namespace vz {

class LightningFavoritesPopoverWindow;
class VoicePreviews;

inline constexpr const char* lightningFavoritesEditorIdentifier = "vevozozu.lightning-favorites-editor";
inline constexpr const char* engineSetupPopoverIdentifier = "vevozozu.engine-setup-popover";
inline constexpr const char* backendSetupFeedbackSheetIdentifier = "vevozozu.engine-setup-feedback";

class ReadVoiceToolbarQtWindows final : public ReadVoiceToolbarWindowing {
public:
    // The sheet belongs to `window` (the player's) when one is given. The favourites' previews play
    // through `previews`, made over the toolbar's state.
    ReadVoiceToolbarQtWindows(QQmlEngine& engine, std::shared_ptr<VoicePreviews> previews,
                              QWindow* window = nullptr);
    ~ReadVoiceToolbarQtWindows() override;

    void showPopover(Popover popover, ReadVoiceToolbarModel& toolbar, const QRectF& anchor,
                     std::function<void()> closed) override;
    void closePopover(Popover popover) override;
    void showLockNotice(const QString& message, const QRectF& anchor, const QString& theme) override;
    void showSetupFeedback(ReadVoiceToolbarModel& toolbar, const QRectF& anchor,
                           std::function<void()> closed) override;
    void closeSetupFeedback() override;

    LightningFavoritesPopoverWindow& favorites() { return *m_favorites; }
    VoicePickerPopupWindow& editor() { return m_editor; }
    VoicePickerPopupWindow& engineSetup() { return m_engineSetup; }
    VoicePickerPopupWindow& sheet() { return m_sheet; }
    VoiceSelectionLockNoticePresenter& lockNotice() { return m_lockNotice; }

private:
    QPointer<QWindow> m_window;
    std::shared_ptr<VoicePreviews> m_previews;
    std::unique_ptr<LightningFavoritesPopoverWindow> m_favorites;
    VoicePickerPopupWindow m_editor;
    VoicePickerPopupWindow m_engineSetup;
    VoicePickerPopupWindow m_sheet;
    VoiceSelectionLockNoticePresenter m_lockNotice;
};

} // namespace vz
