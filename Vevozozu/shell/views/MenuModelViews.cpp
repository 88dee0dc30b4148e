#include "Vevozozu/shell/views/MenuModelViews.h"

#include <QMenu>
#include <QVariantMap>

namespace vz {

namespace {

// Menus take "&" as a mnemonic mark; a title's own "&" is doubled to be shown as written.
QString menuLabel(const QString& title)
{
    QString label = title;
    return label.replace(u'&', QStringLiteral("&&"));
}

void addEntries(QMenu& menu, const std::vector<MenuEntry>& entries,
                NativeApplicationMenuController& controller)
{
    for (const MenuEntry& entry : entries) {
        if (entry.isSeparator) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(menuLabel(entry.title));
        action->setShortcut(entry.shortcut);
        action->setShortcutVisibleInContextMenu(true);
        if (!entry.action)
            continue;
        const MenuAction which = *entry.action;
        action->setObjectName(QStringLiteral("menuAction.%1").arg(int(which)));
        QObject::connect(action, &QAction::triggered, &menu,
                         [&controller, which] { controller.perform(which); });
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
        QMenu* submenu = menu->addMenu(menuLabel(top.title));
        submenu->setObjectName(QStringLiteral("trayMenu.") + top.title);
        addEntries(*submenu, top.submenu, controller);
    }
    return menu;
}

namespace {

QString itemKey(std::size_t menu, std::size_t item)
{
    return QString::number(menu) + u'/' + QString::number(item);
}

} // namespace

MenuBarModel::MenuBarModel(MenuModel model, NativeApplicationMenuController& controller, QObject* parent)
    : QObject(parent), m_model(std::move(model)), m_controller(controller)
{
    for (std::size_t m = 0; m < m_model.topLevel.size(); ++m) {
        const MenuEntry& top = m_model.topLevel[m];
        QVariantList items;
        for (std::size_t i = 0; i < top.submenu.size(); ++i) {
            const MenuEntry& entry = top.submenu[i];
            items.append(QVariantMap{
                {QStringLiteral("title"), entry.title},
                {QStringLiteral("label"), menuLabel(entry.title)},
                {QStringLiteral("shortcut"), entry.shortcut.toString(QKeySequence::PortableText)},
                {QStringLiteral("separator"), entry.isSeparator},
                {QStringLiteral("action"), entry.action ? int(*entry.action) : -1},
                {QStringLiteral("key"), itemKey(m, i)},
            });
        }
        m_menus.append(QVariantMap{{QStringLiteral("title"), top.title},
                                   {QStringLiteral("label"), menuLabel(top.title)},
                                   {QStringLiteral("items"), items}});
    }
    refresh();
}

void MenuBarModel::refresh()
{
    QVariantMap enabled;
    for (std::size_t m = 0; m < m_model.topLevel.size(); ++m) {
        const std::vector<MenuEntry>& entries = m_model.topLevel[m].submenu;
        for (std::size_t i = 0; i < entries.size(); ++i)
            enabled.insert(itemKey(m, i),
                           !entries[i].isSeparator && m_controller.validateMenuItem(entries[i]));
    }
    if (enabled != m_enabled) {
        m_enabled = enabled;
        emit enabledItemsChanged();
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
