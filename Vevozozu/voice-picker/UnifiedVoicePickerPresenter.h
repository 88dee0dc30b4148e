#pragma once
// The one owner of the "Choose a Voice" picker: it prepares the browser state, shows the picker's window
// at the caller's anchor, tells the state when the picker opens and closes, and reports each
// presentation's close to its caller exactly once. A later present, from any caller, replaces the shown
// picker without calling the earlier caller back. Main thread only.
//
// Closed or showing. For one presentation exactly one closing path runs: dismiss (the browser's close
// action, or a replacement) or the window closing on its own (a click outside); a window that reports a
// close after it was replaced or dismissed is not listened to.

#include "Vevozozu/app-state/AppState.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <memory>

namespace vz {

// The window the picker is shown in.
class UnifiedVoicePickerWindowing {
public:
    virtual ~UnifiedVoicePickerWindowing() = default;
    // Shows the browser over the state at the anchor (global, top-left origin). closeAction is the
    // browser's own close; closedOnItsOwn is called when the window goes away by itself (a click
    // outside). False when nothing could be shown.
    virtual bool show(AppState& state, const QRectF& anchor, std::function<void()> closeAction,
                      std::function<void()> closedOnItsOwn) = 0;
    // Closes the window without calling closedOnItsOwn.
    virtual void close() = 0;
};

class UnifiedVoicePickerPresenter final : public QObject, public UnifiedVoicePickerPresenting {
    Q_OBJECT
public:
    UnifiedVoicePickerPresenter() = default;
    ~UnifiedVoicePickerPresenter() override;

    // The desktop's window; without one the state is still prepared and closed.
    void useWindowing(std::unique_ptr<UnifiedVoicePickerWindowing> windowing);
    UnifiedVoicePickerWindowing* windowing() const { return m_windowing.get(); }

    void present(AppState& state, const QRectF& anchor,
                 std::function<void(UnifiedVoicePickerDismissalReason)> onDismiss) override;
    void dismiss(bool notify) override;
    bool isPresented() const override { return m_showing; }

private:
    void windowDidClose(quint64 presentation);

    std::unique_ptr<UnifiedVoicePickerWindowing> m_windowing;
    bool m_showing = false;
    quint64 m_presentation = 0;
    QPointer<AppState> m_state;
    std::function<void(UnifiedVoicePickerDismissalReason)> m_onDismiss;
};

} // namespace vz
