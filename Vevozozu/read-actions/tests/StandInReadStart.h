#pragma once
// The read actions over the real read start, with the Kokoro engine ready and a voice selected and read
// start's neighbours stood in for: a read that passes its checks ends as a queue item in the state.

#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/read-actions/ReadActions.h"
#include "Vevozozu/read-actions/tests/ReadActionDependencies.h"
#include "Vevozozu/read-start/ReadStart.h"
#include "Vevozozu/read-start/tests/support/StandInReadStartHost.h"
#include "shared-identity/EngineIdentifiers.h"

#include <memory>

namespace vz::test {

// The state's voices need the catalogue entry "af_sarah".
struct StandInReadStart {
    explicit StandInReadStart(AppState& state)
        : host(std::make_shared<StandInReadStartHost>(state)),
          readStart(readStartDependencies(state, host, std::make_shared<InMemorySupportCaptureRegistry>())),
          speechText(readActionPipeline(state)),
          actions(std::make_shared<ReadActions>(
              state, readActionDependencies(state, std::make_shared<ReadStartReadNowStarter>(readStart),
                                            *speechText)))
    {
        host->follow(readStart);
        state.engines().setReadyBackendIDs({QString(EngineIdentifier::tindrel)});
        state.voices().setSelectedBackendID(QString(EngineIdentifier::tindrel));
        state.voices().setSelectedVoiceID(QStringLiteral("af_sarah"));
    }

    std::shared_ptr<StandInReadStartHost> host;
    ReadStart readStart;
    std::unique_ptr<SpeechTextPipeline> speechText;
    std::shared_ptr<ReadActions> actions;
};

} // namespace vz::test
