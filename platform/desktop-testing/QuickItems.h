#pragma once
#include "platform/desktop-testing/QuickItems.h"
// The item of a Qt Quick tree with this objectName, the views' tests' way of finding what they check. A
#include "platform/desktop-testing/QuickItems.h"
// view's root is a visual child of its window's content item, not necessarily an object child, so the
#include "platform/desktop-testing/QuickItems.h"
// walk follows child items.
#include "platform/desktop-testing/QuickItems.h"

#include "platform/desktop-testing/QuickItems.h"
#include <QList>
#include <QQuickItem>
#include <QString>

#include "platform/desktop-testing/QuickItems.h"
namespace vz::testing {
#include "platform/desktop-testing/QuickItems.h"

#include "platform/desktop-testing/QuickItems.h"
inline QQuickItem* findItem(QQuickItem* root, const QString& name)
#include "platform/desktop-testing/QuickItems.h"
{
#include "platform/desktop-testing/QuickItems.h"
    if (!root)
#include "platform/desktop-testing/QuickItems.h"
        return nullptr;
#include "platform/desktop-testing/QuickItems.h"
    if (root->objectName() == name)
#include "platform/desktop-testing/QuickItems.h"
        return root;
#include "platform/desktop-testing/QuickItems.h"
    for (QQuickItem* child : root->childItems())
#include "platform/desktop-testing/QuickItems.h"
        if (QQuickItem* found = findItem(child, name))
#include "platform/desktop-testing/QuickItems.h"
            return found;
#include "platform/desktop-testing/QuickItems.h"
    return nullptr;
#include "platform/desktop-testing/QuickItems.h"
}
#include "platform/desktop-testing/QuickItems.h"

#include "platform/desktop-testing/QuickItems.h"
// Every item with this objectName, in tree order: a Repeater's delegates can share one.
#include "platform/desktop-testing/QuickItems.h"
inline QList<QQuickItem*> findItems(QQuickItem* root, const QString& name)
#include "platform/desktop-testing/QuickItems.h"
{
#include "platform/desktop-testing/QuickItems.h"
    QList<QQuickItem*> found;
#include "platform/desktop-testing/QuickItems.h"
    if (!root)
#include "platform/desktop-testing/QuickItems.h"
        return found;
#include "platform/desktop-testing/QuickItems.h"
    if (root->objectName() == name)
#include "platform/desktop-testing/QuickItems.h"
        found.append(root);
#include "platform/desktop-testing/QuickItems.h"
    for (QQuickItem* child : root->childItems())
#include "platform/desktop-testing/QuickItems.h"
        found += findItems(child, name);
#include "platform/desktop-testing/QuickItems.h"
    return found;
#include "platform/desktop-testing/QuickItems.h"
}
#include "platform/desktop-testing/QuickItems.h"

#include "platform/desktop-testing/QuickItems.h"
} // namespace vz::testing
#include "platform/desktop-testing/QuickItems.h"
