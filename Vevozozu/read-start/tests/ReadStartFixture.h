#pragma once
// A state on a hand-driven loop with the Kokoro engine ready, read start over a stand-in of its neighbours
// with spies on the items it starts and the admissions it reports, a chooser and a notice presenter that
// remember what they were asked, and a way to run a read start's task to its end.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/app-state/tests/support/ShowsNothingPresenters.h"
#include "Vevozozu/read-start/ReadStart.h"
#include "Vevozozu/read-start/SupportCaptureRegistry.h"
#include "Vevozozu/read-start/tests/support/StandInReadStartHost.h"
#include "Vevozozu/replay-cache/tests/FixedDiskSpace.h"
#include "Vevozozu/voices/catalog/tests/TestKokoroCatalog.h"
#include "platform/async/ManualExecutor.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QSignalSpy>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace vz::test {

inline const QString kokoro(EngineIdentifier::tindrel);

class RecordingConflictPresenter final : public vz::test::ShowsNoChooser {
public:
    bool available = true;
    int presented = 0;
    int dismissed = 0;
    bool isAvailable() const override { return available; }
    void presentConflict(AppState&) override { ++presented; }
    void dismissConflict() override { ++dismissed; }
};

class RecordingFeedbackPresenter final : public vz::test::ShowsNoNotice {
public:
    QList<MenuBarActionFeedback> notices;
    void present(const MenuBarActionFeedback& feedback) override { notices.append(feedback); }
};

// The stand-in with a few levers: a Playlist that refuses, a stop that waits for the test.
class TestReadStartHost final : public StandInReadStartHost {
public:
    using StandInReadStartHost::StandInReadStartHost;

    bool playlistRefuses = false;
    bool holdStops = false;
    std::function<void()> heldStop;
    int stops = 0;

    Task<std::optional<PlaylistReadSave>>
    addReadToPlaylist(const ReadNowPlaybackRequest& request, const QString& text,
                      const std::optional<QString>& originalSourceText,
                      const std::optional<QUuid>& playlistItemID) override
    {
        if (playlistRefuses) {
            m_state.status().setPlaybackStatus(
                QStringLiteral("Could not save this read to the Playlist, so playback was not started."));
            co_return std::nullopt;
        }
        co_return co_await StandInReadStartHost::addReadToPlaylist(request, text, originalSourceText,
                                                                   playlistItemID);
    }
    bool performExplicitReadNowStop(std::function<void()> completed) override
    {
        ++stops;
        if (!holdStops)
            return StandInReadStartHost::performExplicitReadNowStop(std::move(completed));
        if (m_state.playback().isExplicitPlaybackStopPending())
            return false;
        heldStop = std::move(completed);
        return true;
    }
};

class ReadStartTest : public ::testing::Test {
protected:
    void SetUp() override { build(); }
    // A fresh state, host and read start, over replayCacheStore and playlistStore.
    void build()
    {
        plays.reset();
        admissions.reset();
        readStart.reset();
        host.reset();
        state.reset();
        AppStateEnvironment env = AppStateEnvironment::inMemory(executor);
        env.kokoroVoices = kokoroVoices;
        env.services.readNowPlaybackConflictPresenter = chooser;
        env.services.menuBarActionFeedbackPresenter = notices;
        if (playlistStore)
            env.services.playlistStore = playlistStore;
        if (replayCacheStore) {
            env.services.playlistAudioCacheStore = replayCacheStore;
            env.services.playlistAudioCacheMaintenance =
                std::make_shared<PlaylistAudioCacheMaintenance>(replayCacheStore, diskSpace);
        }
        state = std::make_unique<AppState>(std::move(env));
        state->engines().setReadyBackendIDs({QString(EngineIdentifier::tindrel)});
        state->voices().setSelectedBackendID(QString(EngineIdentifier::tindrel));
        state->voices().setSelectedVoiceID(QStringLiteral("af_sarah"));
        host = std::make_shared<TestReadStartHost>(*state);
        readStart = std::make_unique<ReadStart>(readStartDependencies(*state, host, supportCapture));
        host->follow(*readStart);
        plays = std::make_unique<QSignalSpy>(readStart.get(), &ReadStart::queueItemPlayRequested);
        admissions = std::make_unique<QSignalSpy>(readStart.get(), &ReadStart::playbackAdmissionDecided);
    }

    // The items read start started on the timeline, and whether each joined the items that play.
    QList<QUuid> played() const
    {
        QList<QUuid> ids;
        for (const QList<QVariant>& play : *plays)
            ids.append(play.at(0).value<QueueItem>().id);
        return ids;
    }
    QList<bool> playedAppending() const
    {
        QList<bool> appending;
        for (const QList<QVariant>& play : *plays)
            appending.append(play.at(1).toBool());
        return appending;
    }
    struct RecordedAdmission {
        QString kind;
        FlightRecorderAdmission admission;
    };
    // What the flight recorder was told of each admission.
    QList<RecordedAdmission> recordedAdmissions() const
    {
        QList<RecordedAdmission> recorded;
        for (const QList<QVariant>& admission : *admissions)
            recorded.append({admission.at(0).toString(), admission.at(2).value<FlightRecorderAdmission>()});
        return recorded;
    }

    // Runs a task to its end on the loop.
    template <class T> T run(Task<T> task)
    {
        std::optional<T> result;
        auto handle = spawn(executor, store(std::move(task), &result));
        executor.runUntilIdle();
        EXPECT_TRUE(handle.isDone());
        return result.value_or(T{});
    }
    void runVoid(Task<void> task)
    {
        auto handle = spawn(executor, std::move(task));
        executor.runUntilIdle();
        EXPECT_TRUE(handle.isDone());
    }
    template <class T> static Task<void> store(Task<T> task, std::optional<T>* out)
    {
        *out = co_await std::move(task);
    }

    ReadNowPlaybackAdmission read(const QString& text,
                                  ReadActionOrigin origin = ReadActionOrigin::currentWindow,
                                  ContentSource source = ContentSource::clipboard,
                                  std::optional<ReadAdmissionGate> gate = std::nullopt,
                                  std::optional<QString> title = std::nullopt)
    {
        return run(readStart->startReadNow(text, source, std::nullopt, std::nullopt, title, origin, gate));
    }
    // Something plays, so a new read meets active read work.
    void playSomething()
    {
        ASSERT_EQ(read(QStringLiteral("The read that plays.")), ReadNowPlaybackAdmission::admitted);
        state->playback().setIsPlayingAudio(true);
    }

    ManualExecutor executor;
    // The voices the Kokoro engine lists; none when cleared before SetUp.
    std::shared_ptr<const KokoroVoiceCatalog> kokoroVoices =
        kokoroCatalog({{"af_bella", "Bella", "en-US"}, {"af_sarah", "Sarah", "en-US"}});
    std::shared_ptr<RecordingConflictPresenter> chooser = std::make_shared<RecordingConflictPresenter>();
    std::shared_ptr<RecordingFeedbackPresenter> notices = std::make_shared<RecordingFeedbackPresenter>();
    std::shared_ptr<InMemorySupportCaptureRegistry> supportCapture =
        std::make_shared<InMemorySupportCaptureRegistry>();
    // None: the state's own.
    std::shared_ptr<PlaylistAudioCaching> replayCacheStore;
    std::shared_ptr<PlaylistStoring> playlistStore;
    // What the cache's allowance sees of the disk.
    std::shared_ptr<FixedDiskSpace> diskSpace = std::make_shared<FixedDiskSpace>();
    std::unique_ptr<AppState> state;
    std::shared_ptr<TestReadStartHost> host;
    std::unique_ptr<ReadStart> readStart;
    std::unique_ptr<QSignalSpy> plays;
    std::unique_ptr<QSignalSpy> admissions;
};

} // namespace vz::test
