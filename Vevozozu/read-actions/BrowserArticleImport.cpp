/*
 * Turns articles left in a browser inbox into reads. install() puts the import behind the state's
 * capture hook; a pass then loads the pending files and takes them one after another, cleaning
 * each article into listening text, handing that to the draft reader and awaiting the start of its
 * read before its file is deleted. An article with no text left is rejected before it gets that
 * far. The member coroutines hold a shared pointer to the import, so it must be owned by one.
 */
#include "Vevozozu/read-actions/BrowserArticleImport.h"

#include "Vevozozu/app-state/lifecycle/StartupHooks.h"
#include "Vevozozu/read-actions/ReadActions.h"
#include "Vevozozu/web-article/ArticleListeningCleanup.h"

#include <QDir>
#include <QUrl>

namespace vz {

namespace {

// A coroutine of its own: a capturing lambda's captures would not outlive its first suspension.
Task<void> importIfAlive(std::weak_ptr<BrowserArticleImport> weak,
                         std::shared_ptr<BrowserArticleInboxStore> inbox,
                         std::optional<BrowserArticleSource> source)
{
    // The lock is held through the await, so the import cannot be destroyed midway; when it is
    // already gone, the task ends with the inbox untouched.
    if (const auto self = weak.lock())
        co_await self->importPendingBrowserArticles(std::move(inbox), source);
}

} // namespace

BrowserArticleImport::BrowserArticleImport(AppState& state, std::shared_ptr<ReadNowStarting> readStart)
    : m_state(&state), m_readStart(std::move(readStart)), m_pipeline(state), m_timing(state)
{
}

void BrowserArticleImport::install()
{
    // Call this once a shared_ptr owns the import: before that weak_from_this() is empty and the
    // hook would do nothing. The pointer is weak so that the hook does not keep the import alive.
    const std::weak_ptr<BrowserArticleImport> weak = weak_from_this();
    m_state->capture().importPendingBrowserArticles = [weak](std::shared_ptr<BrowserArticleInboxStore> inbox,
                                                             std::optional<BrowserArticleSource> source) {
        return importIfAlive(weak, std::move(inbox), source);
    };
}

Task<void> BrowserArticleImport::importPendingBrowserArticles()
{
    const auto self = shared_from_this();
    co_await StartupHooks::drainBrowserArticleInboxes(*m_state);
}

Task<void>
BrowserArticleImport::importPendingBrowserArticles(std::shared_ptr<BrowserArticleInboxStore> inbox,
                                                   std::optional<BrowserArticleSource> sourceBrowserOverride)
{
    const auto self = shared_from_this();
    if (!inbox)
        co_return;
    const QString rejectedFolder =
        QDir(inbox->inboxDirectoryPath()).filePath(QString(BrowserArticleInboxStore::rejectedFolderName));
    const auto setAside = [&] { return QDir(rejectedFolder).entryList(QDir::Files | QDir::Hidden).size(); };
    // Counted before loading, since loading itself moves files there: 2 before and 3 after means 1
    // unreadable file. A folder that does not exist counts as 0.
    const qsizetype setAsideBefore = setAside();
    auto items = inbox->loadPendingItems();
    if (!items) {
        m_state->status().setCaptureStatus(QStringLiteral("Could not import browser article text: ") +
                                           items.error());
        co_return;
    }
    // The store moves a file it cannot read out of the way, so the articles behind it still arrive; the
    // user still hears of it once.
    const qsizetype unreadable = setAside() - setAsideBefore;
    const auto reportUnreadable = [&] {
        if (unreadable <= 0 || !m_state)
            return;
        m_state->status().setCaptureStatus(
            QStringLiteral("Could not import browser article text: ") +
            (unreadable == 1 ? QStringLiteral("1 inbox file could not be read and was moved to ")
                             : QString::number(unreadable) +
                                   QStringLiteral(" inbox files could not be read and were moved to ")) +
            rejectedFolder + u'.');
    };
    if (items->isEmpty()) {
        reportUnreadable();
        co_return;
    }
    const qsizetype count = items->size();
    m_state->status().setInteractionStatus(QStringLiteral("Browser article bridge received ") +
                                           QString::number(count) + QStringLiteral(" article") +
                                           (count == 1 ? QString() : QStringLiteral("s")) + u'.');
    // Begun once for the whole batch, and only when there is an article; the returns above leave
    // the timing alone.
    m_timing.beginReadActionTiming();
    bool waitsForChoice = false;
    for (const BrowserArticleInboxItem& item : *items) {
        const auto admission = co_await importBrowserArticle(item.envelope, sourceBrowserOverride);
        // With the state gone, the pass stops before the delete, so this article's file stays in
        // the inbox.
        if (!m_state)
            co_return;
        // One article waiting for the user's decision is enough to keep the pending timing,
        // whatever the later ones return. The delete follows for every admission, a rejected one
        // included.
        waitsForChoice = waitsForChoice || admission == ReadNowPlaybackAdmission::pendingUserDecision;
        // A file that stays is imported again by the next pass.
        (void)inbox->deleteItem(item);
    }
    if (!waitsForChoice)
        m_timing.cancelPendingReadActionTiming();
    // Comes last because each article sets the capture status too, which would replace this
    // message.
    reportUnreadable();
}

QString BrowserArticleImport::browserArticleSourceLabel(const BrowserArticlePayload& article)
{
    const QString siteName = article.siteName.value_or(QString()).trimmed();
    if (!siteName.isEmpty())
        return siteName;
    // Strict parsing refuses a malformed address instead of repairing it; a refused one, or one
    // without a host, gets the fixed label below.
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
    // There is no default: `zen` leaves the switch and shares the last return with any value
    // outside the cases.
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

Task<ReadNowPlaybackAdmission>
BrowserArticleImport::importBrowserArticle(BrowserArticleInboxEnvelope envelope,
                                           std::optional<BrowserArticleSource> sourceBrowserOverride)
{
    const auto self = shared_from_this();
    // Refers into the envelope, which is this coroutine's own parameter and so lasts through the
    // suspension.
    const BrowserArticlePayload& article = envelope.article;
    const QString label = browserArticleSourceLabel(article);
    const QString listening = ArticleListeningCleanup::listeningText(
        article.title, label, article.contentHTML, article.textContent);
    StatusTexts& status = m_state->status();
    // The draft reader has not been touched yet, so an empty article leaves its content as it was.
    if (listening.isEmpty()) {
        status.setCaptureStatus(QStringLiteral("Browser article from ") + label +
                                QStringLiteral(" was empty after listening cleanup."));
        co_return ReadNowPlaybackAdmission::rejected;
    }
    const QString title = ArticleListeningCleanup::displayTitle(article.title, label);
    const QString prepared =
        m_pipeline.prepareNormalizedSpeechText(listening, QStringLiteral("browser article text"));
    // Done before the start, so the draft holds the text even if the read is then rejected or
    // waits for a decision.
    ReadActions::handOffToDraftReader(m_state->draftReader(), prepared, title);
    m_state->draftReader().setDraftReaderStatus(QStringLiteral("Loaded ") + title + QStringLiteral(" from ") +
                                                label +
                                                QStringLiteral(" as an unsaved browser article read."));
    status.setCaptureStatus(QStringLiteral("Imported browser article from ") + label + QStringLiteral(": ") +
                            title);
    // The caller's override wins over the envelope: `firefox` against an envelope saying `chrome`
    // gives `firefox`, and with neither set it is `zen`.
    const BrowserArticleSource browser =
        sourceBrowserOverride.value_or(envelope.sourceBrowser.value_or(BrowserArticleSource::zen));
    // The start gets both the prepared text and the listening text it was made from. `title` also
    // stands in as the active title when the tab has none.
    co_return co_await m_readStart->startReadNow(
        prepared, ContentSource::browserArticle, listening,
        browserSourceContext(browser, browserArticleActiveTitle(article, title)), title,
        ReadActionOrigin::currentWindow, std::nullopt);
}

} // namespace vz
