// Stands in for the main application in the hand-off tests and the bench: it claims the application's
// bus name, acknowledges the pending shortcut request as the real start-up does early on, takes it, and
// appends "<action> <request id> <ms since epoch>" to the file named by VZ_FAKE_APP_OUTPUT. It then
// stays VZ_FAKE_APP_LINGER_MS (default 0) before it ends.
#include "VevozozuShortcutSupport/ShortcutHelperPreferences.h"
#include "VevozozuShortcutSupport/ShortcutLaunchRequestStore.h"
#include "platform/core/Identifiers.h"
#include "platform/workspace/ApplicationWorkspace.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>
#include <QTimer>

int main(int argc, char** argv)
{
    using namespace vz;
    QCoreApplication app(argc, argv);
    const auto environment = QProcessEnvironment::systemEnvironment();
    if (!claimApplicationInstance(VevozozuShortcutConstants::mainAppBundleIdentifier()))
        return 3; // another instance runs
    auto storage = ShortcutHelperSharedStorage::resolve();
    if (!storage)
        return 4;
    ShortcutLaunchRequestStore store(*storage);
    (void)store.acknowledge();
    const auto taken = store.takePendingRequest();
    QFile output(environment.value(QStringLiteral("VZ_FAKE_APP_OUTPUT")));
    if (output.open(QIODevice::Append)) {
        QString line = QStringLiteral("none");
        if (taken && *taken)
            line = AppShortcutKinds::rawValue((*taken)->action) + u' ' + uuidString((*taken)->id);
        line += u' ' + QString::number(QDateTime::currentMSecsSinceEpoch()) + u'\n';
        output.write(line.toUtf8());
        output.close();
    }
    QTimer::singleShot(
        environment.value(QStringLiteral("VZ_FAKE_APP_LINGER_MS"), QStringLiteral("0")).toInt(), &app,
        &QCoreApplication::quit);
    return app.exec();
}
