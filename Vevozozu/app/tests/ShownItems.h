#pragma once
// Finding and clicking the items of the program's windows by objectName, as the program tests over a
// desktop of their own do. A view's root is a visual child of the window's content item, not necessarily
// an object child, so the search follows the visual tree.

#include "platform/desktop-testing/QuickItems.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace vz::test {

using vz::testing::findItem;

// The item of this name in a shown window; with `visibleOnly`, only one that is itself visible.
inline QQuickItem* findShown(const QString& name, bool visibleOnly = false)
{
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (auto* quick = qobject_cast<QQuickWindow*>(window); quick && quick->isVisible())
            if (QQuickItem* item = findItem(quick->contentItem(), name);
                item && (!visibleOnly || item->isVisible()))
                return item;
    return nullptr;
}

inline void click(QQuickItem* item)
{
    QTest::mouseClick(item->window(), Qt::LeftButton, {},
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

} // namespace vz::test
