#pragma once
// Behind a popover's content: lifts the popover's window above the window it opened from (or above the
// ordinary windows when it has none) and brings it to the front, now and once more on the next turn of
// the event loop, after the window system has mapped it. A window that is already higher keeps its level.

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace vz {

class ReadNowPopoverWindowLevelBridge : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ReadNowPopoverWindowLevelBridge(QQuickItem* parent = nullptr);
    void apply();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
};

} // namespace vz
