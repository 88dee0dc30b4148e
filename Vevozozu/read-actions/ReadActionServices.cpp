/*
 * Wires the three services to the same state and read start, then fills the draft list before
 * handing them out, so the state must exist first and outlive this call.
 */
#include "Vevozozu/read-actions/ReadActionServices.h"

namespace vz {

ReadActionServices makeReadActionServices(AppState& state, ReadActions::Dependencies actions,
                                          std::shared_ptr<DraftReaderDraftStoring> drafts,
                                          StartupHooks::BrowserArticleInboxes inboxes,
                                          DraftReaderActions::FolderOpener openFolder)
{
    // Copied here because actions is moved into ReadActions further down, while the Draft Reader
    // actions still need the read start after that.
    const std::shared_ptr<ReadNowStarting> readStart = actions.readStart;
    // Must be built before that move too, since it reads actions.speechText.
    auto import = std::make_shared<BrowserArticleImport>(
        state, BrowserArticleImport::Dependencies{readStart, actions.speechText, std::move(inboxes)});
    ReadActionServices services{
        std::make_shared<ReadActions>(state, std::move(actions)), std::move(import),
        std::make_shared<DraftReaderActions>(
            state, DraftReaderActions::Dependencies{readStart, std::move(drafts), std::move(openFolder)})};
    // The list is read once when the state is built.
    services.draftReader->refreshDraftReaderDrafts(std::nullopt);
    return services;
}

} // namespace vz
