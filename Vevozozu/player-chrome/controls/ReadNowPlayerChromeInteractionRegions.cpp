/*
 * Keeps one record of control regions and hovered tokens and tells which of them concern a point.
 * Hovered tokens count for any point and any window, so one that is never cleared keeps the answer
 * from being empty.
 */
#include "Vevozozu/player-chrome/controls/ReadNowPlayerChromeInteractionRegions.h"

#include <QQmlEngine>
#include <algorithm>

namespace vz {

ReadNowPlayerChromeInteractionRegions& ReadNowPlayerChromeInteractionRegions::shared()
{
    static auto* registry = new ReadNowPlayerChromeInteractionRegions(nullptr);
    return *registry;
}

ReadNowPlayerChromeInteractionRegions* ReadNowPlayerChromeInteractionRegions::create(QQmlEngine*, QJSEngine*)
{
    auto* registry = &shared();
    // Keeps a QML engine from deleting the registry, which shared() goes on handing out.
    QQmlEngine::setObjectOwnership(registry, QQmlEngine::CppOwnership);
    return registry;
}

void ReadNowPlayerChromeInteractionRegions::setHovered(const QString& token, bool hovered)
{
    if (hovered)
        m_hoveredTokens.insert(token);
    else
        m_hoveredTokens.remove(token);
}

bool readNowRegionContains(const ReadNowPlayerChromeInteractionRegions::Region& region, QPointF point)
{
    const QRectF& frame = region.frame;
    if (region.target.kind == ReadNowControlHitTarget::Kind::circle) {
        // The circle sits in the middle of the frame with the shorter side as its diameter: 30 by
        // 20 gives radius 10. An empty frame contains nothing, not even its centre.
        const double radius = std::min(frame.width(), frame.height()) * 0.5;
        if (!(radius > 0))
            return false;
        const double dx = point.x() - frame.center().x(), dy = point.y() - frame.center().y();
        return dx * dx + dy * dy <= radius * radius;
    }
    return ReadNowControlHitTarget::roundedRectangle(frame.width(), frame.height(),
                                                     region.target.cornerRadius)
        .contains(point - frame.topLeft());
}

QStringList ReadNowPlayerChromeInteractionRegions::interactiveTokens(QPointF point,
                                                                     const void* windowID) const
{
    // A set, so a token registered twice is reported once; the order of the result is not fixed.
    QSet<QString> tokens;
    for (const Region& region : m_regions)
        if (region.windowID == windowID && readNowRegionContains(region, point))
            tokens.insert(region.token);
    for (const QString& token : m_hoveredTokens)
        tokens.insert(QStringLiteral("hover:") + token);
    return QStringList(tokens.begin(), tokens.end());
}

} // namespace vz
