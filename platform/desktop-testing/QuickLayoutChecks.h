#pragma once
// Test support: what of a Qt Quick window's content a person could not reach at its present size. Every
// visible, named item must lie inside the window, or inside a flickable area that lies inside it (the
// user scrolls to it there) and within what that area scrolls over.

#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <algorithm>

namespace vz::testing {

namespace detail {

// Within the window, or within what the nearest flickable area scrolls over while that area is reachable
// itself (an item past the content's extent is cut, however much the area scrolls).
inline bool reachable(const QQuickItem* item, const QRectF& frame, const QRectF& bounds)
{
    if (bounds.adjusted(-1, -1, 1, 1).contains(frame))
        return true;
    for (const QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
        if (!up->inherits("QQuickFlickable"))
            continue;
        const auto* content = up->property("contentItem").value<QQuickItem*>();
        if (!content)
            return false;
        // A view of rows may leave the content's width unset (-1): its content item has it then.
        const qreal width = std::max(up->property("contentWidth").toReal(), content->width());
        const qreal height = std::max(up->property("contentHeight").toReal(), content->height());
        const QRectF extent = content->mapRectToScene(QRectF(0, 0, width, height));
        if (!extent.adjusted(-1, -1, 1, 1).contains(frame))
            return false;
        return reachable(up, up->mapRectToScene(QRectF(0, 0, up->width(), up->height())), bounds);
    }
    return false;
}

inline void collectOutside(const QQuickItem* item, const QRectF& bounds, QStringList& outside)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    if (!item->objectName().isEmpty() && item->width() > 0 && item->height() > 0) {
        const QRectF frame = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        if (!reachable(item, frame, bounds))
            outside << QStringLiteral("%1 at %2,%3 %4x%5")
                           .arg(item->objectName())
                           .arg(frame.x())
                           .arg(frame.y())
                           .arg(frame.width())
                           .arg(frame.height());
    }
    for (const QQuickItem* child : item->childItems())
        collectOutside(child, bounds, outside);
}

} // namespace detail

// The named items under `root` that lie, wholly or in part, outside `bounds` (in the scene's coordinates)
// and outside every flickable area within them.
inline QStringList itemsOutside(const QQuickItem& root, const QRectF& bounds)
{
    QStringList outside;
    detail::collectOutside(&root, bounds, outside);
    return outside;
}

// The named items that lie, wholly or in part, outside `window` and outside every flickable area in it.
inline QStringList itemsOutsideTheWindow(const QQuickWindow& window)
{
    return itemsOutside(*window.contentItem(), QRectF(QPointF(0, 0), window.size()));
}

} // namespace vz::testing
