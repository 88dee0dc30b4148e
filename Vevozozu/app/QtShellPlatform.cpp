/*
 * Puts the application on a Qt desktop: the tray icon, the main menu, the application icon, and
 * the raising, activating and quitting. One menu model, built from the controller, feeds both the
 * tray menu and the menu bar model. The tray icon and the menu may be set up in either order,
 * since whichever comes second joins them. The shortcuts and notices windows are made on first
 * request and kept for later ones.
 */
#include "Vevozozu/app/QtShellPlatform.h"

#include "Vevozozu/app-shortcuts/AppShortcuts.h"
#include "Vevozozu/app-shortcuts/views/KeyboardShortcutsWindowController.h"
#include "Vevozozu/menu-bar/MenuBarStatusIcon.h"
#include "Vevozozu/shell/ApplicationResourceBundle.h"
#include "Vevozozu/shell/ThirdPartyNotices.h"
#include "Vevozozu/shell/views/MenuModelViews.h"
#include "platform/log/Log.h"
#include "shared-identity/ProductIdentity.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWindow>

namespace vz {

namespace {

const QLoggingCategory& shellLog()
{
    return logCategory("app-shell");
}

// Windows of subsystems that are not built yet: said once in the log, nothing shown.
void notBuiltYet(const char* window)
{
    logInfo(shellLog(), u"window not available", {{"window", QString::fromLatin1(window)}});
}

// The tray says nothing of its background: a dark desktop palette is taken to mean a dark panel.
QIcon statusItemIcon(MenuBarStatusIcon icon, MenuBarStatusIconColor color)
{
    // Lightness runs from 0 to 255 and is the mean of the largest and smallest colour channel: a
    // #202020 window gives 32 and counts as dark, #f0f0f0 gives 240 and counts as light.
    const bool dark = QApplication::palette().window().color().lightness() < 128;
    return menuBarTrayIcon(icon, color, dark ? TrayBackground::dark : TrayBackground::light);
}

} // namespace

QtShellPlatform::QtShellPlatform() = default;

QtShellPlatform::~QtShellPlatform()
{
    if (m_tray)
        m_tray->hide();
}

void QtShellPlatform::attachKeyboardShortcuts(std::shared_ptr<AppShortcuts> shortcuts, AppState& state)
{
    m_shortcuts = std::move(shortcuts);
    m_shortcutsState = &state;
}

void QtShellPlatform::showKeyboardShortcutsWindow()
{
    // Both come from attachKeyboardShortcuts; until that has run the request is only logged.
    if (!m_shortcuts || !m_shortcutsState)
        return notBuiltYet("keyboardShortcuts");
    // Built once from what is attached at that moment; attaching other shortcuts later does not
    // rebuild it.
    if (!m_keyboardShortcuts)
        m_keyboardShortcuts =
            std::make_unique<KeyboardShortcutsWindowController>(m_engine, *m_shortcuts, *m_shortcutsState);
    m_keyboardShortcuts->present();
}

void QtShellPlatform::keepRunningWithoutWindows()
{
    // Qt quits by default when the last window closes, which would end a program that lives in the
    // tray.
    QApplication::setQuitOnLastWindowClosed(false);
}

bool QtShellPlatform::installApplicationIcon()
{
    const auto path = ApplicationResourceBundle::shared().resourcePath(QStringLiteral("AppIcon"), QStringLiteral("svg"));
    if (!path)
        return false;
    const QIcon icon(*path);
    // An unreadable file (or no SVG support) gives an icon that draws nothing.
    if (icon.pixmap(32).isNull())
        return false;
    QApplication::setWindowIcon(icon);
    return true;
}

void QtShellPlatform::installMainMenu(NativeApplicationMenuController& controller)
{
    const MenuModel model = controller.buildMainMenu();
    m_trayMenu = buildTrayMenu(model, controller);
    // The editor's own entry until the settings window hosts it.
    const QString settingsName = QStringLiteral("menuAction.%1").arg(int(MenuAction::showSettings));
    // A copy of the list, so inserting into the menu below does not disturb the loop.
    const QList<QAction*> actions = m_trayMenu->actions();
    for (qsizetype i = 0; i < actions.size(); ++i) {
        if (actions[i]->objectName() != settingsName)
            continue;
        auto* shortcuts = new QAction(QStringLiteral("Keyboard Shortcuts…"), m_trayMenu.get());
        shortcuts->setObjectName(QStringLiteral("menuAction.keyboardShortcuts"));
        QObject::connect(shortcuts, &QAction::triggered, m_trayMenu.get(), [this] { showKeyboardShortcutsWindow(); });
        // The entry goes right after settings: with settings at index 3 of 8 actions it is
        // inserted before the action at index 4. When settings is last there is no next action,
        // and a null position appends.
        m_trayMenu->insertAction(i + 1 < actions.size() ? actions[i + 1] : nullptr, shortcuts);
        break;
    }
    m_menuBar = std::make_unique<MenuBarModel>(model, controller);
    if (m_tray)
        m_tray->setContextMenu(m_trayMenu.get());
}

void QtShellPlatform::configureStatusItem(AppState& state, std::function<void()>)
{
    // The left-click popover comes with the menu bar item's views; until then the tray shows the chosen
    // status icon and the main menu.
    m_tray = std::make_unique<QSystemTrayIcon>(
        statusItemIcon(state.look().menuBarStatusIcon(), state.look().menuBarStatusIconColor()));
    m_tray->setObjectName(InterfaceIdentifiers::menuBarStatusButton());
    m_tray->setToolTip(QString(ProductIdentity::displayName));
    if (m_trayMenu)
        m_tray->setContextMenu(m_trayMenu.get());
    QObject::connect(m_tray.get(), &QSystemTrayIcon::activated, m_tray.get(),
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         // Trigger is the plain click; other reasons are ignored here. The menu is
                         // looked up at click time, so one installed after the icon works too.
                         if (reason == QSystemTrayIcon::Trigger && m_trayMenu)
                             m_trayMenu->popup(QCursor::pos());
                     });
    m_tray->show();
}

void QtShellPlatform::redrawStatusItem(MenuBarStatusIcon icon, MenuBarStatusIconColor color)
{
    if (m_tray)
        m_tray->setIcon(statusItemIcon(icon, color));
}

bool QtShellPlatform::hasStatusItemArea() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtShellPlatform::activate()
{
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible()) {
            // One window can hold the focus, so the first visible one found is asked for and the
            // search ends.
            window->requestActivate();
            break;
        }
}

bool QtShellPlatform::hasVisibleWindows() const
{
    // An open menu is a popup and a hint is a tooltip, and both can be top-level windows; without
    // this test either would count as a visible window.
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible() && window->type() != Qt::Popup && window->type() != Qt::ToolTip)
            return true;
    return false;
}

void QtShellPlatform::bringVisibleWindowsToFront()
{
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible())
            window->raise();
}

void QtShellPlatform::showSettingsWindow()
{
    notBuiltYet("settings");
}

void QtShellPlatform::showOnboardingWindow()
{
    notBuiltYet("onboarding");
}

void QtShellPlatform::showAboutNoticesWindow()
{
    if (!m_about)
        m_about = std::make_unique<AboutNoticesNativeWindowController>(
            m_engine, ThirdPartyNoticeCatalog::shared(), AppIdentityDiagnostics::current(), m_menuBar.get());
    m_about->present(true);
}

void QtShellPlatform::terminate()
{
    // Queued: a quit asked before the main loop runs (a second instance) still ends it.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace vz
