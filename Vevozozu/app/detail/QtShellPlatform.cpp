#include "Vevozozu/app/detail/QtShellPlatform.h"

#include "Vevozozu/app/detail/ApplicationViews.h"

#include "Vevozozu/app-shortcuts/AppShortcuts.h"
#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/menu-bar/MenuBarQtPopoverWindow.h"
#include "Vevozozu/menu-bar/MenuBarStatusIcon.h"
#include "Vevozozu/onboarding/PermissionGuidance.h"
#include "Vevozozu/onboarding/views/OnboardingWindowController.h"
#include "Vevozozu/player-views/ReadNowSymbols.h"
#include "Vevozozu/player-views/ReadNowThemeColors.h"
#include "Vevozozu/settings/views/SettingsWindowController.h"
#include "Vevozozu/shell/ApplicationResourceBundle.h"
#include "Vevozozu/shell/ThirdPartyNotices.h"
#include "Vevozozu/shell/views/MenuModelViews.h"
#include "Vevozozu/voice-picker/UnifiedVoicePickerQtWindow.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"
#include "platform/appearance/SystemColorScheme.h"
#include "platform/log/Log.h"
#include "platform/windowing/FrontmostDesktopWindow.h"
#include "platform/windowing/WindowDesktopHints.h"
#include "shared-identity/ProductIdentity.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWindow>

namespace vz {

namespace {

const QLoggingCategory& shellLog()
{
    return logCategory("app-shell");
}

// The tray says nothing of its background: a dark desktop palette is taken to mean a dark panel. The
// application's own symbol in the panel's colour is the icon theme's symbolic icon where the theme has it
// (installed with the program): a tray that is handed the name draws it in the panel's own colour.
QIcon statusItemIcon(MenuBarStatusIcon icon, MenuBarStatusIconColor color)
{
    const bool dark = QApplication::palette().window().color().lightness() < 128;
    const QIcon drawn = menuBarTrayIcon(icon, color, dark ? TrayBackground::dark : TrayBackground::light);
    if (icon != MenuBarStatusIcon::waveformAndPerson || color != MenuBarStatusIconColor::macOSDefaults)
        return drawn;
    return QIcon::fromTheme(QString(ProductIdentity::mainBundleIdentifier) + QStringLiteral("-symbolic"),
                            drawn);
}

} // namespace

QtShellPlatform::QtShellPlatform(ApplicationViews& views) : m_views(views) {}

QtShellPlatform::~QtShellPlatform()
{
    m_onboardingWindow.reset();
    m_statusItem.reset();
    if (m_tray)
        m_tray->hide();
}

QtShellPlatform::Services QtShellPlatform::Services::fromServices(const AppStateServices& services)
{
    Services s;
    s.privacyAccess = services.privacyAccess;
    s.permissionGuidance = services.permissionGuidancePresenter;
    s.supportCapture = services.supportCaptureStore;
    s.savePanel = services.saveFilePanel;
    s.closedAppShortcutHelper = {services.shortcutHelperLaunchAgentManager,
                                 services.distributedNotificationCenter};
    s.playbackStatisticsRecorder = services.playbackStatisticsRecorder;
    s.voicePicker = services.unifiedVoicePickerPresenter;
    s.actionFeedback = services.menuBarActionFeedbackPresenter;
    return s;
}

void QtShellPlatform::attachSettings(std::shared_ptr<AppShortcuts> shortcuts, AppState& state,
                                     std::shared_ptr<VoicePreviews> voicePreviews,
                                     AppUpdateController& updates, std::function<void()> showOnboarding)
{
    m_shortcuts = std::move(shortcuts);
    m_settingsState = &state;
    m_voicePreviews = std::move(voicePreviews);
    m_updates = &updates;
    m_showOnboarding = std::move(showOnboarding);
    // The window's models read the state: they go with it.
    QObject::connect(&state, &QObject::destroyed, &state, [this] {
        m_settings.reset();
        m_updates = nullptr;
        m_voicePreviews.reset();
    });
}

void QtShellPlatform::showSettingsWindow()
{
    if (!m_shortcuts || !m_settingsState || !m_updates) {
        logWarning(shellLog(), u"settings window without the state");
        return;
    }
    if (!m_settings) {
        SettingsWindowController::Dependencies deps;
        deps.state = m_settingsState;
        deps.voicePreviews = m_voicePreviews;
        deps.shortcuts = m_shortcuts.get();
        deps.updates = m_updates;
        deps.menuBar = m_menuBar.get();
        deps.showOnboarding = m_showOnboarding;
        deps.openURL = [this](const QUrl& url) { return openURL(url); };
        deps.privacyAccess = m_services.privacyAccess;
        deps.permissionGuidance = m_services.permissionGuidance;
        deps.supportCapture = m_services.supportCapture;
        deps.supportCaptureSwitch = m_services.supportCaptureSwitch;
        deps.savePanel = m_services.savePanel;
        deps.flushSupportCaptureWrites = m_services.flushSupportCaptureWrites;
        deps.closedAppShortcutHelper = m_services.closedAppShortcutHelper;
        // This program as it was started, links resolved: the build tree's or the installed one.
        deps.applicationLoginItem.emplace(QString(ProductIdentity::mainBundleIdentifier),
                                          QString(ProductIdentity::displayName),
                                          QCoreApplication::applicationFilePath());
        deps.playbackStatisticsRecorder = m_services.playbackStatisticsRecorder;
        m_settings = std::make_unique<SettingsWindowController>(m_views.engine(), std::move(deps));
    }
    m_settings->present();
}

bool QtShellPlatform::confirm(const QString& message, const QString& informativeText,
                              const QStringList& buttons)
{
    QMessageBox box(QMessageBox::Question, QString(ProductIdentity::displayName), message);
    box.setInformativeText(informativeText);
    QAbstractButton* first = nullptr;
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        QPushButton* button =
            box.addButton(buttons[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
        if (i == 0)
            first = button;
    }
    box.exec();
    return first && box.clickedButton() == first;
}

bool QtShellPlatform::openURL(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

void QtShellPlatform::prepareOnboardingWindow(AppState& state, OnboardingController& onboarding,
                                              std::function<void()> finish)
{
    m_onboardingState = &state;
    m_onboarding = &onboarding;
    m_finishOnboarding = std::move(finish);
    // The window's model reads both: it goes with the first of them.
    const auto drop = [this] { m_onboardingWindow.reset(); };
    QObject::connect(&onboarding, &QObject::destroyed, drop);
    QObject::connect(&state, &QObject::destroyed, drop);
}

bool QtShellPlatform::isOnboardingWindowVisible() const
{
    return m_onboardingWindow && m_onboardingWindow->isVisible();
}

void QtShellPlatform::showOnboardingWindow()
{
    if (!m_onboardingWindow) {
        if (!m_onboardingState || !m_onboarding || !m_shortcuts || !m_services.privacyAccess) {
            logWarning(shellLog(), u"welcome window without the state");
            return;
        }
        installOnboardingViews(m_views.engine(), &m_onboardingState->look());
        OnboardingWindowModel::Dependencies deps;
        deps.state = m_onboardingState;
        deps.voicePreviews = m_voicePreviews;
        deps.onboarding = m_onboarding;
        deps.shortcuts = m_shortcuts.get();
        deps.guidance = PermissionGuidance(m_services.privacyAccess->sessionType());
        deps.finish = m_finishOnboarding;
        deps.reduceMotion = SystemReducedMotion().reducesMotion();
        deps.desktopMinimizesWindows = desktopMinimizesWindows();
        m_onboardingWindow = std::make_unique<OnboardingWindowController>(m_views.engine(), std::move(deps));
    }
    m_onboardingWindow->present();
}

void QtShellPlatform::closeOnboardingWindow()
{
    if (m_onboardingWindow)
        m_onboardingWindow->close();
}

void QtShellPlatform::keepRunningWithoutWindows()
{
    QApplication::setQuitOnLastWindowClosed(false);
}

bool QtShellPlatform::installApplicationIcon()
{
    // By name from the icon theme, where the installation put it; the resource where it is not installed
    // into a theme folder (the build tree, a prefix outside the data folders).
    const auto path =
        ApplicationResourceBundle::shared().resourcePath(QStringLiteral("AppIcon"), QStringLiteral("svg"));
    const QIcon icon =
        QIcon::fromTheme(QString(ProductIdentity::mainBundleIdentifier), path ? QIcon(*path) : QIcon());
    // An unreadable file (or no SVG support) gives an icon that draws nothing.
    if (icon.isNull() || icon.pixmap(32).isNull())
        return false;
    QApplication::setWindowIcon(icon);
    return true;
}

void QtShellPlatform::installMainMenu(NativeApplicationMenuController& controller)
{
    const MenuModel model = controller.buildMainMenu();
    m_trayMenu = buildTrayMenu(model, controller);
    m_menuBar = std::make_unique<MenuBarModel>(model, controller);
    if (m_tray)
        m_tray->setContextMenu(m_trayMenu.get());
}

void QtShellPlatform::configureStatusItem(AppState& state, std::function<void()> openSettings)
{
    // A composition that did not hand over the services is a fault at start-up, not a crash at first click.
    if (!m_services.voicePicker || !m_services.actionFeedback)
        qFatal("shell platform: the status item was configured before its services");
    m_state = &state;
    m_tray = std::make_unique<QSystemTrayIcon>(
        statusItemIcon(state.look().menuBarStatusIcon(), state.look().menuBarStatusIconColor()));
    m_tray->setObjectName(InterfaceIdentifiers::menuBarStatusButton());
    m_tray->setToolTip(QString(ProductIdentity::displayName));
    if (m_trayMenu)
        m_tray->setContextMenu(m_trayMenu.get());

    installMenuBarViews(m_views.engine());
    MenuBarStatusItemController::Desktop desktop;
    desktop.makePopover = [this](MenuBarStatusItemController& c) -> std::unique_ptr<MenuBarPopoverWindow> {
        return std::make_unique<MenuBarQtPopoverWindow>(m_views.engine(), c, m_views.appearance());
    };
    desktop.frontmostWindow = []() -> std::optional<MenuBarFocusTarget> {
        const auto window = frontmostDesktopWindow();
        if (!window)
            return std::nullopt;
        return MenuBarFocusTarget{window->windowId, window->processIdentifier, window->windowClass};
    };
    desktop.activateWindow = [](const MenuBarFocusTarget& t) { activateDesktopWindow(quint32(t.windowId)); };
    desktop.isWindowActive = [](const MenuBarFocusTarget& t) {
        return isDesktopWindowActive(quint32(t.windowId));
    };
    // Under XWayland in a Wayland session the X pointer stands where it last crossed an X window.
    desktop.pointer = []() -> std::optional<QPoint> {
        if (QGuiApplication::platformName() == QLatin1String("xcb") &&
            !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            return std::nullopt;
        return QCursor::pos();
    };
    desktop.availableScreens = [] {
        QList<QRect> screens;
        if (QScreen* primary = QGuiApplication::primaryScreen())
            screens.append(primary->availableGeometry());
        for (QScreen* screen : QGuiApplication::screens())
            if (screen != QGuiApplication::primaryScreen())
                screens.append(screen->availableGeometry());
        return screens;
    };
    desktop.activateApplication = [this] { activate(); };
    desktop.getKokoroVoice = [this] {
        if (getKokoroVoice)
            getKokoroVoice();
    };
    desktop.quitApplication = [this] {
        if (requestQuit)
            requestQuit();
        else
            terminate();
    };
    // At the tray icon, or at the pointer where the tray says nothing of its place. While the voice
    // cannot change the notice says why instead.
    desktop.openVoiceConfiguration = [this, state = QPointer<AppState>(&state)] {
        if (!state)
            return;
        const QRect tray = m_tray ? m_tray->geometry() : QRect();
        const QRectF anchor =
            tray.isValid() && !tray.isEmpty() ? QRectF(tray) : QRectF(QCursor::pos(), QSizeF(1, 1));
        if (VoiceSelection::isVoiceSelectionLocked(*state)) {
            if (!m_voiceLockNotice)
                m_voiceLockNotice = std::make_unique<VoiceSelectionLockNoticePresenter>(m_views.engine());
            m_voiceLockNotice->showNotice(VoiceSelection::voiceSelectionHelpText(*state), anchor,
                                          rawValue(state->look().readNowOverlayBarTheme()));
            return;
        }
        m_services.voicePicker->present(*state, anchor, {});
    };
    // The front window and the page captures go through Qt's X connection, which a Wayland client lacks,
    // unless the compositor lists its windows, copies its screen and types keys for other programs.
    desktop.nativeBookSource = nativeBookSource;
    desktop.reachesOtherProgramsWindows = !isNativeWaylandClient() || nativeBookSource;
    desktop.reachesOnlyX11Programs = QGuiApplication::platformName() == QLatin1String("xcb") &&
                                     !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    desktop.ownWindowClass = QCoreApplication::applicationName();
    desktop.ownProcessIdentifier = QCoreApplication::applicationPid();
    m_statusItem = std::make_unique<MenuBarStatusItemController>(state.executor(), std::move(desktop));
    const auto notices = m_services.actionFeedback;
    m_statusItem->configure(state, std::move(openSettings), menuBarReadActions, notices);

    QObject::connect(m_tray.get(), &QSystemTrayIcon::activated, m_tray.get(),
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::Trigger && m_statusItem)
                             m_statusItem->togglePopover(m_tray->geometry());
                     });
    m_tray->show();
}

std::unique_ptr<UnifiedVoicePickerWindowing>
QtShellPlatform::makeVoicePickerWindowing(std::shared_ptr<VoicePreviews> previews)
{
    return std::make_unique<UnifiedVoicePickerQtWindow>(m_views.engine(), std::move(previews));
}

bool QtShellPlatform::showStatusPopoverAtPointer()
{
    if (!m_statusItem)
        return false;
    m_statusItem->showPopover(QRect());
    return true;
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
    // One of ours has the focus already: the window about to be shown asks for it itself. Asking for
    // another one here would only have a Wayland compositor mark that one urgent.
    if (QGuiApplication::focusWindow())
        return;
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible()) {
            window->requestActivate();
            break;
        }
}

bool QtShellPlatform::hasVisibleWindows() const
{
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

void QtShellPlatform::showAboutNoticesWindow()
{
    if (!m_about)
        m_about = std::make_unique<AboutNoticesNativeWindowController>(
            m_views.engine(), ThirdPartyNoticeCatalog::shared(), AppIdentityDiagnostics::current(),
            m_menuBar.get(),
            m_state && m_state->engines().speaksWithTestModel()
                ? EngineSetup::testModelNotice() + u' ' + EngineSetup::kokoroVoiceInstructions()
                : QString());
    m_about->present(true);
}

void QtShellPlatform::terminate()
{
    // Queued: a quit asked before the main loop runs (a second instance) still ends it.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace vz
