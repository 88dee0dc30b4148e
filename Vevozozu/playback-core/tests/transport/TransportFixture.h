#pragma once
// A transport over a state on a hand-driven loop and the real playback core's timeline, lookahead and
// Playlist operations: a scripted speech service whose audio timeline the test sets, neighbours and a
// coordinator that record what the transport asks and tells and hold the coordinator's completions until
// the test delivers them, the stop's log lines, and a grid measurer (10 points a character) for the mini
// strip.

#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/app-state/services/ReadNowOverlayPresenting.h"
#include "Vevozozu/app-state/tests/AppStateFixture.h"
#include "Vevozozu/diagnostics/AppStateFlightRecorder.h"
#include "Vevozozu/diagnostics/AppStatePlaybackStatistics.h"
#include "Vevozozu/playback-coordinator/ReadNowPlaybackCoordinating.h"
#include "Vevozozu/playback-core/PlaybackCore.h"
#include "Vevozozu/playback-core/tests/support/HeadlessPlaybackCore.h"
#include "Vevozozu/player-presenter/transport/OverlayScrubbing.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"

#include "Vevozozu/speech-service/TTSService.h"
#include "platform/audio/AudioOutputHeadless.h"
#include "platform/core/FileManager.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace vz::test {

class ScriptedSpeech final : public IdleSpeechService {
public:
    Task<bool> retireInteractiveRuntime(InteractiveRuntimeRetirementReason, InteractiveRuntimeEpoch) override
    {
        co_return true;
    }
    Task<bool> isInteractiveRuntimeResident() override { co_return false; }
    std::optional<StreamingPlaybackTimelineSnapshot> streamingPlaybackTimelineSnapshot() override
    {
        return snapshot;
    }
    std::shared_ptr<InteractiveRuntimeEpochClock> interactiveRuntimeEpochClock() const override
    {
        return m_clock;
    }

    std::optional<StreamingPlaybackTimelineSnapshot> snapshot;

private:
    std::shared_ptr<InteractiveRuntimeEpochClock> m_clock = std::make_shared<InteractiveRuntimeEpochClock>();
};

class GridMeasurer final : public ReadNowTextMeasuring {
public:
    Layout measure(const QString& text, const QStringList&, double width) const override
    {
        if (text.isEmpty())
            return {};
        // Greedy word wrap at 10 points a character.
        int lines = 1;
        double line = 0, widest = 0;
        std::vector<Layout::Line> starts{{0, 0}};
        qsizetype at = 0;
        for (const QString& word : text.split(QLatin1Char(' '))) {
            const double w = 10.0 * double(word.size());
            const double next = line == 0 ? w : line + 10 + w;
            if (line > 0 && next > width) {
                ++lines;
                line = w;
                starts.push_back({at, 0});
            } else {
                line = next;
            }
            starts.back().width = line;
            widest = std::max(widest, line);
            at += word.size() + 1;
        }
        return {lines, widest, std::move(starts)};
    }
};

// What the transport asks of its neighbours, the coordinator's pause, resume and stop, the floating
// player's refreshes and what the transport's signals tell, recorded in the order they happen; the
// coordinator's completions wait until the test delivers them.
class RecordingNeighbors final : public ReadNowTransportNeighbors,
                                 public ReadNowPlaybackCoordinating,
                                 public ReadNowOverlayPresenting {
public:
    QStringList calls;
    std::vector<std::function<void()>> pauseCompletions;
    std::vector<std::function<void()>> stopCompletions;
    bool acceptsStops = true;
    bool panel = false;

    // The floating player.
    void update(AppState&) override { ++playerUpdates; }
    int playerUpdates = 0;
    bool hasPlayerPanel() const override { return panel; }

    // The coordinator.
    void pause(std::optional<std::uint64_t>, std::function<void()> done) override
    {
        calls << QStringLiteral("pause");
        pauseCompletions.push_back(std::move(done));
    }
    void resume() override { calls << QStringLiteral("resume"); }
    bool requestNormalTermination(SessionTerminationReason reason, ReadNowStopCompletion done) override
    {
        calls << QStringLiteral("stop");
        if (acceptsStops)
            stopCompletions.push_back([done = std::move(done), reason] { done(stopResult(reason)); });
        return acceptsStops;
    }
    void enqueue(ReadNowPlaybackPlan, bool, ReadNowPlaybackEventHandler) override {}
    void interruptActiveSession() override {}
    void discardQueuedRequests() override {}
    void resumeSynthesisAfterSuspension() override {}
    bool isSynthesisSuspended() const override { return false; }
    Task<bool> suspendSynthesisForRuntimeUnload() override { co_return false; }

    // The idle reading view.
    void playIdleHugeReadingRequest() override { calls << QStringLiteral("playIdle"); }
    void settleReadNowOverlayAfterPlayback(bool stopped, bool keep, bool hidden, bool user) override
    {
        calls << QStringLiteral("settle %1 %2 %3 %4").arg(stopped).arg(keep).arg(hidden).arg(user);
    }

    // What the signals tell Book reading; the application's book-reading control stops the reading under
    // way (and lets it go) on the stop.
    std::function<void()> onStopBookReadingSession;
    void listenTo(ReadNowTransport& transport)
    {
        QObject::connect(&transport, &ReadNowTransport::playbackResumed, &transport,
                         [this] { calls << QStringLiteral("resumeBook"); });
        QObject::connect(&transport, &ReadNowTransport::activeReadingStopped, &transport, [this] {
            calls << QStringLiteral("stopBook");
            if (onStopBookReadingSession)
                onStopBookReadingSession();
        });
        QObject::connect(&transport, &ReadNowTransport::playerOpened, &transport,
                         [this] { calls << QStringLiteral("showPlayer"); });
        QObject::connect(&transport, &ReadNowTransport::playerClosed, &transport,
                         [this] { calls << QStringLiteral("dismissPlayer"); });
    }

    // The stop's log lines ("read-now.stop"), while a test runs.
    QStringList logs;

    void finishPause()
    {
        auto done = std::move(pauseCompletions);
        pauseCompletions.clear();
        for (auto& f : done)
            f();
    }
    void finishStop()
    {
        auto done = std::move(stopCompletions);
        stopCompletions.clear();
        for (auto& f : done)
            f();
    }
};

class TransportTest : public AppStateTest {
protected:
    AppState& s()
    {
        if (!m_transport) {
            AppStateEnvironment env = environment();
            env.services.ttsService = speech;
            env.services.readNowPlaybackCoordinator = neighbors;
            env.services.readNowOverlayPresenter = neighbors;
            env.services.playlistStore = playlistStore;
            m_state = std::make_unique<AppState>(std::move(env));
            m_statistics = std::make_unique<AppStatePlaybackStatistics>(
                *m_state, AppStatePlaybackStatistics::Dependencies{speech, nullptr, nullptr, {}});
            m_recorderFolder = std::make_unique<QTemporaryDir>();
            m_recorder = std::make_shared<DeveloperPlaybackFlightRecorder>(
                m_recorderFolder->filePath(QStringLiteral("recorder")),
                std::make_shared<SystemFileManager>());
            m_flightRecorder = std::make_unique<AppStateFlightRecorder>(*m_state, m_recorder);
            m_flightRecorder->setDeveloperPlaybackFlightRecorderEnabled(true);
            m_core = std::make_unique<HeadlessPlaybackCore>(*m_state, executor);
            m_transport = std::make_unique<ReadNowTransport>(ReadNowTransport::Dependencies::fromServices(
                m_state->services(), *m_state, m_core->parts(), neighbors, std::make_shared<GridMeasurer>(),
                *m_statistics, *m_flightRecorder));
            neighbors->listenTo(*m_transport);
            const ReadNowTransport::Parts parts = m_core->parts();
            m_scrubbing = std::make_unique<OverlayScrubbing>(
                OverlayScrubbing::Parts{*m_transport, parts.timeline, parts.textInspection});
        }
        return *m_state;
    }
    ReadNowTransport& transport()
    {
        s();
        return *m_transport;
    }
    // The player's scrubber over that transport.
    OverlayScrubbing& scrubbing()
    {
        s();
        return *m_scrubbing;
    }
    OverlayPlaybackTracker& tracker() { return transport().tracker(); }
    // The real timeline, lookahead and Playlist operations the transport steers.
    PlaybackCore& core()
    {
        s();
        return m_core->core();
    }
    // What the flight recorder kept of the controls so far ("kind origin"), once every record has reached
    // it; the session's own opening records left out.
    QStringList events()
    {
        s();
        waitForTheRecorder();
        QStringList kinds;
        const auto& session = m_recorder->currentSessionPath();
        if (!session)
            return kinds;
        QFile file(*session + QStringLiteral("/interaction-state.jsonl"));
        if (!file.open(QIODevice::ReadOnly))
            return kinds;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            const auto event = FlightRecorderCoding::decodeEventLine(line);
            if (!event || event->kind == FlightRecorderEventKind::appSessionStarted ||
                event->kind == FlightRecorderEventKind::flightRecorderEnabledMidLaunch)
                continue;
            kinds << (event->controlOrigin
                          ? event->kind + QLatin1Char(' ') +
                                FlightRecorderEvent::controlOriginNames[size_t(*event->controlOrigin)]
                          : event->kind);
        }
        return kinds;
    }
    // A new state, transport and neighbours, for the next case of a table.
    void fresh()
    {
        closeTheRecorder();
        m_scrubbing.reset();
        m_transport.reset();
        m_core.reset();
        m_flightRecorder.reset();
        m_recorder.reset();
        m_recorderFolder.reset();
        m_statistics.reset();
        m_state.reset();
        neighbors = std::make_shared<RecordingNeighbors>();
        speech = std::make_shared<ScriptedSpeech>();
        playlistStore = std::make_shared<InMemoryPlaylistStore>();
    }

    // A read on the timeline: the item plays and the session is live.
    void playItem(QueueItem item)
    {
        item.playbackState = PlaybackTimelineState::playing;
        s().timeline().setCurrentPlaybackItemID(item.id);
        s().queue().setQueueItems({item});
        s().playback().setIsPlayingAudio(true);
    }

    std::shared_ptr<ScriptedSpeech> speech = std::make_shared<ScriptedSpeech>();
    std::shared_ptr<RecordingNeighbors> neighbors = std::make_shared<RecordingNeighbors>();
    // Where the Playlist's operations write its cursor.
    std::shared_ptr<InMemoryPlaylistStore> playlistStore = std::make_shared<InMemoryPlaylistStore>();
    std::optional<PlaylistPlaybackLocation> savedPlaylistLocation()
    {
        return playlistStore->loadSnapshot().value().currentLocation;
    }

    void SetUp() override
    {
        AppStateTest::SetUp();
        stopLogs = this;
        m_previousHandler = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
                if (stopLogs && context.category && qstrcmp(context.category, "read-now.stop") == 0)
                    stopLogs->neighbors->logs << message;
                else if (stopLogs && stopLogs->m_previousHandler)
                    stopLogs->m_previousHandler(type, context, message);
            });
    }
    void TearDown() override
    {
        closeTheRecorder();
        qInstallMessageHandler(m_previousHandler);
        stopLogs = nullptr;
        AppStateTest::TearDown();
    }

private:
    void waitForTheRecorder()
    {
        TaskHandle<> written = spawn(executor, [](AppStateFlightRecorder* recorder) -> Task<void> {
            co_await recorder->refreshDeveloperPlaybackFlightRecorderSummary();
        }(m_flightRecorder.get()));
        EXPECT_TRUE(executor.runUntil([&] { return written.isDone(); }));
    }
    // The recorder's thread ends before the loop it answers on and the folder it writes in.
    void closeTheRecorder()
    {
        if (!m_flightRecorder)
            return;
        waitForTheRecorder();
        m_recorder->stop();
    }

    static inline TransportTest* stopLogs = nullptr;
    QtMessageHandler m_previousHandler = nullptr;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<AppStatePlaybackStatistics> m_statistics;
    std::unique_ptr<QTemporaryDir> m_recorderFolder;
    std::shared_ptr<DeveloperPlaybackFlightRecorder> m_recorder;
    std::unique_ptr<AppStateFlightRecorder> m_flightRecorder;
    std::unique_ptr<HeadlessPlaybackCore> m_core;
    std::unique_ptr<ReadNowTransport> m_transport;
    std::unique_ptr<OverlayScrubbing> m_scrubbing;
};

inline WordTimingTimeline timing(qint64 length, std::vector<WordTimingCue> cues, qint64 frames = 10'000)
{
    return WordTimingTimeline::create(length, 1000, frames, std::move(cues)).value();
}

} // namespace vz::test
