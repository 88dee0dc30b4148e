#include "Vevozozu/playback-core/PlaybackCore.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Permissions.h"
#include "Vevozozu/app-state/groups/ReplayCache.h"
#include "Vevozozu/playback-core/LivePlaylistAppHost.h"
#include "Vevozozu/playback-core/LiveQueueLookaheadHost.h"
#include "Vevozozu/playback-core/LiveReadStartHost.h"
#include "Vevozozu/playback-core/LiveSentenceStepping.h"
#include "Vevozozu/playback-core/LiveTextInspection.h"
#include "Vevozozu/playback-core/LiveTransportNeighbors.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/playlist-app/views/PlaylistWindowController.h"
#include "Vevozozu/queue-timeline/lookahead/QueueLookahead.h"
#include "Vevozozu/read-actions/SpeechTextPipeline.h"
#include "Vevozozu/read-start/ReadStart.h"
#include "Vevozozu/read-start/SupportCaptureWriter.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"
#include "Vevozozu/voices/paused-change/TimelinePausedReadConfigurationHost.h"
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
                           QQmlEngine* views)
    : m_state(state), m_readActionTiming(state),
      m_speechText(state, SpeechTextPipeline::Dependencies::fromServices(services)),
      m_statistics(state, {services.ttsService, services.playbackStatisticsRecorder,
                           services.playbackStatisticsStore,
                           [&state](const QString& voiceID, const QString& backendID) {
                               return VoiceSelection::voiceDisplayName(state, voiceID, backendID);
                           }}),
      m_bookReading(state, bookReadingDependencies(services)),
      m_flightRecorder(
          state, services.developerPlaybackFlightRecorder,
          {.canPlayIdleHugeReadingRequest = [this] { return m_transport.canPlayIdleHugeReadingRequest(); },
           .chooseSaveLocation =
               [panel = services.saveFilePanel](QString proposedName) {
                   return chooseSaveLocation(panel, std::move(proposedName));
               },
           .replayCache = services.playlistAudioCacheStore}),
      m_playlistHost(std::make_shared<LivePlaylistAppHost>(LivePlaylistAppHost::Dependencies{
          state, m_timeline, m_transport, m_lookaheadForwarder, m_readActionTiming, m_textInspection,
          m_bookReading, m_missing, m_alive.weak()})),
      m_playlist(std::make_shared<PlaylistApp>(
          PlaylistOperations::Dependencies::fromServices(services, state, m_playlistHost), views)),
      m_neighbors(std::make_shared<LiveTransportNeighbors>(LiveTransportNeighbors::Dependencies::fromServices(
          services, state, m_timeline, m_timelineHost, m_lookaheadForwarder, m_playlist->operations(),
          m_readActionTiming, m_statistics, m_missing))),
      m_transport(ReadNowTransport::Dependencies::fromServices(services, state, m_neighbors,
                                                               std::make_shared<MiniStripFontMeasurer>())),
      m_timelineHost({state, m_timeline, m_playlist->operations(), m_transport, m_readActionTiming,
                      m_statistics, m_flightRecorder, m_textInspection, m_bookReading, m_missing}),
      m_timeline(QueueTimeline::Dependencies::fromServices(services, state, m_timelineHost, m_timelineHost,
                                                           m_lookaheadForwarder, supportCapture)),
      m_lookahead(
          makeQueueLookahead(services, state, speechService,
                             std::make_shared<LiveQueueLookaheadHost>(LiveQueueLookaheadHost::Dependencies{
                                 state, m_timeline, m_playlist->operations()}))),
      m_sentenceSteps(std::make_unique<LiveSentenceStepping>(
          LiveSentenceStepHost::Dependencies{state, m_timeline, m_timelineHost, m_transport, *m_neighbors})),
      m_pausedChangeHost(std::make_shared<TimelinePausedReadConfigurationHost>(
          TimelinePausedReadConfigurationHost::Dependencies::fromServices(
              services, state, m_timeline, *m_lookahead, m_timelineHost, m_readActionTiming, speechService))),
      m_readStartHost(std::make_shared<LiveReadStartHost>(LiveReadStartHost::Dependencies{
          state, m_timeline, m_lookaheadForwarder, m_playlist->operations(), m_transport, m_readActionTiming,
          std::move(speechService), m_textInspection, services.performanceStore, m_flightRecorder,
          m_speechText})),
      m_readStart([&] {
          auto d = ReadStart::Dependencies::fromServices(services, state, m_readStartHost,
                                                         std::move(supportCapture));
          d.supportCaptureSwitch = std::move(supportCaptureSwitch);
          return std::make_shared<ReadStart>(std::move(d));
      }()),
      m_textInspectionHost(std::make_shared<LiveTextInspectionHost>(LiveTextInspectionHost::Dependencies{
          state, m_playlist->operations(), m_timeline, m_transport, *m_neighbors, *m_readStart,
          services.playlistAudioCacheStore})),
      m_textInspection(state, m_textInspectionHost)
{
    m_lookaheadForwarder.target = m_lookahead.get();
    // A policy change trims with the coordinator's one maintenance.
    state.replayCache().runPlaylistAudioCacheMaintenanceNow = [&state,
                                                               &operations = m_playlist->operations()] {
        operations.cache().runPlaylistAudioCacheMaintenanceNow(state.executor().wallClock());
    };
    m_pausedUnloadRefresh =
        QObject::connect(&state.runtimeUnload(), &InteractiveRuntimeUnloadState::pausedReadRuntimeUnloaded,
                         [this] { m_transport.refreshPlayer(); });
}

PlaybackCore::~PlaybackCore()
{
    // Late calls of the Playlist's operations find their neighbours gone from here on.
    m_alive.end();
    QObject::disconnect(m_pausedUnloadRefresh);
    // The state keeps the session, whose callbacks reach the control: it goes with the control.
    m_bookReading.stopSession();
    m_lookaheadForwarder.target = nullptr;
    m_state.replayCache().runPlaylistAudioCacheMaintenanceNow = [] {};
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
