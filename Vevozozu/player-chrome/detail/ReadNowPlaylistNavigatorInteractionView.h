#pragma once
// The invisible surface over the navigator's track: it takes every press inside its rectangle (so the
// panel never moves from here), turns drags and clicks into preview, commit and cancel, and holds the
// keyboard for the length of a press so that Escape reaches it while the panel has no focus.

#include "Vevozozu/player-chrome/ReadNowPlaylistNavigatorPointerGesture.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace vz {

class ReadNowPlaylistNavigatorInteractionView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int itemCount READ itemCount WRITE setItemCount NOTIFY inputChanged)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY inputChanged)
    Q_PROPERTY(double badgeHorizontalPadding READ badgeHorizontalPadding WRITE setBadgeHorizontalPadding
                   NOTIFY inputChanged)
    Q_PROPERTY(double labelHitSlop READ labelHitSlop WRITE setLabelHitSlop NOTIFY inputChanged)
    Q_PROPERTY(bool watchesEscape READ watchesEscape NOTIFY watchesEscapeChanged)

public:
    explicit ReadNowPlaylistNavigatorInteractionView(QQuickItem* parent = nullptr);
    ~ReadNowPlaylistNavigatorInteractionView() override;

    int itemCount() const { return int(m_gesture.itemCount); }
    void setItemCount(int count);
    int currentIndex() const { return m_gesture.currentIndex ? int(*m_gesture.currentIndex) : -1; }
    void setCurrentIndex(int index);
    double badgeHorizontalPadding() const { return m_gesture.badgeHorizontalPadding; }
    void setBadgeHorizontalPadding(double padding);
    double labelHitSlop() const { return m_gesture.labelHitSlop; }
    void setLabelHitSlop(double slop);
    bool watchesEscape() const { return m_gesture.watchesEscape(); }

    // With n items: no index for n <= 0, 0 for one, else the nearest item to x.
    static std::optional<qsizetype> itemIndex(double x, qsizetype itemCount, double width)
    {
        return readNowPlaylistNavigator::itemIndex(x, itemCount, width);
    }

signals:
    void inputChanged();
    void watchesEscapeChanged();
    void previewItem(int index);
    void commitItem(int index);
    void cancelInteraction();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Holds the window's keyboard (and watches its keys) exactly while the gesture watches Escape.
    void syncEscapeWatch();

    ReadNowPlaylistNavigatorPointerGesture m_gesture;
    QPointer<QQuickWindow> m_watchedWindow;
    bool m_grabbedKeyboard = false;
};

} // namespace vz
