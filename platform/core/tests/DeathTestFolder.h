#pragma once
// A temporary folder for a test whose death statements run in the threadsafe style. That style runs the
// test again from its start in a child process that dies, so a folder the child made for itself would
// never be removed: the child takes the parent's folder instead, handed over in its environment.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <optional>

namespace vz::test {

class DeathTestFolder {
public:
    DeathTestFolder()
    {
        if (const QByteArray inherited = qgetenv(variable); !inherited.isEmpty()) {
            folder = QString::fromLocal8Bit(inherited);
            return;
        }
        owned.emplace();
        folder = owned->path();
        qputenv(variable, folder.toLocal8Bit());
    }
    ~DeathTestFolder()
    {
        if (owned)
            qunsetenv(variable);
    }
    DeathTestFolder(const DeathTestFolder&) = delete;
    DeathTestFolder& operator=(const DeathTestFolder&) = delete;

    QString path() const { return folder; }
    QString filePath(const QString& name) const { return folder + QLatin1Char('/') + name; }

private:
    static constexpr const char* variable = "VZ_DEATH_TEST_FOLDER";
    std::optional<QTemporaryDir> owned;
    QString folder;
};

} // namespace vz::test
