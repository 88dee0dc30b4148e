#pragma once
// The item of a Qt Quick tree with this objectName, the views' tests' way of finding what they check. A
// view's root is a visual child of its window's content item, not necessarily an object child, so the
// walk follows child items.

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

} // namespace vz::testing
