#include "Vevozozu/player-chrome/HugeReadingPanelsPopoverWindow.h"

#include "Vevozozu/player-chrome/ReadNowPlayerChromeViews.h"

#include "Vevozozu/player-presenter/ReadNowOverlayGeometry.h"
#include "Vevozozu/player-presenter/ReadNowOverlayQtWindow.h"
#include "Vevozozu/player-views/ReadNowPlayerViewModel.h"
#include "platform/windowing/TransientPopup.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

namespace vz {

namespace {

// The theme the player draws with, found by its colours: the popover chrome is keyed by theme.
QString themeOf(const ReadNowOverlayPresentationState& state)
{
    for (ReadNowBarTheme theme : readNowBarTheme::allCases())
        if (readNowBarTheme::appearance(theme) == state.readNowBarAppearance &&
            readNowBarTheme::colorSource(theme) == state.readNowBarColorSource)
            return rawValue(theme);
    return rawValue(readNowBarTheme::defaultTheme);
}

} // namespace

HugeReadingPanelsPopoverWindow::HugeReadingPanelsPopoverWindow(QQmlEngine& engine,
                                                               ReadNowPlayerViewModel& player,
                                                               QWindow* parent, QObject* owner)
    : QObject(owner), m_engine(engine), m_player(&player), m_parent(parent)
{
    registerReadNowPlayerChromeQmlModule(); // the themed popover pieces
}

// At once here: nothing of the menu is running, and what it binds to may go next.
HugeReadingPanelsPopoverWindow::~HugeReadingPanelsPopoverWindow()
{
    delete m_window.data();
}

void HugeReadingPanelsPopoverWindow::present(HugeReadingPanelsControlModel& control, const QRectF& anchor)
{
    dismiss();
    QPointer<HugeReadingPanelsControlModel> owner(&control);
    auto* window = new QQuickWindow;
    window->setFlags(Qt::Popup | Qt::FramelessWindowHint);
    TransientPopup::attach(*window, m_parent, [this, owner] {
        dismiss();
        if (owner)
            owner->popoverClosed();
    });
    window->setColor(Qt::transparent);
    window->setObjectName(QStringLiteral("vevozozu.huge-reader-panels-popover"));

    QQmlComponent component(
        &m_engine,
        QUrl(QStringLiteral("qrc:/qt/qml/Vevozozu/PlayerChrome/qml/HugeReadingPanelsPopover.qml")));
    QObject* object = component.createWithInitialProperties(
        {{QStringLiteral("control"), QVariant::fromValue<QObject*>(&control)},
         {QStringLiteral("theme"), m_player ? themeOf(m_player->state()) : QString()}});
    auto* content = qobject_cast<QQuickItem*>(object);
    if (!content) {
        qWarning("chrome: the panels menu did not load: %s", qPrintable(component.errorString()));
        delete object;
        delete window;
        return;
    }
    content->setParent(window);
    content->setParentItem(window->contentItem());

    // Below the control, its arrow edge at the top; kept on the control's screen.
    window->setGeometry(readNowOverlayQtPopoverGeometry(anchor, {content->width(), content->height()},
                                                        ReadNowPopoverArrowEdge::top, 4));
    m_window = window;
    window->show();
    window->requestActivate();
}

void HugeReadingPanelsPopoverWindow::dismiss()
{
    // Later: the menu's own row may be what asked for the close.
    if (QQuickWindow* window = m_window.data()) {
        m_window.clear();
        window->hide();
        window->deleteLater();
    }
}

} // namespace vz
