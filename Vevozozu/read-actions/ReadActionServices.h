#pragma once
// The read actions, the browser-article import and the Draft Reader actions over one state and one read
// start, as the composition root makes them; the import is installed as the state's inbox importer.

#include "Vevozozu/read-actions/BrowserArticleImport.h"
#include "Vevozozu/read-actions/DraftReaderActions.h"
#include "Vevozozu/read-actions/ReadActions.h"

#include <memory>

namespace vz {

struct ReadActionServices {
    std::shared_ptr<ReadActions> actions;
    std::shared_ptr<BrowserArticleImport> browserArticleImport;
    std::shared_ptr<DraftReaderActions> draftReader;
};

ReadActionServices makeReadActionServices(AppState& state, std::shared_ptr<ReadNowStarting> readStart,
                                          DraftReaderActions::FolderOpener openFolder = {});

} // namespace vz
