#pragma once
// An invisible item a control places behind itself (filling its frame) so that its region stays registered
// while it is in a window. It takes no presses: the control in front of it receives them.

#include "Vevozozu/player-chrome/controls/ReadNowPlayerChromeInteractionRegions.h"

#include <QPointer>
#include <QQuickItem>

namespace vz {

class ReadNowControlHitShape;

class ReadNowPlayerChromeInteractionRegionReporter : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString token READ token WRITE setToken NOTIFY changed)
    Q_PROPERTY(ReadNowControlHitShape* target READ target WRITE setTarget NOTIFY changed)
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setIsEnabled NOTIFY changed)
public:
    explicit ReadNowPlayerChromeInteractionRegionReporter(QQuickItem* parent = nullptr);
    ~ReadNowPlayerChromeInteractionRegionReporter() override;

    QString token() const { return m_token; }
    void setToken(const QString& token);
    ReadNowControlHitShape* target() const { return m_target; }
    void setTarget(ReadNowControlHitShape* target);
    bool isEnabled() const { return m_isEnabled; }
    void setIsEnabled(bool enabled);

    // Tests give their own registry; the player uses the shared one.
    void setRegistry(ReadNowPlayerChromeInteractionRegions* registry);
    QUuid registrationID() const { return m_registrationID; }

    void reportRegion();

signals:
    void changed();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    ReadNowPlayerChromeInteractionRegions* m_registry;
    const QUuid m_registrationID = QUuid::createUuid();
    QString m_token;
    QPointer<ReadNowControlHitShape> m_target;
    bool m_isEnabled = true;
    QPointer<QQuickWindow> m_window;
};

} // namespace vz
