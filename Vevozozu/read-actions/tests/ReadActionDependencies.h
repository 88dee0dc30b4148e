#pragma once
// The speech-text pipeline's and the read actions' collaborators taken from a test state's services, as
// the composition root takes them from the live state's.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/lifecycle/StartupHooks.h"
#include "Vevozozu/read-actions/DraftReaderActions.h"
#include "Vevozozu/read-actions/ReadActions.h"

namespace vz::test {

inline SpeechTextPipeline::Dependencies pipelineDependencies(
    const AppState& state,
    SpeechTextPipeline::LanguageCodeProvider languageCode = VoiceSelection::selectedVoiceLanguageCode,
    SpeechTextPipeline::TrustCheck isTrusted = {})
{
    auto d = SpeechTextPipeline::Dependencies::fromServices(state.services());
    d.languageCode = std::move(languageCode);
    d.isTrusted = std::move(isTrusted);
    return d;
}

inline ReadActions::Dependencies readActionDependencies(const AppState& state,
                                                        std::shared_ptr<ReadNowStarting> readStart,
                                                        SpeechTextPipeline& speechText)
{
    return ReadActions::Dependencies::fromServices(state.services(), std::move(readStart), speechText);
}

// The read actions' pipeline as the playback core makes it: trusting as the services' privacy access says.
inline std::unique_ptr<SpeechTextPipeline> readActionPipeline(AppState& state)
{
    return std::make_unique<SpeechTextPipeline>(
        state, SpeechTextPipeline::Dependencies::fromServices(state.services()));
}

inline StartupHooks::BrowserArticleInboxes browserArticleInboxes(const AppState& state)
{
    return {state.services().browserArticleInbox, state.services().safariBrowserArticleInbox};
}

inline DraftReaderActions::Dependencies
draftReaderDependencies(const AppState& state, std::shared_ptr<ReadNowStarting> readStart,
                        DraftReaderActions::FolderOpener openFolder = {})
{
    return {std::move(readStart), state.services().draftReaderDraftStore, std::move(openFolder)};
}

} // namespace vz::test
