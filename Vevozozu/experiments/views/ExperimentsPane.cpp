/*
 * Builds the Experiments pane for a panel: experimentsPane keeps the sources and returns a
 * factory, and each call of it registers the QML module, makes a model and hands it to the view as
 * "experiments". The model then lives on while the pane is hidden and is reset whenever the pane
 * comes back.
 */
#include "Vevozozu/experiments/views/ExperimentsPane.h"

#include "Vevozozu/player-presenter/ReadNowOverlayChromeState.h"
#include "platform/core/QmlModules.h"

// Declared outside the namespace because the generated function is a global one.
extern void qml_register_types_Vevozozu_Experiments();

namespace vz {

void installExperimentsViews()
{
    registerQmlModuleOnce(&qml_register_types_Vevozozu_Experiments);
}

ExperimentsPaneModel* makeExperimentsPaneModel(const ExperimentsPaneSources& sources,
                                               std::function<void()> onClose, QObject* parent)
{
    ExperimentsPaneModel::Dependencies d;
    d.state = sources.state;
    d.draftReader = sources.draftReader;
    d.flightRecorder = sources.flightRecorder;
    d.readStart = sources.readStart;
    d.predictiveBuffering = {sources.state, sources.performanceProfiles, sources.startupAudioMetrics,
                             sources.learnedProfiles};
    // Without a loader the sequence stays empty, and pressing the joke button does nothing.
    if (sources.loadMessages)
        d.messages = sources.loadMessages();
    d.onClose = std::move(onClose);
    d.speech = sources.speech;
    return new ExperimentsPaneModel(std::move(d), parent);
}

std::function<ReadNowOverlayPanelView(const ReadNowOverlayToolbarContext&)>
experimentsPane(ExperimentsPaneSources sources)
{
    return [sources = std::move(sources)](const ReadNowOverlayToolbarContext& context) {
        installExperimentsViews();
        // The close callback and the connection below keep this bare pointer, so the session must
        // still exist whenever the pane is closed.
        HugeReadingSession* session = &context.session;
        auto* model = makeExperimentsPaneModel(
            sources, [session] { session->closeSidePane(); }, context.parent);
        // One model per panel; its view state lasts while the pane shows, as a pane made afresh would.
        QObject::connect(
            session, &HugeReadingSession::changed, model,
            [model, session, loadMessages = sources.loadMessages,
             shown = session->selectedSidePane() == HugeReadingSidePane::experiments]() mutable {
                const bool nowShown = session->selectedSidePane() == HugeReadingSidePane::experiments;
                // The session's signal also comes for other changes, so only the step from hidden
                // to shown resets the model. Hidden to shown loads messages; shown to shown keeps
                // the view state.
                if (nowShown && !shown)
                    model->resetViewState(loadMessages ? loadMessages() : DoNotPressMessageSequence());
                shown = nowShown;
            });
        return ReadNowOverlayPanelView{
            QUrl(experimentsPaneViewSource),
            {{QStringLiteral("experiments"), QVariant::fromValue<QObject*>(model)}}};
    };
}

} // namespace vz
