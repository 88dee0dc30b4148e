#pragma once
// The Experiments pane as the large view's side pane makes it, once per panel: the pane's model over the
// application's state, Draft Reader actions, flight recorder and read start, closed through the window's
// reading session, with the joke messages loaded afresh each time.

#include "Vevozozu/experiments/views/ExperimentsPaneModel.h"
#include "Vevozozu/player-chrome/ReadNowOverlayRootView.h"

namespace vz {

void installExperimentsViews();

struct ExperimentsPaneSources {
    AppState* state = nullptr;
    std::shared_ptr<DraftReaderActions> draftReader;
    AppStateFlightRecorder* flightRecorder = nullptr;
    std::shared_ptr<ReadNowStarting> readStart;
    std::shared_ptr<CoordinatorPerformanceStoring> performanceProfiles;
    std::function<std::optional<StartupAudioMetrics>()> startupAudioMetrics;
    std::shared_ptr<AdaptivePlaybackProfileStoring> learnedProfiles;
    std::function<DoNotPressMessageSequence()> loadMessages;
    std::shared_ptr<SpeechSynthesizing> speech;
};

inline const QString experimentsPaneViewSource =
    QStringLiteral("qrc:/qt/qml/Vevozozu/Experiments/qml/ExperimentsPaneView.qml");

// A pane's model with freshly loaded messages; `onClose` closes the pane.
ExperimentsPaneModel* makeExperimentsPaneModel(const ExperimentsPaneSources& sources,
                                               std::function<void()> onClose, QObject* parent);

std::function<ReadNowOverlayPanelView(const ReadNowOverlayToolbarContext&)>
experimentsPane(ExperimentsPaneSources sources);

} // namespace vz
