#pragma once
// The reminder's window on Qt: a frameless tool window that stays on top on every desktop and is shown
// without activating the application; a click gives it the keyboard, so Escape closes it then. The
// window and its view go on a later turn: the dismiss comes from a click inside the view.

#include "Vevozozu/player-chrome/detail/ReadNowPlayerHiddenNoticePresenter.h"

#include <QPointer>

QT_BEGIN_NAMESPACE
class QQmlEngine;
class QQuickItem;
class QQuickWindow;
QT_END_NAMESPACE

namespace vz {

inline constexpr const char* readNowPlayerHiddenNoticeIdentifier = "vevozozu.player-hidden-notice";

class ReadNowPlayerHiddenNoticeQtWindow final : public ReadNowPlayerHiddenNoticePanel {
public:
    // The engine has the chrome views installed; the window takes `content`.
    ReadNowPlayerHiddenNoticeQtWindow(QQmlEngine& engine, ReadNowPlayerHiddenNotice* content);
    ~ReadNowPlayerHiddenNoticeQtWindow() override;

    QSizeF fittingSize() const override;
    void setFrame(const QRectF& frame) override;
    void orderFrontRegardless() override;
    void announce(const QString& text, int priority) override;
    void close() override;

    QQuickWindow* window() const;
    QQuickItem* contentItem() const;

private:
    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_content;
};

// The application's reminder presenter, on the live screens, with its views in `engine` (the chrome views
// installed), which outlives its windows.
std::shared_ptr<ReadNowPlayerHiddenNoticePresenter>
makeReadNowPlayerHiddenNoticeApplicationPresenter(QQmlEngine& engine);

} // namespace vz
