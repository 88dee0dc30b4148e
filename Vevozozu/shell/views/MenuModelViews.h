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

// The menus for a window's menu bar: [{title, items: [{title, shortcut, separator, action, enabled}]}].
class MenuBarModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList menus READ menus NOTIFY menusChanged)
public:
    MenuBarModel(MenuModel model, NativeApplicationMenuController& controller, QObject* parent = nullptr);
    QVariantList menus() const { return m_menus; }
    // Validates every item again.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void trigger(int action);

signals:
    void menusChanged();

private:
    MenuModel m_model;
    NativeApplicationMenuController& m_controller;
    QVariantList m_menus;
};

} // namespace vz
