/*
 * Writes the chosen appearance as a dynamic property on the window that hosts the item, and
 * applies it again whenever the source, the enabled state or the window changes.
 */
#include "Vevozozu/player-chrome/detail/ReadNowPopoverChromeAppearanceBridge.h"

#include <QQuickWindow>

namespace vz {

ReadNowPopoverChromeAppearanceBridge::ReadNowPopoverChromeAppearanceBridge(QQuickItem* parent)
    : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    connect(this, &QQuickItem::enabledChanged, this, &ReadNowPopoverChromeAppearanceBridge::apply);
}

void ReadNowPopoverChromeAppearanceBridge::setSource(Source source)
{
    if (m_source == source)
        return;
    m_source = source;
    apply();
    emit sourceChanged();
}

void ReadNowPopoverChromeAppearanceBridge::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange)
        apply();
}

void ReadNowPopoverChromeAppearanceBridge::apply()
{
    QQuickWindow* w = window();
    // A disabled item leaves the window's last value in place and does not clear it; enabling the
    // item again writes the current source.
    if (!w || !isEnabled())
        return;
    // Inherited: no appearance of its own, so the window follows the system.
    w->setProperty(windowProperty,
                   m_source == Inherited ? QVariant() : QVariant(QStringLiteral("applicationEffective")));
}

} // namespace vz
