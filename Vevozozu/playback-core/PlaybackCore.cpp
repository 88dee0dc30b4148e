#include "Vevozozu/playback-core/PlaybackCore.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Permissions.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/ReplayCache.h"
#include "Vevozozu/playback-core/LivePlaylistAppHost.h"
#include "Vevozozu/playback-core/LiveQueueLookaheadHost.h"
#include "Vevozozu/playback-core/LiveTransportNeighbors.h"
#include "Vevozozu/player-presenter/transport/IdleTransport.h"
#include "Vevozozu/player-presenter/transport/OverlayTexts.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/playlist-app/views/PlaylistWindowController.h"
#include "Vevozozu/queue-timeline/PlaybackEventStatus.h"
#include "Vevozozu/queue-timeline/lookahead/QueueLookahead.h"
#include "Vevozozu/read-actions/SpeechTextPipeline.h"
#include "Vevozozu/read-policies/SupportCaptureWriter.h"
#include "Vevozozu/read-start/ReadStart.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"
#include "Vevozozu/voices/paused-change/PausedReadConfigurationChange.h"
#include "Vevozozu/voices/paused-change/StorePausedReadConfigurationHost.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace vz {

namespace {

// The strip's font exists only with a GUI application: laid out on first use, when the strip measures.
class MiniStripFontMeasurer final : public ReadNowTextMeasuring {
public:
    Layout measure(const QString& text, const QStringList& terms, double width) const override
    {
        if (!m_measurer)
            m_measurer.emplace(ReadNowTextLayoutMeasurer::miniStripFont(QGuiApplication::font()));
        return m_measurer->measure(text, terms, width);
    }

private:
    mutable std::optional<ReadNowTextLayoutMeasurer> m_measurer;
};

// The recorder's own name for what a read's admission came to.
FlightRecorderEvent::Admission recordedAdmission(FlightRecorderAdmission admission)
{
    using Admission = FlightRecorderEvent::Admission;
    switch (admission) {
    case FlightRecorderAdmission::started:
        return Admission::started;
    case FlightRecorderAdmission::queued:
        return Admission::queued;
    case FlightRecorderAdmission::rejectedMissingSnapshot:
        return Admission::rejectedMissingSnapshot;
    case FlightRecorderAdmission::rejectedHistoryPersistence:
        return Admission::rejectedHistoryPersistence;
    }
    return Admission::started;
}

Task<std::optional<QString>> chooseSaveLocation(std::shared_ptr<SaveFilePanel> panel, QString proposedName)
{
    co_return panel->runModal(
        {std::move(proposedName), QStringLiteral("ZIP archive"), QStringLiteral("zip")});
}

} // namespace

PlaybackCore::PlaybackCore(AppState& state, const AppStateServices& services,
                           std::shared_ptr<TTSService> speechService,
                           std::shared_ptr<SupportCaptureRegistering> supportCapture,
                           std::shared_ptr<const SupportCaptureSwitch> supportCaptureSwitch,
                           QQmlEngine* views)
    : m_state(state), m_cache(PlaylistAudioCacheCoordinator::Dependencies::fromServices(services, state)),
      m_replayCacheStore(services.playlistAudioCacheStore), m_textInspection(state, *this),
      m_readActionTiming(state),
      m_speechText(state, SpeechTextPipeline::Dependencies::fromServices(services)),
      m_statistics(state, {services.ttsService, services.playbackStatisticsRecorder,
                           services.playbackStatisticsStore,
                           [&state](const QString& voiceID, const QString& backendID) {
                               return VoiceSelection::voiceDisplayName(state, voiceID, backendID);
                           }}),
      m_flightRecorder(
          state, services.developerPlaybackFlightRecorder,
          {.canPlayIdleHugeReadingRequest = [this] { return m_transport.canPlayIdleHugeReadingRequest(); },
           .chooseSaveLocation =
               [panel = services.saveFilePanel](QString proposedName) {
                   return chooseSaveLocation(panel, std::move(proposedName));
               },
           .replayCache = services.playlistAudioCacheStore}),
      m_timelineHost({m_textInspection}),
      m_timeline(QueueTimeline::Dependencies::fromServices(
          services, state, m_cache, m_timelineHost, m_timelineHost, m_readActionTiming, supportCapture)),
      m_lookahead(makeQueueLookahead(
          services, state, m_cache, m_timeline, speechService,
          std::make_shared<LiveQueueLookaheadHost>(LiveQueueLookaheadHost::Dependencies{m_timeline}),
          // The Playlist is built after the lookahead and goes before it; nothing is restored in between.
          [this](QueueItem item) {
              return m_playlist->operations().hydratedLookaheadQueueItem(std::move(item));
          })),
      m_playlistHost(std::make_shared<LivePlaylistAppHost>(
          LivePlaylistAppHost::Dependencies{m_timeline, m_transport, m_alive.weak()})),
      m_playlist(std::make_shared<PlaylistApp>(
          PlaylistOperations::Dependencies::fromServices(services, state, m_cache, m_timeline, *m_lookahead,
                                                         m_readActionTiming, m_alive.weak(), m_playlistHost),
          views)),
      m_neighbors(std::make_shared<LiveTransportNeighbors>(
          LiveTransportNeighbors::Dependencies{state, m_timelineHost, m_playlist->operations()})),
      m_transport(ReadNowTransport::Dependencies::fromServices(
          services, state,
          {m_timeline, *m_lookahead, m_playlist->operations(), m_textInspection, m_readActionTiming},
          m_neighbors, std::make_shared<MiniStripFontMeasurer>(), m_statistics, m_flightRecorder)),
      m_sentenceSteps({state, m_timeline, m_playlist->operations(), m_transport}),
      m_pausedChange(std::make_shared<PausedReadConfigurationChange>(
          PausedReadConfigurationChange::Dependencies::fromServices(
              services, state, m_timeline, *m_lookahead, m_cache, m_readActionTiming,
              std::make_shared<StorePausedReadConfigurationHost>(services.historyStore),
              std::make_shared<TTSServiceWorkerResetting>(speechService)))),
      m_readStart([&] {
          auto d = ReadStart::Dependencies::fromServices(services, state, m_cache,
                                                         {m_timeline, *m_lookahead, m_playlist->operations(),
                                                          m_transport, m_speechText, m_textInspection,
                                                          m_readActionTiming, std::move(speechService)},
                                                         std::move(supportCapture));
          d.supportCaptureSwitch = std::move(supportCaptureSwitch);
          return std::make_shared<ReadStart>(std::move(d));
      }()),
      m_bookReading(
          state, bookReadingDependencies(services),
          BookReadingControl::Sources{m_timeline, m_transport, m_playlist->operations(), *m_pausedChange})
{
    connectReadStart();
    // A policy change trims with the coordinator's one maintenance.
    state.replayCache().runPlaylistAudioCacheMaintenanceNow = [&state, &cache = m_cache] {
        cache.runPlaylistAudioCacheMaintenanceNow(state.executor().wallClock());
    };
    connectTextInspection();
    connectTransport();
    connectSentenceSteps();
    connectTimeline();
    connectPlaylist();
    connectPausedChange();
}

// What the transport tells Book reading, read-action timing and sentence steps, in the order it tells them.
void PlaybackCore::connectTransport()
{
    ReadNowTransport* transport = &m_transport;
}

// The transport's sentence buttons: it asks whether a step fits and asks for the step.
void PlaybackCore::connectSentenceSteps()
{
    m_neighbors->sentenceSteps.canStep = [this](qint64 offset) {
        return m_sentenceSteps.canStepSentence(offset);
    };
}

// What the timeline and its status step tell the player, text inspection, the read-action clock, the
// Playlist, statistics, the flight recorder, Book reading and the lookahead. Same-thread connections run in
// the order the effects had as calls.
void PlaybackCore::connectTimeline()
{
    QueueTimeline* timeline = &m_timeline;
    PlaybackEventStatus* status = &m_timeline.status();
    AppState& state = m_state;
    const auto settlePlayer = [this](bool showsHugeReading, bool mayShowIdlePlaylist, bool keepsPlayerOpen,
                                     bool rewoundPlaylist) {
        m_textInspection.settleReadNowOverlayAfterPlayback(showsHugeReading, mayShowIdlePlaylist,
                                                           keepsPlayerOpen, rewoundPlaylist);
    };
    const auto attemptEnded = [this](const std::optional<QUuid>& itemID,
                                     FlightRecorderAttemptOutcome outcome) {
        m_flightRecorder.recordDeveloperPlaybackAttemptTerminal(itemID, outcome);
    };

    QObject::connect(timeline, &QueueTimeline::playerSettlingDue, timeline, settlePlayer);
    QObject::connect(timeline, &QueueTimeline::idlePlaylistReadingDue, timeline,
                     [this](const std::optional<QUuid>& presentationID) {
                         m_textInspection.showIdleHugeReadingForPlaylist(presentationID);
                     });
    QObject::connect(timeline, &QueueTimeline::playbackAttemptStarted, timeline,
                     [this](const QUuid& itemID, ContentSource entryPoint, const QString& backendID) {
                         m_flightRecorder.recordDeveloperPlaybackAttemptStarted(itemID, entryPoint,
                                                                                backendID);
                     });
    QObject::connect(
        timeline, &QueueTimeline::wordTimingAnomalyFound, timeline,
        [this](const WordTimingAnomalyDiagnostic& diagnostic, const QUuid& itemID, qint64 chunkIndex) {
            // The item's attempt is found through the chunk's request, which is the item.
            PreparedAudioChunk chunk;
            chunk.requestID = itemID;
            m_flightRecorder.recordWordTimingAnomaly(diagnostic, itemID, chunkIndex, chunk);
        });
    QObject::connect(timeline, &QueueTimeline::playbackAttemptEnded, timeline, attemptEnded);

    QObject::connect(status, &PlaybackEventStatus::playerSettlingDue, status, settlePlayer);
    QObject::connect(status, &PlaybackEventStatus::playbackEventRecorded, status,
                     [this](const QString& kind, const std::optional<QUuid>& itemID) {
                         m_flightRecorder.recordDeveloperPlaybackEvent(kind, itemID);
                     });
    QObject::connect(status, &PlaybackEventStatus::playbackTraceRecorded, status,
                     [this](const ReadNowPlaybackDiagnosticTrace& trace, const std::optional<QUuid>& itemID) {
                         m_flightRecorder.recordDeveloperPlaybackTrace(trace, itemID);
                     });
    QObject::connect(status, &PlaybackEventStatus::playbackAttemptEnded, status, attemptEnded);
}

PlaybackCore::~PlaybackCore()
{
    // Late calls of the Playlist's operations find their neighbours gone from here on.
    m_alive.end();
    // The application may keep the change a moment longer; it tells nothing here from now on.
    QObject::disconnect(m_pausedChange.get(), nullptr, nullptr, nullptr);
    // The state keeps the session, whose callbacks reach the control: it goes with the control.
    m_bookReading.stopSession();
    // The transport's neighbours may outlive the stepper.
    m_neighbors->sentenceSteps = {};
    m_state.replayCache().runPlaylistAudioCacheMaintenanceNow = [] {};
    // Text inspection outlives the parts above it: nothing it says reaches them as they go.
    QObject::disconnect(&m_textInspection, nullptr, nullptr, nullptr);
}

void PlaybackCore::connectReadStart()
{
    ReadStart* readStart = m_readStart.get();
    QObject::connect(readStart, &ReadStart::playbackAttemptStarted, readStart,
                     [this](const QUuid& itemID, ContentSource entryPoint, const QString& backendID) {
                         m_flightRecorder.recordDeveloperPlaybackAttemptStarted(itemID, entryPoint,
                                                                                backendID);
                     });
    QObject::connect(readStart, &ReadStart::playbackAdmissionDecided, readStart,
                     [this](const QString& kind, const QUuid& itemID, FlightRecorderAdmission admission) {
                         m_flightRecorder.recordDeveloperPlaybackEvent(kind, itemID,
                                                                       recordedAdmission(admission));
                     });
}

BookReadingControl::Dependencies PlaybackCore::bookReadingDependencies(const AppStateServices& services)
{
    BookReadingControl::Dependencies d;
    // Called only once a page is read, long after the members below exist.
    d.enqueuePlaybackRequest = [this](ReadNowPlaybackRequest request, PlaybackEnqueueOptions options) {
        return m_readStart->enqueuePlaybackRequest(std::move(request), std::move(options));
    };
    d.prepareSpeechText = [&pipeline =
                               m_speechText](const QString& text,
                                             const std::optional<ReaderHelperSourceApplication>& source) {
        return pipeline.prepareReaderHelperSpeechText(text, source);
    };
    // The desktop's answer is kept in the state (an X11 session always allows it; in a Wayland session
    // the screenshot portal asks at each capture), so there is nothing more to ask here.
    d.screenCaptureAllowed = [this] {
        return m_state.permissions().screenRecordingPermissionState() ==
               ScreenRecordingPermissionState::granted;
    };
    d.requestScreenCapture = [] { return false; };
    d.stopPlaybackImmediately = [this] { m_transport.stopReadNow(false, true, true, true); };
    d.refreshPlayer = [this] { m_transport.refreshPlayer(); };
    d.ownProcessIdentifier = QCoreApplication::applicationPid();
    d.takeServices(services);
    return d;
}

void PlaybackCore::connectTextInspection()
{
    TextInspectionOperations* const t = &m_textInspection;
    PlaylistOperations& playlist = m_playlist->operations();
    QObject::connect(t, &TextInspectionOperations::idlePlaylistHydrationCancelled, t,
                     [&playlist] { playlist.cancelIdlePlaylistReaderHydration(); });
    QObject::connect(t, &TextInspectionOperations::idlePlaylistHydrationWanted, t,
                     [&playlist](const PlaylistItem& entry, const QList<QueueItem>& items,
                                 std::function<void(QList<QueueItem>)> completion) {
                         playlist.startIdlePlaylistReaderHydration(entry, items, std::move(completion));
                     });
    QObject::connect(t, &TextInspectionOperations::playlistLocationChosen, t,
                     [&playlist](const QUuid& segmentID, qint64 sourceUTF16Index, qint64 chunkIndex,
                                 std::optional<double> approximateElapsedSeconds, bool terminalCompletion) {
                         playlist.recordPlaylistLocation(segmentID, sourceUTF16Index, chunkIndex,
                                                         approximateElapsedSeconds, terminalCompletion);
                     });

    QObject::connect(t, &TextInspectionOperations::timelineSeekWanted, t,
                     [this](const ReadNowPlaybackLocation& location, bool preservesPause) {
                         m_timeline.seekTimeline(location, preservesPause);
                     });
    QObject::connect(t, &TextInspectionOperations::idlePlaylistPlayerAfterCleanupWanted, t,
                     [this] { m_timeline.restoreIdlePlaylistPlayerAfterCleanup(); });
}

void PlaybackCore::connectPlaylist()
{
    // The operations can outlive this core (views hold them): once it is going, they reach nothing.
    PlaylistOperations& operations = m_playlist->operations();
    const auto alive = m_alive.weak();
    QObject::connect(&operations, &PlaylistOperations::idleReadingChanged, &operations,
                     [this, alive](const std::optional<QUuid>& presentationID) {
                         if (alive)
                             m_textInspection.showIdleHugeReadingForPlaylist(presentationID);
                     });
}

void PlaybackCore::connectPausedChange()
{
    PausedReadConfigurationChange* change = m_pausedChange.get();
    QObject::connect(change, &PausedReadConfigurationChange::playerRefreshRequested,
                     [this] { m_transport.refreshPlayer(); });
    QObject::connect(change, &PausedReadConfigurationChange::resumeSeekRequested,
                     [this](const ReadNowPlaybackLocation& location, bool preservesPause) {
                         m_timeline.seekTimeline(location, preservesPause);
                     });
    // A stop ends the voice change under way.
    QObject::connect(&m_transport, &ReadNowTransport::pausedVoiceSwitchCancelRequested, change,
                     &PausedReadConfigurationChange::cancelPausedVoiceSwitch);
}

PlaylistOperations& PlaybackCore::playlistOperations() const
{
    return m_playlist->operations();
}

std::function<Task<void>()> PlaybackCore::flushSupportCaptureWrites()
{
    return [writer = m_timeline.supportCaptureWriter()] {
        return SupportCaptureWriter::flushSupportCaptureWrites(writer);
    };
}

} // namespace vz
