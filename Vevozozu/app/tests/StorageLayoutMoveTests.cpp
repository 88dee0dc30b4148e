// The move from the earlier layout, on a copy of that layout built in a temporary home: every file lands
// in its new place with its bytes, once; newer files at the new place are never overwritten; a failure
// leaves the folders it did not move in use where they are and the next start finishes the move; learned
// timing leaves the preferences for the state folder.

#include "Vevozozu/app/CompositionRoot.h"
#include "Vevozozu/app/StorageLayoutMove.h"
#include "Vevozozu/chunking/AdaptivePlaybackProfileStore.h"
#include "Vevozozu/diagnostics/BackendPlaybackPerformanceStore.h"
#include "platform/desktop-testing/TestApplication.h"
#include "platform/preferences/InMemoryPreferenceStore.h"
#include "platform/preferences/JsonFilePreferenceStore.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

using namespace vz;
using D = AppStoragePaths::Directory;

namespace {

// Relative path (to the home) → bytes.
using Files = std::map<QString, QByteArray>;

const QString earlierData = QStringLiteral(".local/share/com.vevozozu.app/production/");
const QString earlierCache = QStringLiteral(".cache/com.vevozozu.app/production/");
const QString data = QStringLiteral(".local/share/vevozozu/");
const QString state = QStringLiteral(".local/state/vevozozu/");
const QString cache = QStringLiteral(".cache/vevozozu/");
const QString entry = QStringLiteral("0C3A2F4E-8D1B-4C8E-9E21-7F6B5A4D3C2B");

// Every file of the earlier layout a user could have, each with its new place.
const std::pair<QString, QString> earlierFiles[] = {
    {earlierData + "playlist/playlist.sqlite", data + "playlist/playlist.sqlite"},
    {earlierData + "playlist/playlist.sqlite-wal", data + "playlist/playlist.sqlite-wal"},
    {earlierData + "playlist/audio/cache-index.json", cache + "replay/audio/cache-index.json"},
    {earlierData + "playlist/audio/original/" + entry + "/manifest.json",
     cache + "replay/audio/original/" + entry + "/manifest.json"},
    {earlierData + "playlist/audio/original/" + entry + "/chunk-0.wav",
     cache + "replay/audio/original/" + entry + "/chunk-0.wav"},
    {earlierData + "history/playback_statistics.sqlite", state + "history/playback_statistics.sqlite"},
    {earlierData + "playback-statistics/playback_statistics.sqlite",
     state + "playback-statistics/playback_statistics.sqlite"},
    {earlierData + "voices/pocket-tts-mlx/voices.json", data + "voices/pocket-tts-mlx/voices.json"},
    {earlierData + "models/Kokoro-82M/config.json", data + "models/Kokoro-82M/config.json"},
    {earlierData + "models/Kokoro-82M.payload/payload.json", data + "models/Kokoro-82M.payload/payload.json"},
    {earlierData + "workspaces/draft-reader/drafts/d.json", data + "workspaces/draft-reader/drafts/d.json"},
    {earlierData + "browser-article-inbox/1.0-" + entry + ".json",
     data + "browser-article-inbox/1.0-" + entry + ".json"},
    {earlierData + "shortcuts/pending-shortcut-request.json",
     data + "shortcuts/pending-shortcut-request.json"},
    {earlierData + "developer-playback-diagnostics/recording.json",
     state + "developer-playback-diagnostics/recording.json"},
    {earlierData + "asset-packages/tindrel/manifest.json", data + "asset-packages/tindrel/manifest.json"},
    {earlierCache + "voice-previews/af_sarah.wav", cache + "voice-previews/af_sarah.wav"},
    {earlierCache + "generated-audio/tindrel-vell/a.wav", cache + "generated-audio/tindrel-vell/a.wav"},
    {earlierCache + "model-downloads/chatterbox-s3-tokenizer/t.bin",
     cache + "model-downloads/chatterbox-s3-tokenizer/t.bin"},
    {".local/share/group.com.vevozozu.app.browser-articles/browser-article-inbox/2.0-" + entry + ".json",
     data + "shared-browser-article-inbox/2.0-" + entry + ".json"},
};

class StorageLayoutMoveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        for (const auto& [from, to] : earlierFiles)
            put(from, "bytes of " + from.toUtf8());
    }

    QString at(const QString& relative) const { return home.filePath(relative); }
    void put(const QString& relative, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(at(relative)).absolutePath());
        QFile file(at(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray read(const QString& relative) const
    {
        QFile file(at(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Every file below the home, as the user would see it.
    Files everything() const
    {
        Files files;
        QDirIterator it(home.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files[QDir(home.path()).relativeFilePath(path)] = read(QDir(home.path()).relativeFilePath(path));
        }
        return files;
    }
    Files movedLayout() const
    {
        Files files;
        for (const auto& [from, to] : earlierFiles)
            files[to] = "bytes of " + from.toUtf8();
        files[state + "storage-layout"] = "2\n";
        return files;
    }
    AppStoragePaths paths() const
    {
        const auto base = [this](const char* name) {
            return QUrl::fromLocalFile(at(QString::fromLatin1(name)));
        };
        return AppStoragePaths({base(".config"), base(".local/share"), base(".local/state"), base(".cache")});
    }

    QTemporaryDir home;
};

} // namespace

TEST_F(StorageLayoutMoveTest, EveryFileMovesOnceWithItsBytes)
{
    // What a copy across filesystems cut off earlier had left beside the new models folder.
    put(data + ".models.moving/Kokoro-82M/config.json", "half a copy");

    AppStoragePaths moved = paths();
    const StorageLayoutMove outcome = moveEarlierStorageLayout(moved);
    EXPECT_EQ(outcome, StorageLayoutMove{});
    EXPECT_EQ(moved, paths()) << "nothing is kept at its earlier place";
    EXPECT_EQ(everything(), movedLayout());
    // The earlier roots are gone, the group container with them.
    for (const char* gone : {".local/share/com.vevozozu.app", ".cache/com.vevozozu.app",
                             ".local/share/group.com.vevozozu.app.browser-articles"})
        EXPECT_FALSE(QFileInfo::exists(at(QString::fromLatin1(gone)))) << gone;
    // The roots it made are their user's alone (the data root was made above).
    for (const QString& root : {state, cache})
        EXPECT_EQ(QFileInfo(at(root)).permissions() & 0x0077, 0) << root.toStdString();

    // Once: the next start looks at nothing, and an earlier folder made again afterwards stays alone.
    put(earlierData + "playlist/playlist.sqlite", "an older program's file");
    AppStoragePaths again = paths();
    EXPECT_TRUE(moveEarlierStorageLayout(again).alreadyDone);
    EXPECT_EQ(read(data + "playlist/playlist.sqlite"),
              "bytes of " + (earlierData + "playlist/playlist.sqlite").toUtf8());
    EXPECT_EQ(read(earlierData + "playlist/playlist.sqlite"), "an older program's file");
}

TEST_F(StorageLayoutMoveTest, NewerFilesAtTheNewPlaceAreNeverOverwritten)
{
    put(data + "playlist/playlist.sqlite", "the newer Playlist");
    put(cache + "replay/audio/cache-index.json",
        "bytes of " + (earlierData + "playlist/audio/cache-index.json").toUtf8());

    AppStoragePaths moved = paths();
    const StorageLayoutMove outcome = moveEarlierStorageLayout(moved);
    EXPECT_FALSE(outcome.failure);
    EXPECT_EQ(outcome.keptAtSource, QStringList{at(earlierData + "playlist/playlist.sqlite")});

    Files expected = movedLayout();
    expected[data + "playlist/playlist.sqlite"] = "the newer Playlist";
    // The older copy is kept where it was, and so is the folder it is in.
    expected[earlierData + "playlist/playlist.sqlite"] =
        "bytes of " + (earlierData + "playlist/playlist.sqlite").toUtf8();
    EXPECT_EQ(everything(), expected);
}

TEST_F(StorageLayoutMoveTest, AFailureLeavesTheRestInUseWhereItIsAndTheNextStartFinishes)
{
    // A file where the state root must go: the folders bound for it cannot move.
    put(QStringLiteral(".local/state/vevozozu"), "in the way");
    const Files before = everything();

    AppStoragePaths moved = paths();
    const StorageLayoutMove outcome = moveEarlierStorageLayout(moved);
    ASSERT_TRUE(outcome.failure);
    EXPECT_TRUE(outcome.failure->contains(at(QStringLiteral(".local/state/vevozozu"))))
        << outcome.failure->toStdString();

    // Those before the failure moved and are used at their new place; the failed one and all after it are
    // used where they were, whole.
    EXPECT_EQ(moved.path(D::replayAudio), at(cache + "replay"));
    EXPECT_EQ(moved.path(D::playlist), at(data + "playlist"));
    EXPECT_EQ(moved.path(D::history), at(earlierData + "history"));
    EXPECT_EQ(moved.path(D::userVoices), at(earlierData + "voices"));
    EXPECT_EQ(moved.path(D::voicePreviews), at(earlierCache + "voice-previews"));
    EXPECT_EQ(
        moved.path(D::sharedBrowserArticleInbox),
        at(QStringLiteral(".local/share/group.com.vevozozu.app.browser-articles/browser-article-inbox")));
    EXPECT_EQ(moved.kokoroWeightsFolder(), at(earlierData + "models/Kokoro-82M"));
    for (const auto& [from, to] : earlierFiles) {
        const bool early = from.contains(QStringLiteral("/playlist/"));
        EXPECT_EQ(read(early ? to : from), before.at(from)) << from.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(at(state + "storage-layout")));

    // Out of the way: the next start moves the rest.
    ASSERT_TRUE(QFile::remove(at(QStringLiteral(".local/state/vevozozu"))));
    AppStoragePaths next = paths();
    EXPECT_EQ(moveEarlierStorageLayout(next), StorageLayoutMove{});
    EXPECT_EQ(next, paths());
    EXPECT_EQ(everything(), movedLayout());
}

// The start resolves the folders through the move, so the stores open on the moved files.
TEST_F(StorageLayoutMoveTest, TheStartMovesBeforeTheStoresOpen)
{
    CompositionEnvironment environment;
    environment.appStoragePaths = [this]() -> Result<AppStoragePaths, AppStoragePaths::ResolutionError> {
        return paths();
    };
    environment.shortcutStorage =
        []() -> Result<ShortcutHelperSharedStorage, ShortcutHelperSharedStorage::StorageError> {
        return fail(ShortcutHelperSharedStorage::StorageError{QStringLiteral("not in this test")});
    };
    const AppStorageResolution resolved = resolveAppStorage(environment);
    ASSERT_TRUE(resolved.paths);
    EXPECT_EQ(
        read(QDir(home.path()).relativeFilePath(resolved.paths->path(D::playlist)) + "/playlist.sqlite"),
        "bytes of " + (earlierData + "playlist/playlist.sqlite").toUtf8());
    EXPECT_EQ(everything(), movedLayout());
}

TEST(LearnedStateMove, LearnedTimingLeavesThePreferencesAndNothingElseDoes)
{
    vz::testing::ensureCoreApplication(); // the file store watches its file
    QTemporaryDir home;
    const QString profile =
        BackendPlaybackPerformanceStore::defaultKeyPrefix + QString(EngineIdentifier::pocketTTS);
    const QString adaptive = AdaptivePlaybackProfileStore::defaultsKey;
    const QString learnedAlready =
        BackendPlaybackPerformanceStore::defaultKeyPrefix + QString(EngineIdentifier::tindrel);
    InMemoryPreferenceStore preferences;
    preferences.setData(profile, "{\"warm\":1}");
    preferences.setData(adaptive, "[1,2]");
    preferences.setData(learnedAlready, "older");
    preferences.setDouble(QStringLiteral("kokoroSpeed"), 1.25);

    JsonFilePreferenceStore learned(learnedStateDomain(), home.filePath(QStringLiteral("state/vevozozu")));
    learned.setData(learnedAlready, "newer");
    moveLearnedState(preferences, learned);

    EXPECT_EQ(preferences.keys(), QStringList{QStringLiteral("kokoroSpeed")});
    EXPECT_EQ(learned.dataValue(profile), QByteArray("{\"warm\":1}"));
    EXPECT_EQ(learned.dataValue(adaptive), QByteArray("[1,2]"));
    EXPECT_EQ(learned.dataValue(learnedAlready), QByteArray("newer"));
    EXPECT_FALSE(learned.value(QStringLiteral("kokoroSpeed")));
    // On disk, where the next start reads it.
    EXPECT_EQ(JsonFilePreferenceStore(learnedStateDomain(), home.filePath(QStringLiteral("state/vevozozu")))
                  .dataValue(profile),
              QByteArray("{\"warm\":1}"));

    // A learned store that cannot be written: the preferences keep what they hold.
    QFile blocker(home.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    InMemoryPreferenceStore kept;
    kept.setData(profile, "{\"warm\":2}");
    JsonFilePreferenceStore unwritable(learnedStateDomain(),
                                       home.filePath(QStringLiteral("blocked/vevozozu")));
    moveLearnedState(kept, unwritable);
    EXPECT_EQ(kept.dataValue(profile), QByteArray("{\"warm\":2}"));
}
