#pragma once
// Where the player's controls lie on screen, and which of them the pointer is over. A press may move the
// window only where no registered control lies and while no control reports hover: the window system
// decides about a move before the view has hit-tested the press, so the window asks here first.

#include "Vevozozu/player-chrome/controls/ReadNowControlHitTarget.h"

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace vz {

class ReadNowPlayerChromeInteractionRegions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    struct Region {
        QString token;
        const void* windowID = nullptr; // identity only, never dereferenced
        ReadNowControlHitTarget target;
        QRectF frame; // in the window's content coordinates
        bool operator==(const Region&) const = default;
    };

    // Not default-constructible, so that QML takes the shared instance from create().
    explicit ReadNowPlayerChromeInteractionRegions(QObject* parent) : QObject(parent) {}

    // The one registry of the process, made on first use and kept until exit.
    static ReadNowPlayerChromeInteractionRegions& shared();
    static ReadNowPlayerChromeInteractionRegions* create(QQmlEngine*, QJSEngine*);

    void setRegion(const QUuid& registrationID, Region region)
    {
        m_regions.insert(registrationID, std::move(region));
    }
    void removeRegion(const QUuid& registrationID) { m_regions.remove(registrationID); }
    const QHash<QUuid, Region>& regions() const { return m_regions; }

    QSet<QString>& hoveredTokens() { return m_hoveredTokens; }
    const QSet<QString>& hoveredTokens() const { return m_hoveredTokens; }
    Q_INVOKABLE void setHovered(const QString& token, bool hovered);

    // Tokens of the regions of `windowID` that contain `point`, then "hover:" and each hovered token; empty
    // when a press there may move the window.
    QStringList interactiveTokens(QPointF point, const void* windowID) const;
    // The same for QML: `point` in the window's content (scene) coordinates, `window` the item's window.
    Q_INVOKABLE QStringList interactiveTokensAt(QPointF point, QObject* window) const
    {
        return interactiveTokens(point, window);
    }

private:
    QHash<QUuid, Region> m_regions;
    QSet<QString> m_hoveredTokens;
};

// Whether a point lies in a region's shape. The shape follows the reported frame, not the target's size.
bool readNowRegionContains(const ReadNowPlayerChromeInteractionRegions::Region& region, QPointF point);

} // namespace vz
