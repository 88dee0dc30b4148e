#pragma once
// The read actions, the browser-article import and the Draft Reader actions over one state and one read
// start, as the composition root makes them; the import is installed as the state's inbox importer.

#include "Vevozozu/app-shortcuts/ShortcutActionPerforming.h"
#include "Vevozozu/read-actions/BrowserArticleImport.h"
#include "Vevozozu/read-actions/DraftReaderActions.h"
#include "Vevozozu/read-actions/ReadActions.h"

#include <memory>

namespace vz {

// The shortcuts' two read actions.
class ShortcutReadActions final : public ShortcutActionPerforming {
public:
    explicit ShortcutReadActions(std::shared_ptr<ReadActions> actions) : m_actions(std::move(actions)) {}
    Task<void> readSelection(QString sourceLabel, bool restoresMenuBarSource,
                             ReadActionOrigin origin) override
    {
        return m_actions->readSelection(std::move(sourceLabel), restoresMenuBarSource, origin);
    }
    // The shortcut has set its own interaction status.
    Task<void> startOCRCapture(bool, ReadActionOrigin origin) override
    {
        return m_actions->startOCRCapture(origin);
    }

private:
    std::shared_ptr<ReadActions> m_actions;
};

struct ReadActionServices {
    std::shared_ptr<ReadActions> actions;
    std::shared_ptr<ShortcutReadActions> shortcuts;
    std::shared_ptr<BrowserArticleImport> browserArticleImport;
    std::shared_ptr<DraftReaderActions> draftReader;
};

ReadActionServices makeReadActionServices(AppState& state, std::shared_ptr<ReadNowStarting> readStart,
                                          DraftReaderActions::FolderOpener openFolder = {});

} // namespace vz
