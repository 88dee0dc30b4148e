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

inline QString describe(const QQuickItem* item, const QString& why)
{
    QString name = item->objectName();
    for (const QQuickItem* up = item->parentItem(); name.isEmpty() && up; up = up->parentItem())
        if (!up->objectName().isEmpty())
            name = QStringLiteral("(in %1)").arg(up->objectName());
    const QString text = item->property("text").toString().left(40);
    const QRectF frame = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return QStringLiteral("%1 \"%2\" at %3,%4 %5x%6: %7")
        .arg(name, text)
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(why);
}

inline void collectCut(const QQuickItem* item, qreal windowWidth, QStringList& cut)
{
    if (!item->isVisible() || item->opacity() <= 0 || item->width() <= 0)
        return;
    const qreal width = item->width();
    if (item->inherits("QQuickFlickable")) {
        const qreal content = item->property("contentWidth").toReal();
        if (content > width + 1)
            cut << describe(item, QStringLiteral("scrolls sideways over %1").arg(content));
    } else if (item->inherits("QQuickText")) {
        if (item->property("truncated").toBool())
            cut << describe(item, QStringLiteral("shortened"));
        else if (item->property("contentWidth").toReal() > width + 1)
            cut << describe(
                item,
                QStringLiteral("wider than its place: %1").arg(item->property("contentWidth").toReal()));
    } else if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) {
        const qreal content = item->property("contentWidth").toReal();
        if (content > width + 1)
            cut << describe(item, QStringLiteral("its text is %1 wide").arg(content));
    }
    const QRectF frame = item->mapRectToScene(QRectF(0, 0, width, item->height()));
    if (!item->objectName().isEmpty() && frame.right() > windowWidth + 1)
        cut << describe(item, QStringLiteral("past the window's right edge"));
    for (const QQuickItem* child : item->childItems())
        collectCut(child, windowWidth, cut);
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

// What a person sees cut at the window's present width: a flickable area that scrolls sideways, a text
// shortened by its elision or wider than its place, a field whose text is wider than the field, or a named
// item past the window's right edge. A window that lays out at every width down to its minimum wraps
// instead.
inline QStringList itemsCutSideways(const QQuickWindow& window)
{
    QStringList cut;
    detail::collectCut(window.contentItem(), window.width(), cut);
    return cut;
}

} // namespace vz::testing
