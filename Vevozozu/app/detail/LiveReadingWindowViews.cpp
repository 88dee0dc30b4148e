#include "Vevozozu/app/detail/LiveReadingWindowViews.h"

#include "Vevozozu/app/detail/LiveExperimentsPane.h"
#include "Vevozozu/diagnostics/AppStatePlaybackStatisticsViewHost.h"
#include "Vevozozu/onboarding/views/HugeReadingGettingStartedModel.h"
#include "Vevozozu/onboarding/views/OnboardingWindowController.h"
#include "Vevozozu/playback-core/PlaybackCore.h"
#include "Vevozozu/player-presenter/ReadNowOverlayChromeState.h"
#include "Vevozozu/player-views/ReadNowBarTheme.h"
#include "Vevozozu/playlist-app/views/PlaylistSidePane.h"
#include "Vevozozu/playlist-app/views/PlaylistWindowController.h"
#include "Vevozozu/reading-workspace/HugeReadingReaderPane.h"
#include "Vevozozu/statistics/window/PlaybackStatisticsViewModel.h"
#include "Vevozozu/voice-picker/ReadVoiceToolbarPane.h"

namespace vz {

ReadNowOverlayRootViewOptions liveReadingWindowViews(LiveAppState& live, PreferenceStore& standard,
                                                     const QString& resourceFolder,
                                                     std::function<void()> showReadNowBarSettingsWindow)
{
    ReadNowOverlayRootViewOptions panes;
    // The large view's Playlist pane is the Playlist view in its pane form.
    panes.playlistPane = [&operations =
                              live.playlist->operations()](const ReadNowOverlayToolbarContext& context) {
        installPlaylistViews(context.engine);
        auto* model = makePlaylistSidePaneModel(operations, context.session, context.parent);
        return ReadNowOverlayPanelView{
            QUrl(QStringLiteral("qrc:/qt/qml/Vevozozu/PlaylistApp/qml/PlaylistWindowView.qml")),
            {{QStringLiteral("playlist"), QVariant::fromValue<QObject*>(model)}}};
    };
    // The Playback Statistics pane reads what the transport's statistics sampled; its close button
    // closes the side pane.
    panes.statisticsPane =
        [&statistics = live.playback->playbackStatistics()](const ReadNowOverlayToolbarContext& context) {
            auto* host = new AppStatePlaybackStatisticsViewHost(
                statistics, [](ReadNowBarTheme theme) { return readNowBarTheme::appearance(theme); },
                context.parent);
            auto* model = new PlaybackStatisticsViewModel(
                *host, [&session = context.session] { session.closeSidePane(); }, context.parent);
            return ReadNowOverlayPanelView{
                QUrl(QStringLiteral("qrc:/statistics/PlaybackStatisticsView.qml")),
                {{QStringLiteral("statistics"), QVariant::fromValue<QObject*>(model)}}};
        };
    // The side pane keeps the width the user dragged it to.
    panes.sidePaneWidths = &standard;
    // With nothing to read, the large view tells how reads start.
    panes.gettingStarted = [&state = *live.state, showSettings = std::move(showReadNowBarSettingsWindow)](
                               QQmlEngine& engine, QObject* parent) {
        installOnboardingViews(engine, &state.look());
        auto* model = new HugeReadingGettingStartedModel({state.shortcuts(), state.look(), state.status()},
                                                         showSettings, parent);
        return ReadNowOverlayPanelView{
            QUrl(QStringLiteral("qrc:/qt/qml/Vevozozu/Onboarding/qml/HugeReadingGettingStartedView.qml")),
            {{QStringLiteral("gettingStarted"), QVariant::fromValue<QObject*>(model)}}};
    };
    // The developer tools of the Experiments side pane.
    panes.experimentsPane = experimentsPane(liveExperimentsPaneSources(live, resourceFolder));
    // The large view's title row holds the engine and voice toolbar.
    panes.voiceToolbar =
        readVoiceToolbarPane(*live.state, live.state->services().unifiedVoicePickerPresenter,
                             live.state->services().ttsService, liveWarmIdleWorker(live), live.voicePreviews);
    // The shown read's text, following playback, in the large view's content.
    panes.reader = hugeReadingReaderPane(*live.state, live.playback->textInspection(),
                                         live.playback->timeline(), &live.playlist->operations());
    return panes;
}

} // namespace vz
