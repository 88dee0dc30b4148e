/*
 * Gives Qt an accessible application object whose children include the popups on screen. The
 * factory returns it for the application object and declines other objects. Count, index and child
 * lookup each rebuild the same list through windows(), so they agree as long as no window opens or
 * closes between calls.
 */
#include "platform/accessibility/PopupWindowAccessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QGuiApplication>
#include <QWindow>

namespace vz {

namespace {

class ApplicationWithPopups final : public QAccessibleApplication {
public:
    int childCount() const override { return int(windows().size()); }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // The list holds the windows' root objects, so an interface for anything deeper gives -1.
        return child ? int(windows().indexOf(child->object())) : -1;
    }
    QAccessibleInterface* child(int index) const override
    {
        const QObjectList shown = windows();
        return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown.at(index))
                                                  : nullptr;
    }

private:
    // As Qt lists them, with the popups that are showing added.
    static QObjectList windows()
    {
        QObjectList list;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            // Visibility matters for popups alone: other windows are listed even while hidden.
            if (window->type() == Qt::Desktop || (window->type() == Qt::Popup && !window->isVisible()))
                continue;
            if (QAccessibleInterface* root = window->accessibleRoot(); root && root->object())
                list.append(root->object());
        }
        return list;
    }
};

QAccessibleInterface* applicationFactory(const QString&, QObject* object)
{
    // Null leaves the object to Qt's other factories.
    if (!object || object != QCoreApplication::instance())
        return nullptr;
    return new ApplicationWithPopups;
}

} // namespace

void exposePopupWindowsToAccessibility()
{
    QAccessible::installFactory(applicationFactory);
}

} // namespace vz
