#pragma once
// The item of a Qt Quick tree with this objectName, the views' tests' way of finding what they check. A
// view's root is a visual child of its window's content item, not necessarily an object child, so the
// walk follows child items.

#include <QList>
#include <QQuickItem>
#include <QString>

namespace vz::testing {

inline QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findItem(child, name))
            return found;
    return nullptr;
}

// Every item with this objectName, in tree order: a Repeater's delegates can share one.
inline QList<QQuickItem*> findItems(QQuickItem* root, const QString& name)
{
    QList<QQuickItem*> found;
    if (!root)
        return found;
    if (root->objectName() == name)
        found.append(root);
    for (QQuickItem* child : root->childItems())
        found += findItems(child, name);
    return found;
}

} // namespace vz::testing
