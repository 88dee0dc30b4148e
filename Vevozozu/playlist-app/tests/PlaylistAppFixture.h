/*
 * Builds the tested operations lazily: the first accessor that needs them calls ops(), which makes
 * the scripted store, the app state, the parts below, the host, the operations and the signal
 * spies, in that order. Anything that shapes this construction, such as configureServices, must
 * therefore be set before the first such accessor. Tests act through ops() and run(), which drives
 * the loop by hand, and then compare what memory holds with what the inner store holds. Failures
 * are injected in the wrapper alone, so seeding and checking go round it through inner().
 */
#pragma once
// A state on a hand-driven loop whose Playlist store is in memory or SQLite in a temporary folder, behind
// a wrapper that can fail any one operation, with the Playlist operations over the replay-audio cache and the
// recording stand-in of their neighbours above, the real queue timeline below, and their signals
// recorded, and a way to run a task to its end.

#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/tests/AppStateFixture.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/playlist-app/tests/support/StandInPlaylistAppHost.h"
#include "Vevozozu/playlist/InMemoryPlaylistStore.h"
#include "Vevozozu/playlist/SQLitePlaylistStore.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <thread>
#include <utility>

namespace vz::test {

// Counts the calls and fails the next one of a kind when told to.
class ScriptedPlaylistStore final : public PlaylistStoring {
public:
    explicit ScriptedPlaylistStore(std::shared_ptr<PlaylistStoring> inner) : m_inner(std::move(inner)) {}

    // One value for each operation that can be recorded and made to fail; referringToStoredTexts
    // has none.
    enum class Op { load, appendItem, appendSegment, updateDuration, reorder, remove, restore, saveLocation };
    // A kind in this set fails at every call, not just once, until the test takes it out.
    QSet<Op> failing;
    // What a scripted failure returns. A test that expects a status text finds this message at its
    // end.
    PlaylistStoreError failure = error();
    // Holds attempted saves too: saveLocation appends before it looks at failing.
    QList<std::optional<PlaylistPlaybackLocation>> savedLocations;
    // Every call in order, with the thread it ran on.
    QList<std::pair<Op, std::thread::id>> calls;

    Result<PlaylistSnapshot, PlaylistStoreError> loadSnapshot() override
    {
        // Recorded ahead of the failure check, here and in the other operations, so calls also
        // lists the attempts that failed and never reached the inner store.
        calls.append({Op::load, std::this_thread::get_id()});
        if (failing.contains(Op::load))
            return fail(failure);
        return m_inner->loadSnapshot();
    }
    Status<PlaylistStoreError> appendItem(const PlaylistItem& item) override
    {
        calls.append({Op::appendItem, std::this_thread::get_id()});
        if (failing.contains(Op::appendItem))
            return fail(failure);
        return m_inner->appendItem(item);
    }
    Status<PlaylistStoreError> appendSegment(const PlaylistSegment& segment, const QUuid& itemID) override
    {
        calls.append({Op::appendSegment, std::this_thread::get_id()});
        if (failing.contains(Op::appendSegment))
            return fail(failure);
        return m_inner->appendSegment(segment, itemID);
    }
    Status<PlaylistStoreError> updateEstimatedDuration(const QUuid& segmentID, double seconds) override
    {
        calls.append({Op::updateDuration, std::this_thread::get_id()});
        if (failing.contains(Op::updateDuration))
            return fail(failure);
        return m_inner->updateEstimatedDuration(segmentID, seconds);
    }
    Result<PlaylistSnapshot, PlaylistStoreError> reorderItems(const QList<QUuid>& ids) override
    {
        calls.append({Op::reorder, std::this_thread::get_id()});
        if (failing.contains(Op::reorder))
            return fail(failure);
        return m_inner->reorderItems(ids);
    }
    Result<PlaylistSnapshot, PlaylistStoreError>
    removeItems(const QSet<QUuid>& ids, const std::optional<PlaylistPlaybackLocation>& location) override
    {
        calls.append({Op::remove, std::this_thread::get_id()});
        if (failing.contains(Op::remove))
            return fail(failure);
        return m_inner->removeItems(ids, location);
    }
    Result<PlaylistSnapshot, PlaylistStoreError>
    restoreItems(const QList<PlaylistItem>& items, const QList<QUuid>& ids,
                 const std::optional<PlaylistPlaybackLocation>& location) override
    {
        calls.append({Op::restore, std::this_thread::get_id()});
        if (failing.contains(Op::restore))
            return fail(failure);
        return m_inner->restoreItems(items, ids, location);
    }
    Status<PlaylistStoreError> saveLocation(const std::optional<PlaylistPlaybackLocation>& location) override
    {
        calls.append({Op::saveLocation, std::this_thread::get_id()});
        savedLocations.append(location);
        if (failing.contains(Op::saveLocation))
            return fail(failure);
        return m_inner->saveLocation(location);
    }

    static PlaylistStoreError error()
    {
        return PlaylistStoreError::statementFailed(QStringLiteral("disk I/O error"));
    }
    // Passed straight through, with no entry in calls and no way to fail.
    PlaylistSegment referringToStoredTexts(const PlaylistSegment& segment) const override
    {
        return m_inner->referringToStoredTexts(segment);
    }
    // The way round the script: work done here neither shows up in calls nor meets an injected
    // failure, which is why seed() and storedOrder() use it.
    PlaylistStoring& inner() { return *m_inner; }

private:
    std::shared_ptr<PlaylistStoring> m_inner;
};

// The ids seed() gives the i-th item and its s-th segment.
inline QUuid item(int i)
{
    // item(3) is uuid(103). Small numbers such as uuid(7) or uuid(9) stay free for ids that no
    // seeded item has.
    return uuid(100 + i);
}
inline QUuid segment(int i, int s = 0)
{
    // segment(1, 1) is uuid(1011). s has to stay below 10, because segment(0, 10) would equal
    // segment(1, 0).
    return uuid(1000 + 10 * i + s);
}

// What the operations told the parts above them, from their making on.
struct PlaylistOperationSignals {
    // A spy counts from its construction, so this is made straight after the operations and before
    // a test can use them.
    explicit PlaylistOperationSignals(PlaylistOperations& operations)
        : idleReading(&operations, &PlaylistOperations::idleReadingChanged),
          playPause(&operations, &PlaylistOperations::liveItemPlayControlPressed),
          bookReadingStop(&operations, &PlaylistOperations::clearStarted),
          playerQueueState(&operations, &PlaylistOperations::playerQueueStateChanged)
    {
    }
    QSignalSpy idleReading;
    QSignalSpy playPause;
    QSignalSpy bookReadingStop;
    QSignalSpy playerQueueState;
};

enum class StoreKind { inMemory, sqlite };
inline std::string storeName(const ::testing::TestParamInfo<StoreKind>& info)
{
    // Becomes part of a test name, where GoogleTest accepts letters, digits and underscores but no
    // spaces or punctuation.
    return info.param == StoreKind::inMemory ? "InMemory" : "SQLite";
}

class PlaylistAppTest : public AppStateTest {
protected:
    explicit PlaylistAppTest(StoreKind kind = StoreKind::inMemory) : m_kind(kind) {}

    // The SQLite file lies in this fixture's own temporary folder, so no test sees another's rows.
    std::shared_ptr<PlaylistStoring> makeInnerStore()
    {
        if (m_kind == StoreKind::inMemory)
            return std::make_shared<InMemoryPlaylistStore>();
        return std::make_shared<SQLitePlaylistStore>(
            QUrl::fromLocalFile(QDir(folder.path()).filePath(QStringLiteral("playlist.sqlite"))));
    }

    // Made apart from ops(), so a test can fill or script the store before the app state exists.
    ScriptedPlaylistStore& store()
    {
        if (!m_store)
            m_store = std::make_shared<ScriptedPlaylistStore>(makeInnerStore());
        return *m_store;
    }

    PlaylistOperations& ops()
    {
        if (!m_ops) {
            // Called for its effect: m_store is null until then, and the next lines hand it to the
            // services.
            store();
            AppStateEnvironment env = environment();
            env.services.playlistStore = m_store;
            // Runs after the store is set, so the callback sees it and may replace it, and before
            // the environment is moved into the app state, after which changes to env would have
            // no effect.
            if (configureServices)
                configureServices(env.services);
            m_appState = std::make_unique<AppState>(std::move(env));
            m_below = std::make_unique<PlaylistPartsBelow>(*m_appState);
            m_host = std::make_shared<StandInPlaylistAppHost>(*m_appState);
            m_ops = std::make_unique<PlaylistOperations>(
                playlistOperationsDependencies(*m_appState, *m_below, m_host));
            m_signals = std::make_unique<PlaylistOperationSignals>(*m_ops);
            // What the player's play/pause does to a live read.
            QObject::connect(
                m_ops.get(), &PlaylistOperations::liveItemPlayControlPressed, m_ops.get(), [this] {
                    m_appState->playback().setIsPlaybackPaused(!m_appState->playback().isPlaybackPaused());
                });
        }
        return *m_ops;
    }
    PlaylistOperationSignals& emitted()
    {
        // ops() comes first in this and the following accessors because the members they return
        // are null before it has run.
        ops();
        return *m_signals;
    }
    // The read-action clock the operations start and cancel.
    CountingReadActionTiming& clock()
    {
        ops();
        return m_below->readActionTiming;
    }
    AppState& app()
    {
        ops();
        return *m_appState;
    }
    // The replay-audio cache the operations were given.
    PlaylistAudioCacheCoordinator& coordinator()
    {
        ops();
        return m_below->timelineHost.cache;
    }
    // The lookahead's starts and cancels.
    CountingQueueLookahead& lookahead()
    {
        ops();
        return *m_below->lookahead;
    }
    StandInPlaylistAppHost& host()
    {
        ops();
        return *m_host;
    }
    Playlist& playlist() { return app().playlist(); }

    // Runs the task and the loop until nothing is left; the task's result.
    template <class T> T run(Task<T> task)
    {
        auto handle = spawn(executor, std::move(task));
        executor.runUntilIdle();
        EXPECT_TRUE(handle.isDone());
        std::optional<T> result;
        // The handle and the pointer are parameters, not captures: a coroutine's frame keeps its
        // parameters, while the closure is a temporary that is gone after this statement. result
        // outlives the coroutine because the loop is run before returning.
        spawn(executor, [](TaskHandle<T> h, std::optional<T>* out) -> Task<void> {
            *out = co_await h;
        }(handle, &result));
        executor.runUntilIdle();
        return std::move(*result);
    }
    void run(Task<void> task)
    {
        auto handle = spawn(executor, std::move(task));
        executor.runUntilIdle();
        EXPECT_TRUE(handle.isDone());
    }

    // Items saved in the store and loaded, each with the given segment count; ids 100+i, segments 1000+10i+s.
    void seed(int count, int segments = 1)
    {
        for (int i = 0; i < count; ++i) {
            QList<PlaylistSegment> list;
            for (int s = 0; s < segments; ++s)
                list.append({uuid(1000 + 10 * i + s), s,
                             QStringLiteral("Text %1 %2 of the read.").arg(i).arg(s), std::nullopt, 10});
            // make() returns something that may be empty and is dereferenced unchecked, so the
            // values here must stay acceptable to it. The fixed time keeps the data equal from run
            // to run.
            const auto item = *PlaylistItem::make(
                uuid(100 + i), i, QStringLiteral("Read %1").arg(i), ContentSource::clipboard, std::nullopt,
                QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC), list);
            EXPECT_TRUE(store().inner().appendItem(item).ok());
        }
        // Loading comes last, so that the operations take up all items at once.
        run(ops().loadSavedPlaylist());
    }

    QList<QUuid> memoryOrder()
    {
        QList<QUuid> ids;
        for (const auto& it : playlist().playlistItems())
            ids.append(it.id());
        return ids;
    }
    // Reads the inner store afresh each time, so it also works while Op::load is set to fail.
    QList<QUuid> storedOrder()
    {
        QList<QUuid> ids;
        const PlaylistSnapshot snapshot = store().inner().loadSnapshot().value();
        for (const auto& it : snapshot.items)
            ids.append(it.id());
        return ids;
    }

    // Optional hook for changing the services; it has no effect once ops() has run.
    std::function<void(AppStateServices&)> configureServices;
    // Declared ahead of the private members and so destroyed after them: the folder is removed
    // when the fixture has let go of its store.
    QTemporaryDir folder;

private:
    StoreKind m_kind;
    // The order of these members matters, as they are destroyed from the last to the first: spies
    // and operations go before the host, the parts below and the app state they were built on.
    std::shared_ptr<ScriptedPlaylistStore> m_store;
    std::unique_ptr<AppState> m_appState;
    std::unique_ptr<PlaylistPartsBelow> m_below;
    std::shared_ptr<StandInPlaylistAppHost> m_host;
    std::unique_ptr<PlaylistOperations> m_ops;
    std::unique_ptr<PlaylistOperationSignals> m_signals;
};

} // namespace vz::test
