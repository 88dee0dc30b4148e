// New reads arriving while one plays, with the state composed as the program composes it, real speech into a
// headless output and the real "New read is ready" panel offscreen: Play Now clicked in the panel, one read
// after another, and the state going while a choice still waits. Under the sanitizer build these are the
// paths where a request the chooser held was released twice.

#include "Vevozozu/app-state/derived/PlaybackActivity.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlaybackConflicts.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/app/detail/ApplicationViews.h"
#include "Vevozozu/app/tests/AppTestSupport.h"
#include "Vevozozu/app/tests/ComposedViewTestSupport.h"
#include "Vevozozu/player-chrome/ReadNowPlaybackConflictApplication.h"
#include "Vevozozu/read-actions/ReadActionServices.h"
#include "Vevozozu/read-start/ReadStartPlaybackConflictChoices.h"
#include "platform/desktop-testing/GuiTestApplication.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace vz::test {
namespace {

struct NewReadChooserTest : ::testing::Test, GuiApplicationFirst, CompositionFixture {
    NewReadChooserTest()
    {
        live.emplace(makeLiveAppState(chooser->presenter(), environment()));
        chooser->attach(*live->state, {},
                        std::make_shared<ReadStartPlaybackConflictChoices>(live->readStart));
    }
    ~NewReadChooserTest() override
    {
        // As the program ends: the chooser first, then the state.
        chooser.reset();
        live.reset();
        loop.runUntilIdle();
    }

    AppState& state() { return *live->state; }

    // An article in the inbox, and the inbox drained as the application does when the host announces one.
    void arrive(const QString& title)
    {
        BrowserArticleInboxEnvelope envelope;
        envelope.sourceBrowser = BrowserArticleSource::chrome;
        envelope.article.url = QStringLiteral("https://news.example/") + QString(title).replace(u' ', u'-');
        envelope.article.title = title;
        QStringList sentences;
        for (int i = 1; i <= 12; ++i)
            sentences << QStringLiteral("Sentence %1 of %2 goes on for a good while before it ends.")
                             .arg(i)
                             .arg(title);
        envelope.article.textContent = sentences.join(u' ');
        envelope.article.contentHTML =
            QStringLiteral("<p>") + envelope.article.textContent + QStringLiteral("</p>");
        ASSERT_TRUE(state().services().browserArticleInbox->write(envelope).ok());
        auto drain = spawn(loop, live->readActions->browserArticleImport->importPendingBrowserArticles());
        ASSERT_TRUE(serveUntil([&] { return drain.isDone(); }));
    }

    std::optional<QString> playingTitle()
    {
        const auto& metrics = state().queue().queueTransportMetrics();
        if (!metrics.firstPlayingItemID)
            return std::nullopt;
        const QueueItem* item = state().queue().queueItem(*metrics.firstPlayingItemID);
        return item ? std::optional(item->title) : std::nullopt;
    }

    // The chooser's button in whichever window shows it now.
    static QQuickItem* chooserButton(const char* name)
    {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            auto* quick = qobject_cast<QQuickWindow*>(window);
            if (!quick || !quick->isVisible())
                continue;
            if (QQuickItem* item = findItem(quick->contentItem(), QString::fromLatin1(name));
                item && item->isVisible())
                return item;
        }
        return nullptr;
    }

    static void click(QQuickItem* item)
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(item->window(), Qt::LeftButton, {}, centre.toPoint());
    }

    // Declared before the chooser so that it outlives it; both go in the destructor, in the program's order.
    std::optional<LiveAppState> live;
    ApplicationViews views;
    std::optional<ReadNowPlaybackConflictApplication> chooser{std::in_place, views.engine(),
                                                              views.appearance(), [] {}};
};

TEST_F(NewReadChooserTest, PlayNowInTheChooserPlaysTheWaitingReadTimeAfterTime)
{
    if (!state().engines().readyBackendIDs().contains(state().voices().selectedBackendID()))
        GTEST_SKIP() << "no speech engine is ready in this build";
    arrive(QStringLiteral("Story 1"));
    ASSERT_TRUE(serveUntil([&] { return playingTitle() == QStringLiteral("Story 1"); }))
        << "the first read never played";

    for (int n = 2; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const QString title = QStringLiteral("Story %1").arg(n);
        arrive(title);
        ASSERT_TRUE(state().conflicts().pendingPlaybackConflictRequest()) << "no choice waits";
        QQuickItem* playNow = nullptr;
        ASSERT_TRUE(serveUntil(
            [&] { return (playNow = chooserButton("readNowPlaybackConflictPlayNowButton")); }, 10000))
            << "the chooser never showed";
        serveUntil([] { return false; }, 100); // its arrival animation
        click(playNow);
        ASSERT_TRUE(serveUntil([&] { return playingTitle() == title; })) << "the chosen read never played";
        EXPECT_FALSE(state().conflicts().pendingPlaybackConflictRequest());
        EXPECT_TRUE(serveUntil([] { return !chooserButton("readNowPlaybackConflictPlayNowButton"); }, 10000));
    }
    EXPECT_TRUE(PlaybackActivity::hasActiveReadWork(state()));
}

TEST_F(NewReadChooserTest, TheStateAndTheChooserGoWhileAChoiceWaits)
{
    if (!state().engines().readyBackendIDs().contains(state().voices().selectedBackendID()))
        GTEST_SKIP() << "no speech engine is ready in this build";
    arrive(QStringLiteral("Playing Story"));
    ASSERT_TRUE(serveUntil([&] { return playingTitle() == QStringLiteral("Playing Story"); }));
    arrive(QStringLiteral("Waiting Story"));
    ASSERT_TRUE(serveUntil([] { return chooserButton("readNowPlaybackConflictPlayNowButton"); }, 10000));
    // Play Now clicked as the program quits: the choice was posted, the destructor ends what is left.
    click(chooserButton("readNowPlaybackConflictPlayNowButton"));
}

} // namespace
} // namespace vz::test
