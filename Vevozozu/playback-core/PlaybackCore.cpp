#include "Vevozozu/playback-core/PlaybackCore.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Permissions.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/ReplayCache.h"
#include "Vevozozu/playback-core/LivePlaylistAppHost.h"
#include "Vevozozu/playback-core/LiveQueueLookaheadHost.h"
#include "Vevozozu/playback-core/LiveTransportNeighbors.h"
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
                           VoiceWorkerResetting* workerReset, QQmlEngine* views)
    : m_state(state), m_cache(PlaylistAudioCacheCoordinator::Dependencies::fromServices(services, state)),
      m_replayCacheStore(services.playlistAudioCacheStore), m_textInspection(state, *this),
      m_readActionTiming(state),
      m_speechText(state, SpeechTextPipeline::Dependencies::fromServices(services)),
      m_statistics(state, {services.ttsService, services.playbackStatisticsRecorder,
                           services.playbackStatisticsStore,
                           [&state](const QString& voiceID, const QString& backendID) {
                               return VoiceSelection::voiceDisplayName(state, voiceID, backendID);
                           }}),
      m_timelineHost({m_textInspection}),
      m_timeline(QueueTimeline::Dependencies::fromServices(
          services, state, m_cache, m_timelineHost, m_timelineHost, m_readActionTiming, supportCapture)),
      m_flightRecorder(state, services.developerPlaybackFlightRecorder,
                       {.chooseSaveLocation =
                            [panel = services.saveFilePanel](QString proposedName) {
                                return chooseSaveLocation(panel, std::move(proposedName));
                            },
                        .replayCache = services.playlistAudioCacheStore},
                       m_timeline),
      m_lookahead(makeQueueLookahead(
          services, state, m_cache, m_timeline, speechService,
          std::make_shared<LiveQueueLookaheadHost>(LiveQueueLookaheadHost::Dependencies{m_timeline}),
          // The one answer from a part made later: the lookahead runs only once a read plays, and the
          // Playlist goes before it.
          [this](QueueItem item) {
              return m_playlist->operations().savedAudio().hydratedLookaheadQueueItem(std::move(item));
          })),
      m_pausedChange(std::make_shared<PausedReadConfigurationChange>(
          PausedReadConfigurationChange::Dependencies::fromServices(
              services, state, m_timeline, *m_lookahead, m_cache, m_readActionTiming,
              std::make_shared<StorePausedReadConfigurationHost>(services.historyStore),
              std::make_shared<TTSServiceWorkerResetting>(speechService), workerReset))),
      m_playlistHost(std::make_shared<LivePlaylistAppHost>(
          LivePlaylistAppHost::Dependencies{state, m_timeline, m_alive.weak()})),
      m_playlist(std::make_shared<PlaylistApp>(
          PlaylistOperations::Dependencies::fromServices(services, state, m_cache, m_timeline, *m_lookahead,
                                                         m_readActionTiming, m_alive.weak(), m_playlistHost),
          views)),
      m_neighbors(std::make_shared<LiveTransportNeighbors>(
          LiveTransportNeighbors::Dependencies{state, m_timelineHost, m_playlist->operations()})),
      m_transport(ReadNowTransport::Dependencies::fromServices(
          services, state,
          {m_timeline, *m_lookahead, m_playlist->operations(), m_textInspection, m_readActionTiming,
           *m_pausedChange},
          m_neighbors, std::make_shared<MiniStripFontMeasurer>(), m_statistics, m_flightRecorder)),
      m_scrubbing({m_transport, m_timeline, m_textInspection}),
      m_sentenceSteps({state, m_timeline, m_playlist->operations(), m_transport}), m_readStart([&] {
          auto d = ReadStart::Dependencies::fromServices(
              services, state, m_cache,
              {m_timeline, *m_lookahead, m_playlist->operations(), m_transport, m_speechText,
               m_textInspection, m_readActionTiming, m_flightRecorder, std::move(speechService)},
              std::move(supportCapture));
          d.supportCaptureSwitch = std::move(supportCaptureSwitch);
          d.workerReset = workerReset;
          return std::make_shared<ReadStart>(std::move(d));
      }()),
      m_bookReading(
          state, bookReadingDependencies(services),
          BookReadingControl::Sources{m_timeline, m_transport, m_playlist->operations(), *m_pausedChange})
{
    // A policy change trims with the coordinator's one maintenance.
    state.replayCache().runPlaylistAudioCacheMaintenanceNow = [&state, &cache = m_cache] {
        cache.runPlaylistAudioCacheMaintenanceNow(state.executor().wallClock());
    };
    // The Playlist's stop before an edit is the transport's, given once the transport exists.
    m_playlistHost->attachTransport(m_transport);

    // Text inspection is made first, with this core as its host, so no part holds it: its requests of the
    // Playlist and the timeline, and what they tell the reading view, are joined here, in the order they
    // were made as calls.
    TextInspectionOperations* inspection = &m_textInspection;
    PlaylistOperations* playlist = &m_playlist->operations();
    PlaylistSavedAudio* savedAudio = &playlist->savedAudio();
    QObject::connect(inspection, &TextInspectionOperations::idlePlaylistHydrationCancelled, savedAudio,
                     &PlaylistSavedAudio::cancelIdlePlaylistReaderHydration);
    QObject::connect(inspection, &TextInspectionOperations::idleReadingShown, savedAudio,
                     &PlaylistSavedAudio::startIdlePlaylistReaderHydration);
    QObject::connect(inspection, &TextInspectionOperations::playlistLocationChosen, playlist,
                     &PlaylistOperations::recordPlaylistLocation);
    QObject::connect(inspection, &TextInspectionOperations::jumpChosen, &m_timeline,
                     &QueueTimeline::seekTimeline);
    QObject::connect(inspection, &TextInspectionOperations::idleReadingWaitsForCleanup, &m_timeline,
                     &QueueTimeline::restoreIdlePlaylistPlayerAfterCleanup);
    QObject::connect(&m_timeline, &QueueTimeline::seekPlaybackFailed, inspection,
                     &TextInspectionOperations::settleReadNowOverlayAfterPlayback);
    QObject::connect(&m_timeline, &QueueTimeline::cleanedUpForIdleReading, inspection,
                     &TextInspectionOperations::showIdleHugeReadingForPlaylist);
    QObject::connect(&m_timeline.status(), &PlaybackEventStatus::sessionClosed, inspection,
                     &TextInspectionOperations::settleReadNowOverlayAfterPlayback);
    QObject::connect(playlist, &PlaylistOperations::idleReadingChanged, inspection,
                     &TextInspectionOperations::showIdleHugeReadingForPlaylist);
    QObject::connect(savedAudio, &PlaylistSavedAudio::idleReaderHydrated, inspection,
                     &TextInspectionOperations::applyIdleReadingHydration);
    // The change's rewritten read goes back to the paused word through the timeline's seek.
    QObject::connect(m_pausedChange.get(), &PausedReadConfigurationChange::readRewritten, &m_timeline,
                     &QueueTimeline::seekTimeline);
}

PlaybackCore::~PlaybackCore()
{
    // Late calls of the Playlist's operations find their neighbours gone from here on; views may keep
    // the operations, and the application the change, a moment longer: they tell nothing here any more.
    m_alive.end();
    QObject::disconnect(&m_playlist->operations(), nullptr, &m_textInspection, nullptr);
    QObject::disconnect(m_pausedChange.get(), nullptr, nullptr, nullptr);
    // The state keeps the session, whose callbacks reach the control: it goes with the control.
    m_bookReading.stopSession();
    m_state.replayCache().runPlaylistAudioCacheMaintenanceNow = [] {};
    // Text inspection goes last: nothing it says reaches the parts above it as they go.
    QObject::disconnect(&m_textInspection, nullptr, nullptr, nullptr);
}

BookReadingControl::Dependencies PlaybackCore::bookReadingDependencies(const AppStateServices& services)
{
    BookReadingControl::Dependencies d;
    d.enqueuePlaybackRequest = [&readStart = *m_readStart](ReadNowPlaybackRequest request,
                                                           PlaybackEnqueueOptions options) {
        return readStart.enqueuePlaybackRequest(std::move(request), std::move(options));
    };
    d.prepareSpeechText = [&pipeline =
                               m_speechText](const QString& text,
                                             const std::optional<ReaderHelperSourceApplication>& source) {
        return pipeline.prepareReaderHelperSpeechText(text, source);
    };
    // The desktop's answer is kept in the state (an X11 session always allows it; in a Wayland session
    // the screenshot portal asks at each capture), so there is nothing more to ask here.
    d.screenCaptureAllowed = [&state = m_state] {
        return state.permissions().screenRecordingPermissionState() ==
               ScreenRecordingPermissionState::granted;
    };
    d.requestScreenCapture = [] { return false; };
    d.stopPlaybackImmediately = [&transport = m_transport] {
        transport.stopReadNow(false, true, true, true);
    };
    d.refreshPlayer = [&transport = m_transport] { transport.refreshPlayer(); };
    d.ownProcessIdentifier = QCoreApplication::applicationPid();
    d.takeServices(services);
    return d;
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
