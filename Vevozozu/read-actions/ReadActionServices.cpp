#include "Vevozozu/read-actions/ReadActionServices.h"

namespace vz {

ReadActionServices makeReadActionServices(AppState& state, std::shared_ptr<ReadNowStarting> readStart,
                                          DraftReaderActions::FolderOpener openFolder)
{
    auto actions = std::make_shared<ReadActions>(state, readStart);
    ReadActionServices services{
        actions, std::make_shared<BrowserArticleImport>(state, readStart),
        std::make_shared<DraftReaderActions>(state, readStart, std::move(openFolder))};
    services.browserArticleImport->install();
    // The list is read once when the state is built.
    services.draftReader->refreshDraftReaderDrafts(std::nullopt);
    return services;
}

} // namespace vz
