#pragma once
// The articles the browser extensions queued in the two inboxes, each loaded into the Draft Reader as
// unsaved imported text and read at once, oldest first. The state's coalescing drain runs the per-inbox
// import given here; requests during a pass become one follow-up pass. Each file is read and
// cleaned up on a worker, one at a time, its speech text prepared on the stores' lane, and leaves the inbox
// only once its read entered a Playlist that is saved or the user discarded it at the chooser: a refused read
// keeps its article for the next pass, one that waits at the chooser is not imported again meanwhile, and one
// read into a Playlist that is not saved stays for a later launch. Main thread only (the workers touch only
// the inbox); made with make_shared, since its tasks hold it.

#include "Vevozozu/app-state/lifecycle/StartupHooks.h"
#include "Vevozozu/read-actions/ReadActionTiming.h"
#include "Vevozozu/read-actions/ReadNowStarting.h"
#include "Vevozozu/read-actions/SpeechTextPipeline.h"
#include "browser-bridge/BrowserArticleInboxStore.h"

#include <QPointer>
#include <QSet>
#include <memory>

namespace vz {

class AppState;

class BrowserArticleImport : public std::enable_shared_from_this<BrowserArticleImport> {
public:
    struct Dependencies {
        std::shared_ptr<ReadNowStarting> readStart;
        // Prepares each article's text; it outlives this import.
        SpeechTextPipeline& speechText;
        StartupHooks::BrowserArticleInboxes inboxes;
    };
    BrowserArticleImport(AppState& state, Dependencies dependencies);

    // The per-inbox import as the state's drain takes it; it does nothing once this import is gone.
    StartupHooks::BrowserArticleImporter importer();
    // Both inboxes, through the state's single-flight drain.
    Task<void> importPendingBrowserArticles();
    Task<void> importPendingBrowserArticles(std::shared_ptr<BrowserArticleInboxStore> inbox,
                                            std::optional<BrowserArticleSource> sourceBrowserOverride);

    static QString browserArticleSourceLabel(const BrowserArticlePayload& article);
    static QString browserArticleActiveTitle(const BrowserArticlePayload& article, const QString& fallback);
    // The browser as a read's source program.
    static ReadSourceContext browserSourceContext(BrowserArticleSource browser, const QString& activeTitle);

private:
    // One inbox file as a worker reads and cleans it up.
    struct PreparedArticle {
        std::optional<BrowserArticleInboxItem> item;
        std::optional<QString> rejection; // moved into "rejected": why
        QString label;
        QString listening;
        QString title;
    };
    enum class ImportOutcome { read, waitsForChoice, kept, setAside };
    static PreparedArticle prepareArticle(const BrowserArticleInboxStore& inbox, const QUrl& file);
    Task<ImportOutcome> importPreparedArticle(std::shared_ptr<BrowserArticleInboxStore> inbox,
                                              PreparedArticle prepared,
                                              std::optional<BrowserArticleSource> sourceBrowserOverride);
    void reportSetAside(const BrowserArticleInboxStore& inbox, qsizetype unreadable, qsizetype kept);

    QPointer<AppState> m_state;
    std::shared_ptr<ReadNowStarting> m_readStart;
    StartupHooks::BrowserArticleInboxes m_inboxes;
    SpeechTextPipeline& m_speechText;
    ReadActionTiming m_timing;
    // The inbox files whose read waits to enter the Playlist or be discarded.
    QSet<QString> m_awaitingSettlement;
    // The inbox files whose read entered a Playlist that is not saved: kept on disk, read once per run.
    QSet<QString> m_keptUntilDurable;
};

} // namespace vz
