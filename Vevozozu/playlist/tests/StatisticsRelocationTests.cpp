#include "Vevozozu/playlist/LegacyPlaybackStatisticsRelocation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace vz;

namespace {

class StatisticsRelocation : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        const auto at = [this](const char* name) {
            return QUrl::fromLocalFile(m_root.filePath(QString::fromLatin1(name)));
        };
        m_paths.emplace(AppStorageBases{at("config"), at("data"), at("state"), at("cache")});
    }

    QString history(const char* suffix = "") const
    {
        return m_paths->path(AppStoragePaths::Directory::history) +
               QStringLiteral("/playback_statistics.sqlite") + QLatin1String(suffix);
    }
    QString statistics(const char* suffix = "") const
    {
        return m_paths->path(AppStoragePaths::Directory::playbackStatistics) +
               QStringLiteral("/playback_statistics.sqlite") + QLatin1String(suffix);
    }
    static void put(const QString& path, const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Every file in the statistics folder with its content.
    std::map<QString, QByteArray> statisticsFolder() const
    {
        std::map<QString, QByteArray> files;
        const QDir folder(m_paths->path(AppStoragePaths::Directory::playbackStatistics));
        for (const auto& name :
             folder.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
            files[name] = read(folder.filePath(name));
        return files;
    }

    QTemporaryDir m_root;
    std::optional<AppStoragePaths> m_paths;
};

using Files = std::map<QString, QByteArray>;

} // namespace

TEST_F(StatisticsRelocation, CopiesOnceAndNeverOverwrites)
{
    struct Case {
        const char* name;
        Files historyFiles;    // suffix -> content
        Files statisticsFiles; // suffix -> content, before
        Files expected;        // file name in the statistics folder -> content, after
    } cases[] = {
        {"nothing to move", {}, {}, {}},
        {"database alone", {{"", "db"}}, {}, {{"playback_statistics.sqlite", "db"}}},
        {"journal without database", {{"-wal", "wal"}}, {}, {}},
        {"database with journal and index",
         {{"", "db"}, {"-wal", "wal"}, {"-shm", "shm"}},
         {},
         {{"playback_statistics.sqlite", "db"}, {"playback_statistics.sqlite-wal", "wal"}}},
        {"target exists",
         {{"", "db"}, {"-wal", "wal"}},
         {{"", "new"}},
         {{"playback_statistics.sqlite", "new"}}},
        {"orphan journal replaced by the database's own",
         {{"", "db"}, {"-wal", "wal"}, {"-shm", "shm"}},
         {{"-wal", "orphan"}},
         {{"playback_statistics.sqlite", "db"}, {"playback_statistics.sqlite-wal", "wal"}}},
        {"orphan journal set aside",
         {{"", "db"}},
         {{"-wal", "orphan"}},
         {{"playback_statistics.sqlite", "db"}, {"playback_statistics.sqlite-wal.orphaned", "orphan"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(m_root.path()).removeRecursively();
        QDir().mkpath(m_root.path());
        for (const auto& [suffix, content] : c.historyFiles)
            put(history(suffix.toLatin1().constData()), content);
        for (const auto& [suffix, content] : c.statisticsFiles)
            put(statistics(suffix.toLatin1().constData()), content);

        for (int launch = 0; launch < 2; ++launch) {
            const auto result = relocateLegacyPlaybackStatisticsDatabase(*m_paths);
            ASSERT_TRUE(result.ok()) << result.error().toStdString();
            EXPECT_EQ(statisticsFolder(), c.expected) << "launch " << launch;
        }
        for (const auto& [suffix, content] : c.historyFiles)
            EXPECT_EQ(read(history(suffix.toLatin1().constData())), content);
    }
}

// A journal that cannot be copied (here a folder in its place): no database appears without it, and no
// temporary copy stays behind.
TEST_F(StatisticsRelocation, AFailedCopyLeavesNoDatabaseWithoutItsJournal)
{
    put(history(), "db");
    QDir().mkpath(history("-wal"));
    const auto result = relocateLegacyPlaybackStatisticsDatabase(*m_paths);
    ASSERT_FALSE(result.ok());
    EXPECT_FALSE(result.error().isEmpty());
    EXPECT_EQ(statisticsFolder(), Files{});
}

TEST_F(StatisticsRelocation, AFolderThatCannotBeMadeIsAnError)
{
    put(history(), "db");
    put(m_paths->path(AppStoragePaths::Directory::playbackStatistics), "a file in the way");
    EXPECT_FALSE(relocateLegacyPlaybackStatisticsDatabase(*m_paths).ok());
}
