// vevozozu-reader-extension: the native-messaging host that browsers start for the reader extension. It
// reads article messages on standard input, queues each in the app-owned inbox, starts the application
// in the background when it is not running, announces the article on the session bus and answers on
// standard output. Nothing else may write to standard output: the browser reads frames from it.
//
// "--install-browser-manifests" registers the program with the browsers of the current user instead;
// "--write-system-manifests ROOT HOST" writes the manifests for every user below ROOT, naming HOST (the
// build does, for the package).

#include "browser-bridge/BrowserArticleInboxStore.h"
#include "platform/core/ProcessSignals.h"
#include "platform/distributed-notifications/SessionBusNotificationCenter.h"
#include "reader-extension/detail/InstalledApplicationLauncher.h"
#include "reader-extension/detail/NativeHostManifest.h"
#include "reader-extension/detail/NativeHostSession.h"
#include "reader-extension/detail/ReaderExtensionHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <cstdio>
#include <iostream>

using namespace vz;

namespace {

int installManifests()
{
    const auto written = NativeHostManifest::install(
        QCoreApplication::applicationFilePath(),
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), QDir::homePath());
    if (!written) {
        std::fprintf(stderr, "%s\n", qPrintable(written.error()));
        return 1;
    }
    if (written->isEmpty())
        std::printf("No Chromium-family browser or Firefox is set up for this user.\n");
    for (const QString& path : *written)
        std::printf("%s\n", qPrintable(path));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments == QStringList{QStringLiteral("--install-browser-manifests")})
        return installManifests();
    if (arguments.size() == 3 && arguments[0] == QLatin1String("--write-system-manifests")) {
        const auto written = NativeHostManifest::writeSystemManifests(arguments[2], arguments[1]);
        if (!written)
            std::fprintf(stderr, "%s\n", qPrintable(written.error()));
        return written ? 0 : 1;
    }

    // A browser that closes its end while a reply is written ends the conversation, not the process.
    ignoreBrokenPipes();
    std::ios::sync_with_stdio(false);
    SessionBusNotificationCenter notifications;
    // One for the whole run: it starts the application at most once, however many messages come first.
    const BrowserArticleAppLaunchCoordinator launcher = InstalledApplicationLauncher::coordinator();
    const ReaderExtensionHandler handler(
        NativeHostCaller::fromArguments(arguments),
        [] {
            auto store = BrowserArticleInboxStore::appOwned();
            return store ? Result<BrowserArticleInboxStore, QString>(*store)
                         : Result<BrowserArticleInboxStore, QString>(fail(store.error().description()));
        },
        [&launcher] { return launcher.launchIfNeeded(); }, notifications);
    return runNativeHostSession(std::cin, std::cout,
                                [&](QByteArrayView payload) { return handler.handle(payload); });
}
