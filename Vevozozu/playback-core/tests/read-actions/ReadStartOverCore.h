#pragma once
// The read actions over the real read start of a headless playback core, with the Kokoro engine ready and
// a voice selected: a read that passes its checks ends as a queue item in the state.

#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/playback-core/tests/support/HeadlessPlaybackCore.h"
#include "Vevozozu/read-actions/ReadActions.h"
#include "Vevozozu/read-actions/tests/ReadActionDependencies.h"
#include "Vevozozu/read-start/ReadStart.h"
#include "Vevozozu/read-start/ReadStartReadNowStarter.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"
#include "shared-identity/EngineIdentifiers.h"

#include <memory>

namespace vz::test {

// The state's voices need the catalogue entry "af_sarah".
struct ReadStartOverCore {
    ReadStartOverCore(AppState& state, Executor& executor)
        : core(state, executor), speechText(readActionPipeline(state)),
          actions(std::make_shared<ReadActions>(
              state,
              readActionDependencies(
                  state, std::make_shared<ReadStartReadNowStarter>(*core.core().readStart()), *speechText)))
    {
        state.engines().setReadyBackendIDs({QString(EngineIdentifier::tindrel)});
        state.services().voiceSelection->selectBackend(QString(EngineIdentifier::tindrel),
                                                       state.voices().selectedVoiceID());
        state.services().voiceSelection->selectBackend(state.voices().selectedBackendID(),
                                                       QStringLiteral("af_sarah"));
    }

    HeadlessPlaybackCore core;
    std::unique_ptr<SpeechTextPipeline> speechText;
    std::shared_ptr<ReadActions> actions;
};

} // namespace vz::test
