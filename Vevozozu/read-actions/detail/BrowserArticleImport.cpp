/*
 * Brings articles waiting in a browser inbox into reading, one after another. Listing and reading
 * the files and cleaning the text happen on workers; each article then passes the speech text
 * pipeline, is loaded into the draft reader and is offered to the read start. A settlement
 * callback, which may fire during that start or long after, decides whether the inbox file is
 * deleted. Two sets of local paths, m_awaitingSettlement and m_keptUntilDurable, keep a later
 * import from reading a file again. The state can go during a wait, so m_state is tested before it
 * is used again.
 */
#include "Vevozozu/read-actions/detail/BrowserArticleImport.h"

#include "Vevozozu/app-state/groups/DraftReader.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/lifecycle/StartupHooks.h"
#include "Vevozozu/read-actions/ReadActions.h"
#include "Vevozozu/web-article/ArticleListeningCleanup.h"
#include "platform/async/Threads.h"

#include <QDir>
#include <QUrl>

namespace vz {

namespace {

// A coroutine of its own: a capturing lambda's captures would not outlive its first suspension.
Task<void> importIfAlive(std::weak_ptr<BrowserArticleImport> weak,
                         std::shared_ptr<BrowserArticleInboxStore> inbox,
                         std::optional<BrowserArticleSource> source)
{
    // The locked pointer lives in the coroutine's frame and holds the object through the whole
    // import; if the object is already gone, the task ends without touching the inbox.
    if (const auto self = weak.lock())
        co_await self->importPendingBrowserArticles(std::move(inbox), source);
}

} // namespace

BrowserArticleImport::BrowserArticleImport(AppState& state, Dependencies d)
    : m_state(&state), m_readStart(std::move(d.readStart)), m_inboxes(std::move(d.inboxes)),
      m_speechText(d.speechText), m_timing(state)
{
}

// Holds the object weakly, so a caller that stores the importer does not keep it alive.
// weak_from_this is empty unless a shared_ptr owns the object, and then each import would quietly
// do nothing.
StartupHooks::BrowserArticleImporter BrowserArticleImport::importer()
{
    return [weak = weak_from_this()](std::shared_ptr<BrowserArticleInboxStore> inbox,
                                     std::optional<BrowserArticleSource> source) {
        return importIfAlive(weak, std::move(inbox), source);
    };
}

Task<void> BrowserArticleImport::importPendingBrowserArticles()
{
    // Keeps the object alive over the drain, since importer() holds it only weakly.
    const auto self = shared_from_this();
    // Named, not a temporary of the co_await (see below).
    StartupHooks::BrowserArticleImporter import = importer();
    co_await StartupHooks::drainBrowserArticleInboxes(*m_state, m_inboxes, std::move(import));
}

Task<void>
BrowserArticleImport::importPendingBrowserArticles(std::shared_ptr<BrowserArticleInboxStore> inbox,
                                                   std::optional<BrowserArticleSource> sourceBrowserOverride)
{
    const auto self = shared_from_this();
    if (!inbox)
        co_return;
    // Listed and read on a worker, one file at a time: an inbox can hold hundreds of megabytes.
    // Each awaiter is named before it is awaited: GCC 12 destroys an aggregate temporary of a co_await twice.
    auto listing = runOnThreadPool([inbox] { return inbox->pendingFiles(); });
    const auto listed = co_await listing;
    if (!m_state)
        co_return;
    if (!listed) {
        m_state->status().setCaptureStatus(QStringLiteral("Could not import browser article text: ") +
                                           listed.error());
        co_return;
    }
    // An article whose read waits at the chooser is still in the inbox: it is not read a second time.
    QList<QUrl> files;
    for (const QUrl& file : *listed)
        if (!m_awaitingSettlement.contains(file.toLocalFile()) &&
            !m_keptUntilDurable.contains(file.toLocalFile()))
            files.append(file);
    if (files.isEmpty())
        co_return;
    // Counted after the filter: of 5 listed files with 1 awaiting its settlement and 1 kept until
    // durable, the status says 3 articles. When nothing is left, neither the status nor the timing
    // is touched.
    const qsizetype count = files.size();
    m_state->status().setInteractionStatus(QStringLiteral("Browser article bridge received ") +
                                           QString::number(count) + QStringLiteral(" article") +
                                           (count == 1 ? QString() : QStringLiteral("s")) + u'.');
    m_timing.beginReadActionTiming();
    bool waitsForChoice = false;
    qsizetype unreadable = 0;
    qsizetype kept = 0;
    for (const QUrl& file : files) {
        auto reading = runOnThreadPool([inbox, file] { return prepareArticle(*inbox, file); });
        auto prepared = co_await reading;
        if (!m_state)
            co_return;
        if (prepared.rejection) {
            ++unreadable;
            continue;
        }
        if (!prepared.item)
            continue; // taken by another reader since the listing
        const auto outcome =
            co_await importPreparedArticle(inbox, std::move(prepared), sourceBrowserOverride);
        if (!m_state)
            co_return;
        // One waiting article is enough to leave the batch's timing pending, since its read may
        // still start from the chooser; otherwise the timing is cancelled below. Only kept is
        // counted here: read and setAside add nothing to the final report.
        waitsForChoice = waitsForChoice || outcome == ImportOutcome::waitsForChoice;
        kept += outcome == ImportOutcome::kept ? 1 : 0;
    }
    if (!waitsForChoice)
        m_timing.cancelPendingReadActionTiming();
    reportSetAside(*inbox, unreadable, kept);
}

// Static, and run on a worker: it must not reach for the state or the sets. It returns an item, a
// rejection or neither.
BrowserArticleImport::PreparedArticle
BrowserArticleImport::prepareArticle(const BrowserArticleInboxStore& inbox, const QUrl& file)
{
    PreparedArticle prepared;
    auto read = inbox.readItem(file);
    prepared.rejection = std::move(read.rejection);
    if (!read.item)
        return prepared;
    const BrowserArticlePayload& article = read.item->envelope.article;
    prepared.label = browserArticleSourceLabel(article);
    prepared.listening = ArticleListeningCleanup::listeningText(article.title, prepared.label,
                                                                article.contentHTML, article.textContent);
    prepared.title = ArticleListeningCleanup::displayTitle(article.title, prepared.label);
    // Moved last: article refers into read.item, and the label, listening text and title above are
    // read through it.
    prepared.item = std::move(read.item);
    return prepared;
}

Task<BrowserArticleImport::ImportOutcome>
BrowserArticleImport::importPreparedArticle(std::shared_ptr<BrowserArticleInboxStore> inbox,
                                            PreparedArticle prepared,
                                            std::optional<BrowserArticleSource> sourceBrowserOverride)
{
    const auto self = shared_from_this();
    const BrowserArticleInboxItem& item = *prepared.item;
    StatusTexts& status = m_state->status();
    if (prepared.listening.isEmpty()) {
        status.setCaptureStatus(QStringLiteral("Browser article from ") + prepared.label +
                                QStringLiteral(" was empty after listening cleanup."));
        // Nothing in it can ever be read: set aside, not deleted, and not tried again.
        (void)inbox->rejectItem(item, QStringLiteral("Nothing readable remained after listening cleanup."));
        co_return ImportOutcome::setAside;
    }
    // On the stores' lane: an article of millions of characters held the loop for a long turn.
    auto preparing = m_speechText.prepareNormalizedSpeechTextOffTheLoop(
        prepared.listening, QStringLiteral("browser article text"));
    const QString speechText = co_await std::move(preparing);
    if (!m_state)
        co_return ImportOutcome::kept;
    // The file goes only once the read is safe in the Playlist or the user discarded it; until then it
    // is the article's only copy.
    const QString key = item.fileURL.toLocalFile();
    // Shared with the callback, because the callback can run after this coroutine has returned
    // waitsForChoice and its locals are gone.
    const auto settled = std::make_shared<bool>(false);
    const std::weak_ptr<BrowserArticleImport> weak = weak_from_this();
    // The import is held weakly but the inbox strongly, so a chooser answered after the import is
    // gone can still have the file deleted. A vanished state counts as a Playlist that is not
    // durable, and the file stays. The callback captures the file's URL and not the article, so
    // deleteItem gets an item with an empty envelope.
    const ReadSettlement settlement(
        [weak, inbox, file = item.fileURL, settled, state = m_state](ReadSettlement::Outcome outcome) {
            *settled = true;
            const auto import = weak.lock();
            if (import)
                import->m_awaitingSettlement.remove(file.toLocalFile());
            // A Playlist that goes at Quit is no safe place: the article stays for a launch whose Playlist
            // opens, and is not read again in this one.
            if (outcome == ReadSettlement::Outcome::enteredPlaylist &&
                (!state || !state->playlist().isPlaylistDurable())) {
                if (import)
                    import->m_keptUntilDurable.insert(file.toLocalFile());
                return;
            }
            (void)inbox->deleteItem(BrowserArticleInboxItem{file, {}});
        });
    // Must come before the read starts: the settlement can fire during the start, and an insert
    // after its remove would keep the file out of later imports.
    m_awaitingSettlement.insert(key);

    ReadActions::handOffToDraftReader(m_state->draftReader(), speechText, prepared.title);
    m_state->draftReader().setDraftReaderStatus(QStringLiteral("Loaded ") + prepared.title +
                                                QStringLiteral(" from ") + prepared.label +
                                                QStringLiteral(" as an unsaved browser article read."));
    status.setCaptureStatus(QStringLiteral("Imported browser article from ") + prepared.label +
                            QStringLiteral(": ") + prepared.title);
    // The caller's browser wins, then the one named in the envelope, then zen: with no override
    // and an envelope saying firefox, the context is Firefox's.
    const BrowserArticleSource browser =
        sourceBrowserOverride.value_or(item.envelope.sourceBrowser.value_or(BrowserArticleSource::zen));
    // Named, not temporaries of the co_await (see above).
    ReadAdmissionGate gate{[] { return true; }, [] {}, settlement};
    const ReadSourceContext context =
        browserSourceContext(browser, browserArticleActiveTitle(item.envelope.article, prepared.title));
    const auto admission = co_await m_readStart->startPreparedReadNow(
        speechText, ContentSource::browserArticle, prepared.listening, context, prepared.title,
        ReadActionOrigin::currentWindow, std::move(gate));
    // The choice is still open: the path stays in m_awaitingSettlement until the callback removes
    // it. A decision that fell during the wait has already set *settled, and then the code below
    // answers instead.
    if (admission == ReadNowPlaybackAdmission::pendingUserDecision && !*settled)
        co_return ImportOutcome::waitsForChoice;
    m_awaitingSettlement.remove(key);
    // An admitted read settles here, and the callback decides about the file. Any other unsettled
    // answer becomes kept: unmarked above, the file can be listed again at the next import.
    // ImportOutcome::read means settled either way, so it also covers an article that was
    // discarded or whose file stays for lack of a durable Playlist.
    if (admission == ReadNowPlaybackAdmission::admitted)
        settlement.settle(ReadSettlement::Outcome::enteredPlaylist);
    co_return *settled ? ImportOutcome::read : ImportOutcome::kept;
}

// Builds one status from up to two sentences, and leaves the status alone when both counts are 0.
// With unreadable 1 and kept 2 it says that 1 inbox file was moved and that 2 articles stay in the
// inbox.
void BrowserArticleImport::reportSetAside(const BrowserArticleInboxStore& inbox, qsizetype unreadable,
                                          qsizetype kept)
{
    QStringList sentences;
    if (unreadable > 0) {
        const QString rejectedFolder =
            QDir(inbox.inboxDirectoryPath()).filePath(QString(BrowserArticleInboxStore::rejectedFolderName));
        sentences << (unreadable == 1
                          ? QStringLiteral("1 inbox file could not be read and was moved to ")
                          : QString::number(unreadable) +
                                QStringLiteral(" inbox files could not be read and were moved to ")) +
                         rejectedFolder + u'.';
    }
    if (kept > 0)
        sentences << (kept == 1
                          ? QStringLiteral("1 article was not started and stays in the inbox; it is tried "
                                           "again at the next import.")
                          : QString::number(kept) +
                                QStringLiteral(" articles were not started and stay in the inbox; they are "
                                               "tried again at the next import."));
    if (!sentences.isEmpty())
        m_state->status().setCaptureStatus(QStringLiteral("Could not import browser article text: ") +
                                           sentences.join(u' '));
}

// A siteName of blanks counts as none. StrictMode makes a malformed URL invalid instead of
// repairing it, and a relative one can be valid but has no host; both end at the last label.
QString BrowserArticleImport::browserArticleSourceLabel(const BrowserArticlePayload& article)
{
    const QString siteName = article.siteName.value_or(QString()).trimmed();
    if (!siteName.isEmpty())
        return siteName;
    const QUrl url(article.url, QUrl::StrictMode);
    if (url.isValid() && !url.host().isEmpty())
        return url.host();
    return QStringLiteral("Zen");
}

QString BrowserArticleImport::browserArticleActiveTitle(const BrowserArticlePayload& article,
                                                        const QString& fallback)
{
    const QString tabTitle = article.tabTitle.value_or(QString()).trimmed();
    return tabTitle.isEmpty() ? fallback : tabTitle;
}

ReadSourceContext BrowserArticleImport::browserSourceContext(BrowserArticleSource browser,
                                                             const QString& activeTitle)
{
    // There is no default case, so a compiler that warns about incomplete switches can point out a
    // new enumerator. Both zen and a value outside the list reach the return at the end.
    switch (browser) {
    case BrowserArticleSource::chrome:
        return {QStringLiteral("com.google.Chrome"), QStringLiteral("Google Chrome"), activeTitle};
    case BrowserArticleSource::firefox:
        return {QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox"), activeTitle};
    case BrowserArticleSource::safari:
        return {QStringLiteral("com.apple.Safari"), QStringLiteral("Safari"), activeTitle};
    case BrowserArticleSource::zen:
        break;
    }
    return {QStringLiteral("app.zen-browser.zen"), QStringLiteral("Zen"), activeTitle};
}

} // namespace vz
