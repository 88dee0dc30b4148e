#pragma once
// The speech-text pipeline and the read actions over the services the composition root installed in the
// state.

#include "Vevozozu/read-actions/ReadActions.h"

namespace vz {

SpeechTextPipeline::Dependencies speechTextPipelineDependencies(const AppStateServices& services);
ReadActions::Dependencies readActionDependencies(const AppStateServices& services,
                                                 std::shared_ptr<ReadNowStarting> readStart);

} // namespace vz
