#pragma once
// The read actions, the browser-article import and the Draft Reader actions over one state and one read
// start, as the composition root makes them.

#include "Vevozozu/read-actions/DraftReaderActions.h"
#include "Vevozozu/read-actions/ReadActions.h"
#include "Vevozozu/read-actions/detail/BrowserArticleImport.h"

#include <memory>

namespace vz {

struct ReadActionServices {
    std::shared_ptr<ReadActions> actions;
    std::shared_ptr<BrowserArticleImport> browserArticleImport;
    std::shared_ptr<DraftReaderActions> draftReader;
};

// All three start their reads through the read actions' read start; the import prepares its texts through
// their pipeline, the application's one.
ReadActionServices makeReadActionServices(AppState& state, ReadActions::Dependencies actions,
                                          std::shared_ptr<DraftReaderDraftStoring> drafts,
                                          StartupHooks::BrowserArticleInboxes inboxes,
                                          DraftReaderActions::FolderOpener openFolder = {});

} // namespace vz
