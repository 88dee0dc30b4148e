#pragma once
// The articles the browser extensions queued in the two inboxes, each loaded into the Draft Reader as
// unsaved imported text and read at once, oldest first. The state's coalescing drain runs the per-inbox
// import installed here; requests during a pass become one follow-up pass. Main thread only; made with
// make_shared, since its tasks hold it.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/read-actions/ReadActionTiming.h"
#include "Vevozozu/read-actions/ReadNowStarting.h"
#include "Vevozozu/read-actions/SpeechTextPipeline.h"
#include "browser-bridge/BrowserArticleInboxStore.h"

#include <QPointer>
#include <memory>

namespace vz {

class BrowserArticleImport : public std::enable_shared_from_this<BrowserArticleImport> {
public:
    BrowserArticleImport(AppState& state, std::shared_ptr<ReadNowStarting> readStart);

    // Makes the state's drain use this import.
    void install();
    // Both inboxes, through the state's single-flight drain.
    Task<void> importPendingBrowserArticles();
    Task<void> importPendingBrowserArticles(std::shared_ptr<BrowserArticleInboxStore> inbox,
                                            std::optional<BrowserArticleSource> sourceBrowserOverride);
    // Rejected when nothing readable remained.
    Task<ReadNowPlaybackAdmission>
    importBrowserArticle(BrowserArticleInboxEnvelope envelope,
                         std::optional<BrowserArticleSource> sourceBrowserOverride);

    static QString browserArticleSourceLabel(const BrowserArticlePayload& article);
    static QString browserArticleActiveTitle(const BrowserArticlePayload& article, const QString& fallback);
    // The browser as a read's source program.
    static ReadSourceContext browserSourceContext(BrowserArticleSource browser, const QString& activeTitle);

private:
    QPointer<AppState> m_state;
    std::shared_ptr<ReadNowStarting> m_readStart;
    SpeechTextPipeline m_pipeline;
    ReadActionTiming m_timing;
};

} // namespace vz
