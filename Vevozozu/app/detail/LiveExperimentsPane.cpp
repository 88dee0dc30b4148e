#include "Vevozozu/app/detail/LiveExperimentsPane.h"

#include "Vevozozu/app/CompositionRoot.h"
#include "Vevozozu/playback-core/PlaybackCore.h"
#include "Vevozozu/read-actions/ReadActionServices.h"
#include "Vevozozu/read-start/ReadStart.h"
#include "Vevozozu/read-start/ReadStartReadNowStarter.h"
#include "Vevozozu/shell/ApplicationResourceBundle.h"
#include "Vevozozu/speech-service/TTSService.h"

namespace vz {

ExperimentsPaneSources liveExperimentsPaneSources(LiveAppState& live, QString resourceFolder)
{
    ExperimentsPaneSources sources;
    sources.state = live.state.get();
    sources.draftReader = live.readActions->draftReader;
    sources.flightRecorder = &live.playback->flightRecorder();
    sources.readStart = std::make_shared<ReadStartReadNowStarter>(*live.readStart);
    sources.performanceProfiles = live.state->services().performanceStore;
    sources.learnedProfiles = live.state->services().predictiveProfileStore;
    sources.speech = live.state->services().ttsService;
    sources.startupAudioMetrics =
        [speech = std::weak_ptr(live.speechService)]() -> std::optional<StartupAudioMetrics> {
        if (const auto strong = speech.lock())
            return strong->startupAudioMetrics();
        return std::nullopt;
    };
    // Read again each time a pane is made, so an edited file shows in the next pane.
    sources.loadMessages = [folder = std::move(resourceFolder)] {
        return DoNotPressMessageSequence::load(ApplicationResourceBundle(folder));
    };
    return sources;
}

} // namespace vz
