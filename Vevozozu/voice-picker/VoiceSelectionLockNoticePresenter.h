#pragma once
// The notice a voice control shows instead of its picker while the voice cannot change (a read plays, or
// a paused read's change is being prepared): the reason beside a pause symbol, 290 wide, in the player
// theme's popover colours, under the control. One notice at a time: a new one replaces the shown one.

#include "Vevozozu/voice-picker/detail/VoicePickerPopupWindow.h"

namespace vz {

inline constexpr const char* voiceSelectionLockNoticeIdentifier = "vevozozu.voice-lock-notice";

class VoiceSelectionLockNoticePresenter final : public QObject {
    Q_OBJECT
public:
    // The notice belongs to `owner`, the window of its control, when there is one.
    explicit VoiceSelectionLockNoticePresenter(QQmlEngine& engine, QWindow* owner = nullptr,
                                               QObject* parent = nullptr);

    // `theme` is the raw value of the player theme whose popover colours the notice takes.
    void showNotice(const QString& message, const QRectF& anchor, const QString& theme);
    void close() { m_popup.close(); }
    VoicePickerPopupWindow& popup() { return m_popup; }

private:
    VoicePickerPopupWindow m_popup;
    QPointer<QWindow> m_owner;
};

} // namespace vz
