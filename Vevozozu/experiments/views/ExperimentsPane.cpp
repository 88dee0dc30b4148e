#include "Vevozozu/experiments/views/ExperimentsPane.h"

#include "Vevozozu/player-presenter/ReadNowOverlayChromeState.h"
#include "platform/core/QmlModules.h"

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
    d.predictiveBuffering = {sources.state, sources.readStartHost, sources.startupAudioMetrics};
    if (sources.loadMessages)
        d.messages = sources.loadMessages();
    d.onClose = std::move(onClose);
    return new ExperimentsPaneModel(std::move(d), parent);
}

std::function<ReadNowOverlayPanelView(const ReadNowOverlayToolbarContext&)>
experimentsPane(ExperimentsPaneSources sources)
{
    return [sources = std::move(sources)](const ReadNowOverlayToolbarContext& context) {
        installExperimentsViews();
        auto* model = makeExperimentsPaneModel(
            sources, [session = &context.session] { session->closeSidePane(); }, context.parent);
        return ReadNowOverlayPanelView{
            QUrl(experimentsPaneViewSource),
            {{QStringLiteral("experiments"), QVariant::fromValue<QObject*>(model)}}};
    };
}

} // namespace vz
