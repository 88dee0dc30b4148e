#pragma once
// How every transient popup (a popover under its control, a notice beside it) goes away, in one place:
// Escape, a press anywhere outside it and the application losing the keyboard to another program close
// it, and it is transient for the window it was opened from rather than above every program's windows.
// On X11 it holds the pointer and the keyboard while it shows, so that a press on another program's
// window reaches it first; a Wayland compositor dismisses its own popups, and a popup hidden that way
// closes the same. A window opened from the popup (transient for it) is part of it: a press there closes
// nothing.

#include <QObject>
#include <functional>

QT_BEGIN_NAMESPACE
class QWindow;
QT_END_NAMESPACE

namespace vz {

class TransientPopup final : public QObject {
    Q_OBJECT
public:
    // Lives with `popup`. `owner` may be null (a popover of the tray). `dismiss` runs on a later turn of
    // the event loop, at most once each time the popup shows (the press may still be in a view); without
    // one the popup hides.
    static TransientPopup* attach(QWindow& popup, QWindow* owner, std::function<void()> dismiss = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TransientPopup(QWindow& popup, std::function<void()> dismiss);
    void arm();
    void disarm();
    void grabInput();
    void requestDismiss();
    bool belongsToPopup(const QWindow* window) const;

    QWindow& m_popup;
    std::function<void()> m_dismiss;
    bool m_armed = false;
    bool m_grabbed = false;
    bool m_dismissing = false;
    bool m_hadKeyboard = false; // the popup or its owner had the keyboard since it showed
};

} // namespace vz
