#pragma once
// Behind a themed popover's content: tells the popover's window which appearance to take, the
// application's effective one (fixed-colour themes) or none of its own, following the system. Qt on Linux
// has no appearance per window, so the choice is kept on the window ("readNowPopoverAppearance") for the
// window's owner; it draws nothing and takes no input.

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace vz {

class ReadNowPopoverChromeAppearanceBridge : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Source source READ source WRITE setSource NOTIFY sourceChanged)
public:
    enum Source { ApplicationEffective, Inherited };
    Q_ENUM(Source)

    explicit ReadNowPopoverChromeAppearanceBridge(QQuickItem* parent = nullptr);
    Source source() const { return m_source; }
    void setSource(Source source);

    static inline const char* windowProperty = "readNowPopoverAppearance";

signals:
    void sourceChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void apply();
    Source m_source = ApplicationEffective;
};

} // namespace vz
