#pragma once
// A speech service that takes its calls and never answers them: it marks its start and the end of its
// connection. The engine is pointed at it while this object lives.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace vz::test {

class SilentSpeechService {
public:
    SilentSpeechService()
    {
        const QString program = m_folder.filePath(QStringLiteral("silent-service"));
        QFile file(program);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QStringLiteral("#!/bin/sh\ntouch '%1'\ncat <&3 >/dev/null\ntouch '%2'\n")
                           .arg(m_started, m_sawTheEnd)
                           .toUtf8());
            file.close();
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        qputenv(variable, program.toUtf8());
    }
    ~SilentSpeechService() { qunsetenv(variable); }
    SilentSpeechService(const SilentSpeechService&) = delete;
    SilentSpeechService& operator=(const SilentSpeechService&) = delete;

    bool hasStarted() const { return QFileInfo::exists(m_started); }
    bool sawTheEnd() const { return QFileInfo::exists(m_sawTheEnd); }

private:
    static constexpr const char* variable = "VEVOZOZU_KESTRINE_EXECUTABLE";
    QTemporaryDir m_folder;
    QString m_started = m_folder.filePath(QStringLiteral("service-started"));
    QString m_sawTheEnd = m_folder.filePath(QStringLiteral("service-saw-the-end"));
};

} // namespace vz::test
