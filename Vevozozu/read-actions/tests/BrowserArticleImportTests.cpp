// The browser-article import over real inbox folders: order, statuses, the browser a read is attributed
// to, empty and poisoned items, an inbox that cannot be listed, the follow-up pass for an article that
// arrives while a pass runs, and when an article's file may leave the inbox.

#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/Capture.h"
#include "Vevozozu/app-state/groups/DraftReader.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/read-actions/detail/BrowserArticleImport.h"
#include "Vevozozu/read-actions/tests/ReadActionsFakes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vz;
using namespace vz::test;

namespace {

// Runs the import against two real inbox folders in a temporary directory, with a read start that
// records what it is handed and gives the answer a test chose. A test writes files with put, runs
// a pass with drain, then looks at the recorded reads, the status texts and the files left.
class BrowserArticleImportTest : public ReadActionsTest {
protected:
    // Hands over the same stores the tests write to, so the state's drain and put work on the same
    // folders.
    void configure(AppStateEnvironment& env) override
    {
        env.services.browserArticleInbox = appInbox;
        env.services.safariBrowserArticleInbox = safariInbox;
    }
    BrowserArticleImport& import()
    {
        // Made at the first call and kept for the whole test: the files it remembers as waiting in
        // one drain must still be known in the next.
        if (!m_import) {
            m_import = std::make_shared<BrowserArticleImport>(
                state(),
                BrowserArticleImport::Dependencies{readStart, speechText(), browserArticleInboxes(state())});
        }
        return *m_import;
    }
    void drain()
    {
        // The inbox is listed and read on workers, which post back.
        auto handle = spawn(executor, import().importPendingBrowserArticles());
        // A failed ASSERT here leaves only drain, not the test that called it, so the test goes on
        // to its own checks.
        ASSERT_TRUE(executor.runUntil([&] { return handle.isDone(); }));
        // Lets work that was posted behind the finished pass run before the test looks at the
        // results.
        executor.runUntilIdle();
    }
    // Files written `ageSeconds` ago, so the import order is known.
    QString put(const BrowserArticleInboxStore& inbox, BrowserArticlePayload payload, int ageSeconds,
                std::optional<BrowserArticleSource> browser = std::nullopt)
    {
        BrowserArticleInboxEnvelope envelope;
        envelope.sourceBrowser = browser;
        envelope.article = std::move(payload);
        const auto written = inbox.write(envelope);
        EXPECT_TRUE(written.ok());
        const QString path = written->toLocalFile();
        QFile file(path);
        // ReadWrite keeps the written content, where WriteOnly alone would truncate it, and
        // setting a file time needs an open file.
        file.open(QIODevice::ReadWrite);
        // Files written in quick succession could carry nearly equal times. Dating them back sets
        // them apart: an age of 100 is older than an age of 10, whichever was written first.
        file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds),
                         QFileDevice::FileModificationTime);
        return path;
    }
    static BrowserArticlePayload payload(QString title, QString text,
                                         std::optional<QString> site = QStringLiteral("News"))
    {
        // The same text goes in as HTML and as plain text, so a test gets it whichever of the two
        // the import uses.
        return {QStringLiteral("https://news.example/story"),
                std::move(title),
                std::move(site),
                QStringLiteral("<p>") + text + QStringLiteral("</p>"),
                text,
                std::nullopt};
    }
    QStringList pending(const BrowserArticleInboxStore& inbox) const
    {
        // Looks at the top folder only, so a file moved into the "rejected" subfolder no longer
        // counts as pending.
        return QDir(inbox.inboxDirectoryPath()).entryList({QStringLiteral("*.json")}, QDir::Files);
    }

    // Declared before the stores because their initialisers take their paths from it.
    QTemporaryDir folder;
    std::shared_ptr<BrowserArticleInboxStore> appInbox = std::make_shared<BrowserArticleInboxStore>(
        QUrl::fromLocalFile(folder.filePath(QStringLiteral("app"))));
    std::shared_ptr<BrowserArticleInboxStore> safariInbox = std::make_shared<BrowserArticleInboxStore>(
        QUrl::fromLocalFile(folder.filePath(QStringLiteral("safari"))));
    std::shared_ptr<RecordingReadStart> readStart = std::make_shared<RecordingReadStart>();

private:
    std::shared_ptr<BrowserArticleImport> m_import;
};

TEST_F(BrowserArticleImportTest, ArticlesAreReadOldestFirstAndTheirFilesRemoved)
{
    // Written in the reverse of the expected order, so the test fails if articles are read in the
    // order they were written.
    put(*appInbox, payload(QStringLiteral("Newer"), QStringLiteral("The newer story.")), 10);
    put(*appInbox, payload(QStringLiteral("Older"), QStringLiteral("The older story.")), 100);
    drain();

    // An ASSERT, because the lines below index into the list and must not run when it is shorter.
    ASSERT_EQ(readStart->reads.size(), 2);
    EXPECT_EQ(readStart->reads[0].titleOverride, QStringLiteral("Older"));
    EXPECT_EQ(readStart->reads[1].titleOverride, QStringLiteral("Newer"));
    EXPECT_EQ(readStart->reads[1].source, ContentSource::browserArticle);
    EXPECT_EQ(readStart->reads[1].origin, ReadActionOrigin::currentWindow);
    // This text counts the articles of the inbox, while the capture status and the draft describe
    // the last one read.
    EXPECT_EQ(state().status().interactionStatus(),
              QStringLiteral("Browser article bridge received 2 articles."));
    EXPECT_EQ(state().status().captureStatus(), QStringLiteral("Imported browser article from News: Newer"));
    const DraftReader& draft = state().draftReader();
    EXPECT_EQ(draft.draftReaderTitleDraft(), QStringLiteral("Newer"));
    EXPECT_EQ(draft.draftReaderSource(), DraftReaderSource::imported);
    EXPECT_EQ(draft.draftReaderStatus(),
              QStringLiteral("Loaded Newer from News as an unsaved browser article read."));
    EXPECT_TRUE(pending(*appInbox).isEmpty());
    // Asked through a new object over the same state, so this looks at what the reads left in the
    // state.
    EXPECT_FALSE(ReadActionTiming(state()).hasPendingReadActionTiming());
}

TEST_F(BrowserArticleImportTest, ReadsAreAttributedToTheirBrowser)
{
    auto withTab = payload(QStringLiteral("Tabbed"), QStringLiteral("Story one."));
    // The spaces show that the tab title is trimmed, and the expected context shows that it goes
    // before the article's own title.
    withTab.tabTitle = QStringLiteral("  Tab title  ");
    put(*appInbox, withTab, 30, BrowserArticleSource::firefox);
    put(*appInbox, payload(QStringLiteral("Unnamed"), QStringLiteral("Story two.")), 20);
    // The Safari inbox is Safari's whatever its envelope says.
    put(*safariInbox, payload(QStringLiteral("From Safari"), QStringLiteral("Story three.")), 10,
        BrowserArticleSource::chrome);
    drain();

    ASSERT_EQ(readStart->reads.size(), 3);
    EXPECT_EQ(readStart->reads[0].sourceContext,
              (ReadSourceContext{QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox"),
                                 QStringLiteral("Tab title")}));
    // An envelope that names no browser is attributed to Zen, and without a tab title the
    // article's title is the active title.
    EXPECT_EQ(readStart->reads[1].sourceContext,
              (ReadSourceContext{QStringLiteral("app.zen-browser.zen"), QStringLiteral("Zen"),
                                 QStringLiteral("Unnamed")}));
    EXPECT_EQ(readStart->reads[2].sourceContext,
              (ReadSourceContext{QStringLiteral("com.apple.Safari"), QStringLiteral("Safari"),
                                 QStringLiteral("From Safari")}));
    // Three articles were read, yet the text says one: it is set per inbox, and the Safari inbox
    // with its single article comes last.
    EXPECT_EQ(state().status().interactionStatus(),
              QStringLiteral("Browser article bridge received 1 article."));
}

TEST_F(BrowserArticleImportTest, SourceLabelFallsBackToTheHostThenZen)
{
    // One case for each step: a site name is trimmed and used, a blank one gives way to the host
    // of the address, and an address without a host leaves "Zen".
    const struct {
        std::optional<QString> site;
        QString url;
        QString label;
    } cases[] = {
        {QStringLiteral("  The Site \n"), QStringLiteral("https://a.example/x"), QStringLiteral("The Site")},
        {QStringLiteral(" "), QStringLiteral("https://a.example/x"), QStringLiteral("a.example")},
        {std::nullopt, QStringLiteral("not a url"), QStringLiteral("Zen")},
    };
    for (const auto& c : cases) {
        BrowserArticlePayload article{c.url, QStringLiteral("T"), c.site, {}, {}, std::nullopt};
        EXPECT_EQ(BrowserArticleImport::browserArticleSourceLabel(article), c.label);
    }
}

TEST_F(BrowserArticleImportTest, PlainTextIsUsedWhenTheHTMLCleansToNothing)
{
    // The HTML holds only a navigation block, which the cleanup removes entirely, so the text that
    // is read can only be the plain one.
    BrowserArticlePayload article{QStringLiteral("not a url"),
                                  QStringLiteral("Plain"),
                                  QString(),
                                  QStringLiteral("<nav>Menu</nav>"),
                                  QStringLiteral("Only the plain text."),
                                  QString()};
    put(*appInbox, article, 10);
    drain();
    ASSERT_EQ(readStart->reads.size(), 1);
    EXPECT_TRUE(readStart->reads[0].originalSourceText->contains(QStringLiteral("Only the plain text.")));
    EXPECT_EQ(state().status().captureStatus(), QStringLiteral("Imported browser article from Zen: Plain"));
}

TEST_F(BrowserArticleImportTest, EmptyAndPoisonedItemsAreDroppedAndTheNextArticleIsRead)
{
    put(*appInbox,
        BrowserArticlePayload{QStringLiteral("https://x.example"), QString(), QStringLiteral("X"),
                              QStringLiteral("<nav>Menu</nav>"), QString(), std::nullopt},
        100);
    // Written straight into the folder, since the store writes whole envelopes. The put above has
    // to come first: it creates the folder this file is opened in.
    QFile poisoned(QDir(appInbox->inboxDirectoryPath()).filePath(QStringLiteral("0-poisoned.json")));
    ASSERT_TRUE(poisoned.open(QIODevice::WriteOnly));
    // The JSON is cut off before its closing brace, so the file cannot be parsed.
    poisoned.write("{\"article\": 7");
    poisoned.close();
    put(*appInbox, payload(QStringLiteral("Good"), QStringLiteral("A good story.")), 10);
    drain();

    ASSERT_EQ(readStart->reads.size(), 1);
    EXPECT_EQ(readStart->reads[0].titleOverride, QStringLiteral("Good"));
    // The empty article was dropped and the unreadable file moved away, so neither comes back in
    // the next pass.
    EXPECT_TRUE(pending(*appInbox).isEmpty());
    // The report on unreadable files comes after the articles, so it replaces the text that the
    // good article's import had set.
    EXPECT_EQ(state().status().captureStatus(),
              QStringLiteral(
                  "Could not import browser article text: 1 inbox file could not be read and was moved to ") +
                  QDir(appInbox->inboxDirectoryPath()).filePath(QStringLiteral("rejected")) + u'.');

    // The empty article now has a pass to itself, as its message was overwritten by later ones in
    // the first pass.
    put(*appInbox,
        BrowserArticlePayload{QStringLiteral("https://x.example"), QString(), QStringLiteral("X"), QString(),
                              QStringLiteral("  "), std::nullopt},
        5);
    drain();
    EXPECT_EQ(state().status().captureStatus(),
              QStringLiteral("Browser article from X was empty after listening cleanup."));
    EXPECT_EQ(readStart->reads.size(), 1);
    EXPECT_TRUE(pending(*appInbox).isEmpty());
}

// One import is followed through several passes, and the indexes matter: reads[0] is the refused
// try, reads[1] the same article handed over again, reads[2] the second article and reads[3] the
// saved one.
TEST_F(BrowserArticleImportTest, AnArticleLeavesTheInboxOnlyOnceItsReadIsSafe)
{
    const QString refused =
        put(*appInbox, payload(QStringLiteral("Refused"), QStringLiteral("Refused story.")), 30);
    readStart->answer = ReadNowPlaybackAdmission::rejected;
    drain();
    // A Playlist that cannot be written, a full disk: the read did not start, the article stays.
    ASSERT_EQ(readStart->reads.size(), 1);
    EXPECT_TRUE(QFile::exists(refused));
    EXPECT_EQ(
        state().status().captureStatus(),
        QStringLiteral("Could not import browser article text: 1 article was not started and stays in the "
                       "inbox; it is tried again at the next import."));

    // Waiting at the chooser: it stays, and a pass meanwhile does not hand it over a second time.
    readStart->answer = ReadNowPlaybackAdmission::pendingUserDecision;
    drain();
    // The second read is the refused article again: a rejection leaves it free for the next pass.
    ASSERT_EQ(readStart->reads.size(), 2);
    EXPECT_TRUE(QFile::exists(refused));
    const QString second =
        put(*appInbox, payload(QStringLiteral("Second"), QStringLiteral("Second story.")), 10);
    drain();
    // Three reads and not four: both files are in the inbox, but the one at the chooser is passed
    // over.
    ASSERT_EQ(readStart->reads.size(), 3);
    EXPECT_EQ(readStart->reads[2].titleOverride, QStringLiteral("Second"));
    EXPECT_TRUE(QFile::exists(refused) && QFile::exists(second));

    // The user's choice lets each go: into the Playlist, or discarded.
    readStart->reads[1].settlement.settle(ReadSettlement::Outcome::enteredPlaylist);
    // Nothing runs the executor after settle, so the file has to be removed within that call.
    // Settling one read must leave the other's file alone.
    EXPECT_FALSE(QFile::exists(refused));
    EXPECT_TRUE(QFile::exists(second));
    readStart->reads[2].settlement.settle(ReadSettlement::Outcome::discarded);
    EXPECT_FALSE(QFile::exists(second));
    drain();
    // With both files gone the pass finds nothing, so the count stays at three.
    EXPECT_EQ(readStart->reads.size(), 3);

    // Saved in the Playlist before its playback failed: safe, so gone, and not read again.
    readStart->answer = ReadNowPlaybackAdmission::rejected;
    const QString saved = put(*appInbox, payload(QStringLiteral("Saved"), QStringLiteral("Saved story.")), 5);
    // The hook runs during the read, so the settlement arrives before the rejected answer does;
    // reads.back() is the read in progress.
    readStart->onRead = [&] {
        readStart->reads.back().settlement.settle(ReadSettlement::Outcome::enteredPlaylist);
    };
    drain();
    // The settlement outweighs the rejected answer: the file goes and the article is reported as
    // imported, not as kept for another try.
    EXPECT_FALSE(QFile::exists(saved));
    EXPECT_EQ(state().status().captureStatus(), QStringLiteral("Imported browser article from News: Saved"));
}

TEST_F(BrowserArticleImportTest, AnInboxThatCannotBeListedLeavesTheOtherDrained)
{
    // A file where the folder should be cannot be listed.
    QFile blocker(appInbox->inboxDirectoryPath());
    // This works only because the store does not create its folder until something is written to
    // it.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    drain();
    // Only the start is compared, because the rest of the message depends on the temporary path.
    EXPECT_TRUE(state().status().captureStatus().startsWith(
        QStringLiteral("Could not import browser article text: Could not list ")))
        << state().status().captureStatus().toStdString();
    // The blocking file is still in place, so listing the app inbox fails in this pass too, and
    // the Safari article must be read all the same.
    put(*safariInbox, payload(QStringLiteral("Safari story"), QStringLiteral("Text.")), 10);
    drain();
    ASSERT_EQ(readStart->reads.size(), 1);
    EXPECT_EQ(readStart->reads[0].sourceContext->displayName, QStringLiteral("Safari"));
}

TEST_F(BrowserArticleImportTest, ArticlesArrivingDuringAPassAreReadInOneFollowUpPass)
{
    put(*appInbox, payload(QStringLiteral("First"), QStringLiteral("First story.")), 100);
    int requests = 0;
    readStart->onRead = [&] {
        // Only the first read adds an article. Without this guard each follow-up read would queue
        // another and the drain would not come to an end.
        if (requests++ > 0)
            return;
        put(*appInbox, payload(QStringLiteral("Second"), QStringLiteral("Second story.")), 50);
        // Two notifications while the pass runs: one further pass.
        spawn(executor, import().importPendingBrowserArticles());
        // The handles of both requests are dropped, so the test relies on its own drain to carry
        // the follow-up pass through.
        spawn(executor, import().importPendingBrowserArticles());
    };
    drain();
    // Exactly two: the second article was picked up, and neither was read twice despite the two
    // requests.
    ASSERT_EQ(readStart->reads.size(), 2);
    EXPECT_EQ(readStart->reads[1].titleOverride, QStringLiteral("Second"));
    // Both flags must be down again; one left set would show a pass that never closed or a request
    // still owed.
    EXPECT_FALSE(state().capture().isBrowserArticleImportInProgress());
    EXPECT_FALSE(state().capture().browserArticleImportNeedsFollowUp());
}

} // namespace
