// vevozozu-shortcut-helper: keeps the global shortcuts working while the main application is closed, and
// hands each press over to it. No window of its own but the alert when a hand-off fails.

#include "VevozozuShortcutHelper/detail/ShortcutHelperAppDelegate.h"
#include "VevozozuShortcutHelper/detail/ShortcutHelperEmergencyAlertPresenter.h"
#include "VevozozuShortcutHelper/detail/ShortcutHelperEnvironment.h"
#include "platform/async/QtExecutor.h"
#include "platform/distributed-notifications/SessionBusNotificationCenter.h"
#include "platform/hotkeys/GlobalHotKeyRegistrar.h"
#include "platform/workspace/ApplicationWorkspace.h"
#include "shared-identity/ProductIdentity.h"

#include <QApplication>
#include <QProcessEnvironment>
#include <QTimer>
#include <memory>

int main(int argc, char** argv)
{
    using namespace vz;
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const bool hasDisplay = !environment.value(QStringLiteral("DISPLAY")).isEmpty() ||
                            !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    // Without a display there is nothing to show an alert on; the helper still hands presses over
    // where the portal delivers them.
    std::unique_ptr<QCoreApplication> app;
    if (hasDisplay) {
        if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
            qputenv("QT_QPA_PLATFORM", "xcb;wayland;offscreen");
        auto gui = std::make_unique<QApplication>(argc, argv);
        gui->setQuitOnLastWindowClosed(false);
        app = std::move(gui);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QString(ProductIdentity::helperAppName));
    const bool canShowAlerts =
        qobject_cast<QApplication*>(app.get()) && QGuiApplication::platformName() != u"offscreen";

    QtExecutor executor;
    SessionBusNotificationCenter notifications;
    SessionBusApplicationWorkspace workspace({{VevozozuShortcutConstants::mainAppBundleIdentifier(),
                                               VevozozuShortcutConstants::mainAppExecutableName()}});

    ShortcutHelperSystem system{
        executor,
        workspace,
        notifications,
        shortcutHelperBundleInfo(QCoreApplication::arguments()),
        &ShortcutHelperProcessLock::defaultLockFilePath,
        [] { return ShortcutHelperSharedStorage::resolve(); },
        [] { return ShortcutHelperSharedStorage::sharedDefaults(); },
        [] { return createSystemHotKeyRegistrar(QString(ProductIdentity::helperBundleIdentifier)); },
        [canShowAlerts]() -> std::unique_ptr<ShortcutHelperEmergencyFeedbackPresenting> {
            if (canShowAlerts)
                return std::make_unique<ShortcutHelperEmergencyAlertPresenter>();
            return std::make_unique<UnavailableShortcutHelperEmergencyFeedbackPresenter>();
        },
        // qApp would cast to QApplication, which a helper without a display is not.
        [] {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        },
    };
    ShortcutHelperAppDelegate delegate(std::move(system));
    QTimer::singleShot(0, &delegate, [&delegate] { delegate.applicationDidFinishLaunching(); });
    return app->exec();
}
