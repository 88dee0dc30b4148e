#pragma once
// The player window's answers before a press reaches the view: whether a left press may move the window,
// whether a double-click in the title strip zooms it, and whether a click needs the panel to take the keys.
// Presses on a registered control, and every press while a control reports hover, stay with the controls.

#include "Vevozozu/player-chrome/controls/ReadNowPlayerChromeInteractionRegions.h"

#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

namespace vz {

class ReadNowOverlayInteractionHostingView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit ReadNowOverlayInteractionHostingView(ReadNowPlayerChromeInteractionRegions& regions,
                                                  QObject* parent = nullptr)
        : QObject(parent), m_regions(regions)
    {
    }
    static ReadNowOverlayInteractionHostingView* create(QQmlEngine*, QJSEngine*);

    // A left press at `point` (window content coordinates): `baseAnswer` where no control claims it, else
    // false. Other buttons keep the base answer.
    bool mouseDownCanMoveWindow(QPointF point, const void* window, bool isLeftMouseDown,
                                bool baseAnswer) const;
    Q_INVOKABLE bool mouseDownCanMoveWindowAt(QPointF point, QObject* window) const
    {
        return mouseDownCanMoveWindow(point, window, true, true);
    }

    // A double-click that zooms: exactly two clicks, in a titled window, on no control, in the strip of
    // `titleStripHeight` points at the top of the content (Qt's content is flipped, y grows downwards).
    bool doubleClickZoomsWindow(QPointF point, const void* window, int clickCount, bool titled,
                                double titleStripHeight) const;
    Q_INVOKABLE bool doubleClickZoomsWindowAt(QPointF point, QObject* window, double titleStripHeight) const
    {
        return doubleClickZoomsWindow(point, window, 2, true, titleStripHeight);
    }

    // A non-activating panel never has to become key for a click on the player.
    static bool needsPanelToBecomeKey(bool isNonActivatingPanel, bool baseAnswer)
    {
        return isNonActivatingPanel ? false : baseAnswer;
    }

private:
    ReadNowPlayerChromeInteractionRegions& m_regions;
};

} // namespace vz
