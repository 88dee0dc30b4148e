#pragma once
// The one main-menu model shown where this desktop shows menus: as the tray icon's context menu (a
// widget menu) and as the menu bar of the application's own Qt Quick windows. Both ask the controller
// whether an item is enabled each time they are shown.

#include "Vevozozu/shell/MainMenu.h"

#include <QObject>
#include <QVariantList>

#include <memory>

class QMenu;

namespace vz {

// The tray's context menu: the application menu's items first, then one submenu per other menu.
std::unique_ptr<QMenu> buildTrayMenu(const MenuModel& model, NativeApplicationMenuController& controller);

// The menus for a window's menu bar: [{title, label, items: [{title, label, shortcut, separator, action,
// key}]}], fixed once made, and whether each item is enabled by its key. Validating again changes only the
// latter: a menu that is opening is not made anew under the pointer.
class MenuBarModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList menus READ menus CONSTANT)
    Q_PROPERTY(QVariantMap enabledItems READ enabledItems NOTIFY enabledItemsChanged)
public:
    MenuBarModel(MenuModel model, NativeApplicationMenuController& controller, QObject* parent = nullptr);
    QVariantList menus() const { return m_menus; }
    QVariantMap enabledItems() const { return m_enabled; }
    // Validates every item again.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void trigger(int action);

signals:
    void enabledItemsChanged();

private:
    MenuModel m_model;
    NativeApplicationMenuController& m_controller;
    QVariantList m_menus;
    QVariantMap m_enabled;
};

} // namespace vz
