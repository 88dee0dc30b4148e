/*
 * Moves files and learned keys to their present place in such a way that a failed run can be
 * repeated. The folder move reads the marker first, moves folder by folder, removes the emptied
 * roots and writes the marker at the very end; a folder that fails leaves it unwritten, and the
 * next start tries again. Learned keys are copied into their new store first and dropped from the
 * preferences after that.
 */
#include "Vevozozu/app/StorageLayoutMove.h"

#include "Vevozozu/chunking/AdaptivePlaybackProfileStore.h"
#include "Vevozozu/diagnostics/BackendPlaybackPerformanceStore.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/TreeMove.h"
#include "platform/log/Log.h"
#include "platform/preferences/JsonFilePreferenceStore.h"

#include <QDir>
#include <QFile>

namespace vz {

namespace {

// Compared byte for byte, newline included: a marker with other content counts as not done.
const QByteArray currentLayout = QByteArrayLiteral("2\n");

const QLoggingCategory& category()
{
    return logCategory("app-shell");
}

bool isLearnedKey(const QString& key)
{
    // The first test matches a family of keys by prefix; the other three match one whole key each.
    return key.startsWith(BackendPlaybackPerformanceStore::defaultKeyPrefix) ||
           key == AdaptivePlaybackProfileStore::defaultsKey ||
           key == AdaptivePlaybackProfileStore::migrationKey ||
           key == AdaptivePlaybackProfileStore::obsoleteMigrationKey;
}

} // namespace

QString storageLayoutMarkerPath(const AppStoragePaths& paths)
{
    return QDir(paths.path(AppStoragePaths::Directory::stateRoot)).filePath(QStringLiteral("storage-layout"));
}

QString learnedStateDomain()
{
    return QStringLiteral("learned-timing");
}

StorageLayoutMove moveEarlierStorageLayout(AppStoragePaths& paths)
{
    StorageLayoutMove outcome;
    const QString marker = storageLayoutMarkerPath(paths);
    QFile markerFile(marker);
    if (markerFile.open(QIODevice::ReadOnly) && markerFile.readAll() == currentLayout) {
        outcome.alreadyDone = true;
        return outcome;
    }

    const QList<AppStoragePaths::EarlierFolder> earlier = paths.earlierLayout();
    for (qsizetype i = 0; i < earlier.size(); ++i) {
        const AppStoragePaths::EarlierFolder& folder = earlier[i];
        auto moved = moveTree(folder.from, folder.to);
        if (moved) {
            // A folder with files left behind still counts as moved: the loop goes on, and its new
            // place is used.
            if (!moved->keptAtSource.isEmpty())
                logWarning(category(), u"earlier files kept where they were: the new folder holds others",
                           {{"folder", redacted(folder.from)},
                            {"files", QString::number(moved->keptAtSource.size())}});
            outcome.keptAtSource += moved->keptAtSource;
            continue;
        }
        // With four folders and a failure at index 1, folder 0 stays at its new place while 1, 2
        // and 3 keep their earlier paths, each provided it still exists there.
        outcome.failure = moved.error();
        // This folder and the ones after it are used where they are; a folder that is not there any more
        // (moved at an earlier start) is used at its new place.
        for (qsizetype rest = i; rest < earlier.size(); ++rest)
            if (QFileInfo::exists(earlier[rest].from))
                paths.keepEarlierFolder(earlier[rest].directory, earlier[rest].earlier);
        logWarning(category(), u"earlier storage layout not moved: its folders stay in use where they are",
                   {{"reason", redacted(moved.error())}, {"retry", QStringLiteral("next start")}});
        return outcome;
    }
    // The earlier roots go once they are empty; what is left in one the move did not know.
    for (const QString& root : paths.earlierRoots())
        if (QFileInfo::exists(root) && !QDir().rmdir(root))
            logInfo(category(), u"earlier storage folder kept: it holds files the move did not know",
                    {{"folder", redacted(root)}});

    QString error;
    if (!writeFileAtomically(marker, currentLayout, &error)) {
        // The folders are already at their new places here, so no earlier path is kept, unlike the
        // failure above.
        outcome.failure = error;
        logWarning(category(),
                   u"storage layout marker not written: the move is checked again at the next start",
                   {{"reason", redacted(error)}});
    }
    return outcome;
}

void moveLearnedState(PreferenceStore& preferences, JsonFilePreferenceStore& learned)
{
    for (const QString& key : preferences.keys()) {
        if (!isLearnedKey(key))
            continue;
        if (!learned.value(key))
            if (const auto value = preferences.value(key))
                learned.setValue(key, *value);
        // Read back before removal, so a key whose write failed stays in the preferences. If the
        // store already held 5 and the preferences 3, the 5 stays and the 3 is removed.
        if (learned.value(key) && learned.lastError().isEmpty())
            preferences.remove(key);
    }
}

} // namespace vz
