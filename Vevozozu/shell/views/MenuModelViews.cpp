#include "Vevozozu/shell/views/MenuModelViews.h"

#include <QMenu>
#include <QVariantMap>

namespace vz {

namespace {

void addEntries(QMenu& menu, const std::vector<MenuEntry>& entries, NativeApplicationMenuController& controller)
{
    for (const MenuEntry& entry : entries) {
        if (entry.isSeparator) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(entry.title);
        action->setShortcut(entry.shortcut);
        action->setShortcutVisibleInContextMenu(true);
        if (!entry.action)
            continue;
        const MenuAction which = *entry.action;
        action->setObjectName(QStringLiteral("menuAction.%1").arg(int(which)));
        QObject::connect(action, &QAction::triggered, &menu, [&controller, which] { controller.perform(which); });
        QObject::connect(&menu, &QMenu::aboutToShow, action,
                         [&controller, action, which] { action->setEnabled(controller.isEnabled(which)); });
        action->setEnabled(controller.isEnabled(which));
    }
}

} // namespace

std::unique_ptr<QMenu> buildTrayMenu(const MenuModel& model, NativeApplicationMenuController& controller)
{
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(QStringLiteral("trayMenu"));
    for (std::size_t i = 0; i < model.topLevel.size(); ++i) {
        const MenuEntry& top = model.topLevel[i];
        if (i == 0) {
            addEntries(*menu, top.submenu, controller);
            menu->addSeparator();
            continue;
        }
        QMenu* submenu = menu->addMenu(top.title);
        submenu->setObjectName(QStringLiteral("trayMenu.") + top.title);
        addEntries(*submenu, top.submenu, controller);
    }
    return menu;
}

MenuBarModel::MenuBarModel(MenuModel model, NativeApplicationMenuController& controller, QObject* parent)
    : QObject(parent), m_model(std::move(model)), m_controller(controller)
{
    refresh();
}

void MenuBarModel::refresh()
{
    QVariantList menus;
    for (const MenuEntry& top : m_model.topLevel) {
        QVariantList items;
        for (const MenuEntry& entry : top.submenu) {
            items.append(QVariantMap{
                {QStringLiteral("title"), entry.title},
                {QStringLiteral("shortcut"), entry.shortcut.toString(QKeySequence::PortableText)},
                {QStringLiteral("separator"), entry.isSeparator},
                {QStringLiteral("action"), entry.action ? int(*entry.action) : -1},
                {QStringLiteral("enabled"), m_controller.validateMenuItem(entry)},
            });
        }
        menus.append(QVariantMap{{QStringLiteral("title"), top.title}, {QStringLiteral("items"), items}});
    }
    if (menus != m_menus) {
        m_menus = menus;
        emit menusChanged();
    }
}

void MenuBarModel::trigger(int action)
{
    if (action < 0)
        return;
    m_controller.perform(MenuAction(action));
    refresh();
}

} // namespace vz
