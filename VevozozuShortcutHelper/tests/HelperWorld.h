#pragma once
// One user's world for the helper program: private runtime, data and config folders, and (when given) a
// display and a session bus. The program tests and the press bench start the helper in it.

#include "platform/preferences/JsonFilePreferenceStore.h"
#include "platform/process-lock/ProcessLock.h"

#include "platform/core/tests/TreePaths.h"
#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <memory>

namespace vz::testing {

// One user's world: private runtime, data, config folders and (optionally) a display and a bus.
struct HelperWorld {
    QTemporaryDir root;
    QString display;
    QString busAddress;

    QString path(const char* name) const { return root.filePath(QString::fromLatin1(name)); }
    QString output() const { return path("app-output.txt"); }
    JsonFilePreferenceStore suite() const
    {
        return JsonFilePreferenceStore(QStringLiteral("group.com.vevozozu.app.shortcuts"),
                                       path("config/vevozozu"));
    }
    QProcessEnvironment environment() const
    {
        ensurePrivateDirectory(path("run"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("run"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
        env.insert(QStringLiteral("VEVOZOZU_STORAGE_ROOT"), path("storage"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The lines the tests wait for are info lines, off in a program's log by default.
        env.insert(QStringLiteral("VEVOZOZU_LOG_VERBOSE"), QStringLiteral("1"));
        env.insert(QStringLiteral("VZ_FAKE_APP_OUTPUT"), output());
        env.insert(QStringLiteral("VZ_FAKE_APP_LINGER_MS"), QStringLiteral("400"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("XDG_SESSION_TYPE"));
        if (display.isEmpty())
            env.remove(QStringLiteral("DISPLAY"));
        else
            env.insert(QStringLiteral("DISPLAY"), display);
        if (busAddress.isEmpty())
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + path("no-bus"));
        else
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        return env;
    }
    std::unique_ptr<QProcess> startHelper() const
    {
        auto helper = std::make_unique<QProcess>();
        helper->setProcessEnvironment(environment());
        helper->setProcessChannelMode(QProcess::MergedChannels);
        helper->start(vz::test::treePath(VZ_SHORTCUT_HELPER),
                      {QStringLiteral("--main-app"), vz::test::treePath(VZ_FAKE_MAIN_APPLICATION)});
        helper->waitForStarted(5000);
        return helper;
    }
    QStringList outputLines() const
    {
        QFile file(output());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
};

// Waits for a line of the helper's log that contains `text`.
inline bool waitForLog(QProcess& helper, const QByteArray& text, QByteArray& seen, int milliseconds = 10000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!seen.contains(text)) {
        if (deadline.hasExpired() || helper.state() == QProcess::NotRunning)
            return seen.contains(text);
        helper.waitForReadyRead(100);
        seen += helper.readAll();
    }
    return true;
}

inline void stop(QProcess& process)
{
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
}

} // namespace vz::testing
