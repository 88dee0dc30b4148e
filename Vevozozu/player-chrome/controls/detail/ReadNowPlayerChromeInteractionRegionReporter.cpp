#include "Vevozozu/player-chrome/controls/detail/ReadNowPlayerChromeInteractionRegionReporter.h"

#include <QQuickWindow>

namespace vz {

ReadNowPlayerChromeInteractionRegionReporter::ReadNowPlayerChromeInteractionRegionReporter(QQuickItem* parent)
    : QQuickItem(parent), m_registry(&ReadNowPlayerChromeInteractionRegions::shared())
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

ReadNowPlayerChromeInteractionRegionReporter::~ReadNowPlayerChromeInteractionRegionReporter()
{
    m_registry->removeRegion(m_registrationID);
}

void ReadNowPlayerChromeInteractionRegionReporter::setToken(const QString& token)
{
    if (m_token == token)
        return;
    m_token = token;
    reportRegion();
    emit changed();
}

void ReadNowPlayerChromeInteractionRegionReporter::setTarget(ReadNowControlHitShape* target)
{
    if (m_target == target)
        return;
    m_target = target;
    reportRegion();
    emit changed();
}

void ReadNowPlayerChromeInteractionRegionReporter::setIsEnabled(bool enabled)
{
    if (m_isEnabled == enabled)
        return;
    m_isEnabled = enabled;
    reportRegion();
    emit changed();
}

void ReadNowPlayerChromeInteractionRegionReporter::setRegistry(
    ReadNowPlayerChromeInteractionRegions* registry)
{
    m_registry->removeRegion(m_registrationID);
    m_registry = registry;
    reportRegion();
}

void ReadNowPlayerChromeInteractionRegionReporter::reportRegion()
{
    // Not in a window yet: an earlier registration stays until the item moves or goes.
    if (!window() || !window()->contentItem())
        return;
    // A hidden control (a cluster the menu-bar host does not show) is no region either.
    if (!m_isEnabled || !m_target || !isVisible()) {
        m_registry->removeRegion(m_registrationID);
        return;
    }
    const QRectF frame = mapRectToScene(QRectF(0, 0, width(), height()));
    m_registry->setRegion(m_registrationID, {m_token.isEmpty() ? QStringLiteral("unidentified") : m_token,
                                             window(), m_target->target(), frame});
}

void ReadNowPlayerChromeInteractionRegionReporter::itemChange(ItemChange change, const ItemChangeData& value)
{
    if (change == ItemSceneChange) {
        // The old window's registration goes before the new one is written.
        if (value.window != m_window.data()) {
            m_registry->removeRegion(m_registrationID);
            if (m_window)
                disconnect(m_window, nullptr, this, nullptr);
            // An ancestor's move or layout changes the frame in the window without a geometry change
            // here: the frame is taken again before each frame is drawn.
            if (value.window)
                connect(value.window, &QQuickWindow::afterAnimating, this,
                        &ReadNowPlayerChromeInteractionRegionReporter::reportRegion);
        }
        m_window = value.window;
        QQuickItem::itemChange(change, value);
        reportRegion();
        return;
    }
    QQuickItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged)
        reportRegion();
}

void ReadNowPlayerChromeInteractionRegionReporter::geometryChange(const QRectF& newGeometry,
                                                                  const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    reportRegion();
}

} // namespace vz
