#include "Vevozozu/player-chrome/detail/ReadNowPopoverWindowLevelBridge.h"

#include "Vevozozu/player-chrome/detail/ReadNowThemedPopoverControls.h"

#include <QPointer>
#include <QQuickWindow>
#include <QTimer>

namespace vz {
namespace {

// Qt has two levels a window can ask for: ordinary and staying on top. One above an ordinary parent is what
// the window system gives a transient window anyway.
constexpr int ordinaryLevel = 0;
constexpr int stayingOnTopLevel = 3;

int levelOf(const QWindow& window)
{
    return window.flags().testFlag(Qt::WindowStaysOnTopHint) ? stayingOnTopLevel : ordinaryLevel;
}

} // namespace

ReadNowPopoverWindowLevelBridge::ReadNowPopoverWindowLevelBridge(QQuickItem* parent) : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

void ReadNowPopoverWindowLevelBridge::apply()
{
    QQuickWindow* w = window();
    if (!w)
        return;
    const QWindow* parent = w->transientParent();
    const int level =
        readNowPopoverWindowLevel(levelOf(*w), parent ? std::optional(levelOf(*parent)) : std::nullopt);
    if (level >= stayingOnTopLevel && !w->flags().testFlag(Qt::WindowStaysOnTopHint))
        w->setFlag(Qt::WindowStaysOnTopHint, true);
    w->raise();
}

void ReadNowPopoverWindowLevelBridge::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange || !value.window)
        return;
    apply();
    QTimer::singleShot(0, this, [self = QPointer(this)] {
        if (self)
            self->apply();
    });
}

} // namespace vz
