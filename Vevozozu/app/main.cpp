// The tray application: a QApplication whose delegate builds the state and starts the tray, the D-Bus
// services and the hot keys. In a Wayland session it is a native Wayland client where Qt's Wayland platform
// is installed (X11 through XWayland otherwise); elsewhere it runs on X11. Started with a desktop command
// ("--read-selection", "--read-clipboard", "--capture-text") it hands the command to the running instance and
// ends, or, when none runs, becomes the application and runs the command once it has started. "--help"
// prints the usage and "--version" the version; an argument it does not know is refused with the usage.

#include "Vevozozu/app/CompositionRoot.h"
#include "Vevozozu/app/detail/AppDelegate.h"
#include "Vevozozu/app/detail/ApplicationViews.h"
#include "Vevozozu/app/detail/CaptureDesktopServices.h"
#include "Vevozozu/app/detail/DesktopCompositionRoot.h"
#include "Vevozozu/app/detail/MessageBoxUpdateUserDriver.h"
#include "Vevozozu/app/detail/ProgramArguments.h"
#include "Vevozozu/app/detail/QtShellPlatform.h"
#include "Vevozozu/onboarding/views/PermissionGuidanceMessageBox.h"
#include "Vevozozu/player-chrome/ReadNowPlaybackConflictApplication.h"
#include "Vevozozu/shell/ApplicationResourceBundle.h"
#include "Vevozozu/shell/FeedUpdateEngine.h"
#include "platform/accessibility/PopupWindowAccessibility.h"
#include "platform/app-instance/ApplicationCommands.h"
#include "platform/app-instance/ApplicationInstanceClaim.h"
#include "platform/app-instance/TerminationRequests.h"
#include "platform/async/QtExecutor.h"
#include "platform/core/ProcessFacts.h"
#include "platform/crypto/TlsLibraryExit.h"
#include "platform/distributed-notifications/SessionBusNotificationCenter.h"
#include "platform/log/Log.h"
#include "platform/preferences/JsonFilePreferenceStore.h"
#include "platform/privacy-access/AccessibilityBusProbe.h"
#include "platform/privacy-access/DesktopPrivacyAccess.h"
#include "shared-identity/AppStoragePaths.h"
#include "shared-identity/ProductIdentity.h"
#include "tindrel-native-support/KestrineIdentity.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QNetworkAccessManager>
#include <QQuickWindow>

#include <cstdio>
#include <optional>

using namespace vz;

namespace {

bool waylandPlatformInstalled()
{
    return QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                             QStringLiteral("/platforms/libqwayland-generic.so"));
}

// A request for the usage or the version starts nothing, and neither does a mistyped option: the exit
// status when the arguments ask for no run.
std::optional<int> answerWithoutRunning(const ProgramArguments& parsed, const QString& programName)
{
    switch (parsed.kind) {
    case ProgramArguments::Kind::run:
        return std::nullopt;
    case ProgramArguments::Kind::help:
        std::fputs(ProgramArguments::usage(programName).toLocal8Bit().constData(), stdout);
        return 0;
    case ProgramArguments::Kind::version:
        std::fputs(QStringLiteral("%1 %2\n")
                       .arg(QString(ProductIdentity::displayName), QStringLiteral(VZ_APP_VERSION))
                       .toLocal8Bit()
                       .constData(),
                   stdout);
        return 0;
    case ProgramArguments::Kind::refused:
        std::fputs((programName + QStringLiteral(": ") + parsed.error + QStringLiteral("\n\n") +
                    ProgramArguments::usage(programName))
                       .toLocal8Bit()
                       .constData(),
                   stderr);
        return 2;
    }
    return std::nullopt;
}

// Before anything else is loaded or connected: the running instance starts the read. The exit status
// when it took the command or refused it; none when this process is to become the application.
std::optional<int> handCommandOver(DesktopShortcutCommand command)
{
    switch (handCommandToRunningInstance(QString(ProductIdentity::mainBundleIdentifier),
                                         desktopShortcutCommands::name(command))) {
    case CommandHandOff::delivered:
        return 0;
    case CommandHandOff::refused:
        std::fputs("Vevozozu is running but did not take the command.\n", stderr);
        return 1;
    case CommandHandOff::noInstance:
        break;
    }
    return std::nullopt;
}

// Qt's platform, rendering and accessibility bridge as this session allows, and where the speech
// services find the user's voice; false without a desktop session.
bool prepareProcessEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && waylandPlatformInstalled()) {
            // X11 through XWayland if the compositor does not take the connection.
            qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "wayland" : "wayland;xcb");
        } else if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            std::fputs("Vevozozu needs a desktop session: neither WAYLAND_DISPLAY nor DISPLAY is set.\n",
                       stderr);
            return false;
        } else {
            qputenv("QT_QPA_PLATFORM", "xcb");
        }
    }
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // Every window draws in software, and the web engine leaves OpenGL alone then; but its library makes an
    // OpenGL context as the application starts, which loads the GL driver (about 50 MB resident, a software
    // rasteriser's compiler included, and its teardown on quit). Without X11's OpenGL nothing loads it.
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    // The speech services it starts load the Kokoro voice the user installed, from where it installs it.
    if (const auto storage = AppStoragePaths::appOwned()) {
        qputenv(KestrineIdentity::userPayloadVariable().toLatin1().constData(),
                QFile::encodeName(storage->kokoroPayloadFolder()));
        qputenv(KestrineIdentity::userWeightsVariable().toLatin1().constData(),
                QFile::encodeName(storage->kokoroWeightsFolder()));
    }
    // Qt asks the accessibility bus whether accessibility is on with blocking calls of 25 s each, at start
    // and whenever the bus appears: a bus that hangs, now or once it appears, would stop the whole program.
    // Unless the bus answers now, the views are exposed to assistive technology always instead, and Qt only
    // asks for the bus's address, without waiting (with no bus that costs nothing). Not where it answers:
    // there Qt turns its bridge on only for assistive technology, and the bridge costs a read about half a
    // second.
    if (qEnvironmentVariableIsEmpty("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") &&
        probeAccessibilityBus(std::chrono::milliseconds(500)) != AccessibilityBusAnswer::answered)
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    return true;
}

void nameApplication()
{
    QApplication::setApplicationName(QString(ProductIdentity::displayName));
    QApplication::setApplicationVersion(QStringLiteral(VZ_APP_VERSION));
    QApplication::setDesktopFileName(QString(ProductIdentity::mainBundleIdentifier));
    logDebug(logCategory("app-shell"), u"platform", {{"qt_platform", QGuiApplication::platformName()}});
    // Stops with a message when this installation has no resources.
    (void)ApplicationResourceBundle::shared();
}

// The launched application's event loop, with the desktop's requests reaching it, until it quits.
int runLaunched(QApplication& application, AppDelegate& app, QtShellPlatform& platform,
                const std::optional<DesktopShortcutCommand>& command)
{
    platform.attachSettings(app.live().shortcuts, app.appState(), app.live().voicePreviews, app.updates(),
                            [&app] { app.showOnboardingWindow(); });
    if (command)
        app.runDesktopShortcutCommand(*command);
    platform.requestQuit = [&app] { app.requestQuit(); };
    QObject::connect(&application, &QGuiApplication::applicationStateChanged, &app,
                     [&app](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive)
                             app.applicationDidBecomeActive();
                     });
    // Logout, kill and Ctrl+C quit like the menu's Quit; a second one while shutting down ends at once.
    TerminationRequests terminationRequests;
    QObject::connect(&terminationRequests, &TerminationRequests::requested, &app,
                     [&app] { app.requestQuit(); });
    app.applicationDidFinishLaunching();
    // The desktop's own shortcuts run "vevozozu --read-clipboard" and the like, which end up here.
    ApplicationCommandReceiver commands(
        QDBusConnection::sessionBus(),
        [](const QString& name) { return desktopShortcutCommands::fromName(name).has_value(); },
        [&app](const QString& name) {
            if (const auto given = desktopShortcutCommands::fromName(name))
                app.runDesktopShortcutCommand(*given);
        });
    return QApplication::exec();
}

// The platform's parts, the application delegate over them, and the run.
int runApplication(QApplication& application, const std::optional<DesktopShortcutCommand>& command)
{
    // Every window's views, in one engine that outlives them all.
    ApplicationViews views;
    QtExecutor mainLoop;
    CaptureDesktopServices capture(mainLoop, views);
    auto standard = std::make_shared<JsonFilePreferenceStore>(QString(ProductIdentity::defaultsDomain));
    SessionBusNotificationCenter notifications;
    auto privacy = std::make_shared<DesktopPrivacyAccess>();
    privacy->setCapturesScreenItself(capture.capturesScreenItself());
    QNetworkAccessManager network;
    MessageBoxUpdateUserDriver updateDriver;
    QtShellPlatform platform(views);
    QtApplicationWindowing windowing;

    AppDelegate::Dependencies deps;
    deps.mainLoop = &mainLoop;
    deps.standardPreferences = standard;
    deps.platform = &platform;
    deps.windowing = &windowing;
    deps.makeUpdateEngine = [&]() -> std::unique_ptr<AppUpdateEngine> {
        return FeedUpdateEngine::makeIfConfigured(
            {standard.get(), &network, &updateDriver, QStringLiteral(VZ_APP_VERSION)});
    };
    // Made before the chooser it uses and gone after it: the chooser lets go of its windows while the state
    // that showed them still exists.
    std::optional<AppDelegate> delegate;
    ReadNowPlaybackConflictApplication conflictChooser(views.engine(), views.appearance());
    deps.makeConflictPresenter = [&conflictChooser]() -> std::shared_ptr<ConflictAndFeedbackPresenting> {
        return conflictChooser.presenter();
    };
    DesktopPlatform desktop;
    desktop.mainLoop = &mainLoop;
    desktop.standardPreferences = standard;
    desktop.views = &views;
    desktop.shell = &platform;
    desktop.capture = &capture;
    desktop.conflictChooser = &conflictChooser;
    desktop.privacy = privacy;
    desktop.network = &network;
    if (notifications.isConnected())
        desktop.notifications = &notifications;
    deps.composeState = [&](std::shared_ptr<ConflictAndFeedbackPresenting> presenter) {
        CompositionEnvironment environment = CompositionEnvironment::live(mainLoop, standard);
        environment.permissions = [privacy] { return currentPermissionSnapshot(*privacy); };
        environment.runPermissionGuidanceAlert = &runPermissionGuidanceMessageBox;
        return composeDesktopApplication(desktop, std::move(presenter), std::move(environment));
    };
    deps.makeOperations = &makeLiveStartupOperations;
    if (notifications.isConnected())
        deps.notificationCenter = &notifications;
    deps.claimInstance = [] {
        return claimApplicationInstanceName(QString(ProductIdentity::mainBundleIdentifier));
    };
    return runLaunched(application, delegate.emplace(std::move(deps)), platform, command);
}

} // namespace

int main(int argc, char** argv)
{
    // Before the first large block: long reads hand their texts back to the system.
    (void)ProcessFacts::mapLargeBlocksOnTheirOwn();
    // Before anything uses TLS: the network thread may still be ending as the process exits.
    leaveTlsLibraryCleanupToProcessExit();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Before anything else.
    const ProgramArguments parsed = ProgramArguments::parse(arguments);
    if (const auto status =
            answerWithoutRunning(parsed, QFileInfo(QString::fromLocal8Bit(argv[0])).fileName()))
        return *status;
    if (parsed.command)
        if (const auto status = handCommandOver(*parsed.command))
            return *status; // else this process becomes the application
    if (!prepareProcessEnvironment())
        return 1;
    CaptureDesktopServices::prepareApplication();
    // Before anything asks for the application's element: the popover is a popup window.
    exposePopupWindowsToAccessibility();
    QApplication application(argc, argv);
    nameApplication();
    return runApplication(application, parsed.command);
}
