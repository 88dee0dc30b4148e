#include "Vevozozu/playlist/LegacyPlaybackStatisticsRelocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <filesystem>
#include <system_error>

namespace vz {

namespace {

// Replaces whatever lies at target (QFile::rename never overwrites).
Status<QString> replacingRename(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(),
                            error);
    if (error)
        return fail(QStringLiteral("Could not move \u201C%1\u201D into place: %2")
                        .arg(QFileInfo(to).fileName(), QString::fromLocal8Bit(error.message().c_str())));
    return Unit{};
}

// Temporary copies in the target folder, removed again unless taken into place.
class StagedCopies {
public:
    ~StagedCopies()
    {
        for (const auto& path : m_paths)
            QFile::remove(path);
    }

    Result<QString, QString> copy(const QString& source, const QString& target)
    {
        const QString staged =
            target + QStringLiteral(".relocating-") + QUuid::createUuid().toString(QUuid::Id128);
        QFile file(source);
        if (!file.copy(staged)) {
            QFile::remove(staged);
            return fail(QStringLiteral("Could not copy \u201C%1\u201D: %2")
                            .arg(QFileInfo(source).fileName(), file.errorString()));
        }
        m_paths.append(staged);
        return staged;
    }

    void taken(const QString& staged) { m_paths.removeAll(staged); }

private:
    QStringList m_paths;
};

bool fileExists(const QString& path)
{
    return QFileInfo::exists(path);
}

} // namespace

Status<QString> relocateLegacyPlaybackStatisticsDatabase(const AppStoragePaths& paths)
{
    const QString source =
        QDir(paths.path(AppStoragePaths::Directory::history)).filePath(playbackStatisticsDatabaseFileName);
    const QString targetFolder = paths.path(AppStoragePaths::Directory::playbackStatistics);
    const QString target = QDir(targetFolder).filePath(playbackStatisticsDatabaseFileName);
    if (!fileExists(source) || fileExists(target))
        return Unit{};
    if (auto folder = paths.ensureDirectoryExists(AppStoragePaths::Directory::playbackStatistics); !folder)
        return fail(folder.error());

    const QString wal = QStringLiteral("-wal");
    StagedCopies staged;
    auto database = staged.copy(source, target);
    if (!database)
        return fail(database.error());
    std::optional<QString> journal;
    if (fileExists(source + wal)) {
        auto copied = staged.copy(source + wal, target + wal);
        if (!copied)
            return fail(copied.error());
        journal = *copied;
    }

    if (journal) {
        if (auto moved = replacingRename(*journal, target + wal); !moved)
            return moved;
        staged.taken(*journal);
    } else if (fileExists(target + wal)) {
        // A journal without its database would be replayed into the copy.
        if (auto moved = replacingRename(target + wal, target + wal + QStringLiteral(".orphaned")); !moved)
            return moved;
    }
    QFile copy(*database);
    if (!copy.rename(target))
        return fail(QStringLiteral("Could not move \u201C%1\u201D into place: %2")
                        .arg(playbackStatisticsDatabaseFileName, copy.errorString()));
    staged.taken(*database);
    return Unit{};
}

} // namespace vz
