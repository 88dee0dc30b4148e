// The Experiments pane's views over its models: offscreen through their object tree (the cards, the
// joke button, the composer's rows and actions, the confirmations, the recorder's launch rows), and under
// Xvfb the screenshots of the pane, the composer and the flight-recorder section for a person to look at.

#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/DraftReader.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/experiments/views/ExperimentsPane.h"
#include "Vevozozu/experiments/views/tests/ExperimentsFixture.h"
#include "Vevozozu/player-views/ReadNowSymbols.h"
#include "Vevozozu/player-views/ReadNowThemeColors.h"
#include "platform/core/tests/TreePaths.h"
#include "platform/desktop-testing/QuickItems.h"
#include "platform/desktop-testing/QuickLayoutChecks.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>

namespace vz::test {
namespace {

using testing::findItem;

struct GuiFirst {
    GuiFirst() { testing::ensureGuiApplication(); }
};

struct ExperimentsView : ::testing::Test, GuiFirst, ExperimentsFixture {
    QQmlEngine engine;
    ReadNowSystemAppearance system;
    ReadNowThemeColors colors;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* root = nullptr;

    ExperimentsView()
        : ExperimentsFixture(
              DoNotPressMessageSequence({QStringLiteral("Please stop."), QStringLiteral("Again?")}))
    {
        system.setDarkOverride(false);
        installReadNowPlayerViews(engine, &system);
        installExperimentsViews();
        colors.resolve(ReadNowThemePresentation::platformNative(), ReadNowBarAppearance{}, system.palette());
    }
    ~ExperimentsView() override
    {
        delete root;
        window.reset();
    }
    void show(int width, int height)
    {
        window = std::make_unique<QQuickWindow>();
        window->resize(width, height);
        QQmlComponent component(&engine, QUrl(experimentsPaneViewSource));
        QObject* made = component.createWithInitialProperties(
            {{QStringLiteral("experiments"), QVariant::fromValue<QObject*>(pane.get())},
             {QStringLiteral("colors"), QVariant::fromValue<QObject*>(&colors)}});
        ASSERT_TRUE(made) << component.errorString().toStdString();
        root = qobject_cast<QQuickItem*>(made);
        root->setParentItem(window->contentItem());
        root->setSize(QSizeF(width, height));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        settle();
    }
    QQuickItem* item(const QString& name)
    {
        QQuickItem* found = findItem(root, name);
        EXPECT_TRUE(found) << name.toStdString();
        return found;
    }
    void click(const QString& name)
    {
        QQuickItem* target = item(name);
        ASSERT_TRUE(target);
        ASSERT_TRUE(target->isVisible()) << name.toStdString();
        QTest::mouseClick(window.get(), Qt::LeftButton, {},
                          target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
        settle();
    }
    // Scrolls the pane so the item's top is at the top of the window.
    void scrollTo(const QString& name)
    {
        settle();
        QQuickItem* scroll = item(QStringLiteral("experimentsScroll"));
        QQuickItem* target = item(name);
        ASSERT_TRUE(scroll && target);
        const qreal y =
            target->mapToItem(scroll->property("contentItem").value<QQuickItem*>(), QPointF()).y();
        const qreal maxY = scroll->property("contentHeight").toReal() - scroll->height();
        scroll->setProperty("contentY", std::clamp(y - 8, 0.0, std::max(0.0, maxY)));
        settle();
    }
    void grab(const QString& file)
    {
        settle();
        QTest::qWait(50);
        const QImage image = window->grabWindow();
        ASSERT_FALSE(image.isNull());
        QDir().mkpath(treePath(EXPERIMENTS_SCREENSHOT_DIR));
        ASSERT_TRUE(image.save(treePath(EXPERIMENTS_SCREENSHOT_DIR "/") + file));
    }
    // The loop's work, then the window laid out again (positioners place their items at polish).
    void settle()
    {
        loop.runUntilIdle();
        QCoreApplication::processEvents();
        if (window)
            QQuickTest::qWaitForPolish(window.get());
    }
    QString text(const QString& name) { return item(name)->property("text").toString(); }
};

TEST_F(ExperimentsView, ThePaneShowsItsCardsAndItsHeaderClosesIt)
{
    show(340, 900);
    EXPECT_EQ(text(QStringLiteral("experimentsTitle")), QStringLiteral("Experiments"));
    for (const char* card : {"experimentsPredictiveBufferingCardTitle", "experimentsPauseFadeCardTitle",
                             "experimentsFlightRecorderCardTitle", "experimentsDraftReaderCardTitle"})
        EXPECT_TRUE(item(QLatin1String(card))->isVisible()) << card;
    EXPECT_EQ(text(QStringLiteral("predictiveBufferingStatus")), QStringLiteral("Waiting for a read"));
    EXPECT_EQ(text(QStringLiteral("predictiveBufferingEmptyTitle")), QStringLiteral("No Reads Yet"));
    EXPECT_FALSE(item(QStringLiteral("predictiveBufferingResetUnavailable"))->isVisible());
    EXPECT_FALSE(item(QStringLiteral("pauseFadeUseRecommended"))->isEnabled());

    click(QStringLiteral("doNotPress"));
    ASSERT_EQ(readStart->reads.size(), 1);
    EXPECT_EQ(readStart->reads[0].text, QStringLiteral("Please stop."));

    click(QStringLiteral("experimentsClose"));
    EXPECT_EQ(closes, 1);
}

TEST_F(ExperimentsView, TheResetAndClearConfirmationsShowOverThePaneAndTheirButtonsAct)
{
    show(340, 900);
    EXPECT_FALSE(item(QStringLiteral("predictiveBufferingResetAlert"))->isVisible());
    click(QStringLiteral("predictiveBufferingReset"));
    ASSERT_TRUE(item(QStringLiteral("predictiveBufferingResetAlert"))->isVisible());
    EXPECT_TRUE(text(QStringLiteral("predictiveBufferingResetAlertMessage"))
                    .startsWith(QStringLiteral("Reset what the app has learned for ")));
    click(QStringLiteral("resetAllEngines"));
    EXPECT_FALSE(item(QStringLiteral("predictiveBufferingResetAlert"))->isVisible());
    EXPECT_EQ(text(QStringLiteral("predictiveBufferingEmptyTitle")), QStringLiteral("No Reads Since Reset"));

    state->playback().setIsPlayingAudio(true);
    settle();
    EXPECT_FALSE(item(QStringLiteral("predictiveBufferingReset"))->isEnabled());
    EXPECT_TRUE(item(QStringLiteral("predictiveBufferingResetUnavailable"))->isVisible());
    EXPECT_EQ(text(QStringLiteral("predictiveBufferingStatus")),
              QStringLiteral("Showing live read diagnostics"));

    // With nothing recorded the clear button is off.
    EXPECT_FALSE(item(QStringLiteral("flightRecorderClear"))->isEnabled());
    EXPECT_TRUE(item(QStringLiteral("flightRecorderEmpty"))->isVisible());
}

TEST_F(ExperimentsView, TheComposerListsPresetsAndDraftsAndAsksBeforeLosingChanges)
{
    show(640, 900);
    scrollTo(QStringLiteral("experimentsDraftReaderCard"));
    EXPECT_TRUE(item(QStringLiteral("draftReaderNoDrafts"))->isVisible());
    click(QStringLiteral("draftReaderPreset_largeQueue"));
    EXPECT_EQ(text(QStringLiteral("draftReaderTitle")), QStringLiteral("Large Queue"));
    EXPECT_TRUE(item(QStringLiteral("draftReaderQueueTest"))->isVisible());
    EXPECT_EQ(text(QStringLiteral("draftReaderStateLabel")), QStringLiteral("Built-in preset"));

    // Typing in the title field goes to the state.
    QQuickItem* title = item(QStringLiteral("draftReaderTitle"));
    title->forceActiveFocus();
    QTest::keyClick(window.get(), Qt::Key_End);
    for (const char key : std::string(" copy"))
        QTest::keyClick(window.get(), key);
    settle();
    EXPECT_EQ(state->draftReader().draftReaderTitleDraft(), QStringLiteral("Large Queue copy"));
    EXPECT_EQ(text(QStringLiteral("draftReaderStateLabel")), QStringLiteral("Unsaved changes"));

    click(QStringLiteral("draftReaderPreset_startupShort"));
    ASSERT_TRUE(item(QStringLiteral("draftReaderReplacementAlert"))->isVisible());
    click(QStringLiteral("draftReaderSwitchSave"));
    EXPECT_EQ(draftFiles(), QStringList{QStringLiteral("Large Queue copy.txt")});
    EXPECT_EQ(text(QStringLiteral("draftReaderTitle")), QStringLiteral("Small Benchmark"));
    EXPECT_FALSE(item(QStringLiteral("draftReaderQueueTest"))->isVisible());
    ASSERT_TRUE(item(QStringLiteral("draftReaderDraft0")));
    EXPECT_FALSE(item(QStringLiteral("draftReaderNoDrafts"))->isVisible());

    click(QStringLiteral("draftReaderReadAloud"));
    ASSERT_EQ(readStart->reads.size(), 1);
    EXPECT_EQ(readStart->reads[0].titleOverride, QStringLiteral("Small Benchmark"));
}

// The pane at the widths the large view gives it, down to its narrowest beside the reader: every text
// wraps and none is cut, the status of a past read's diagnostics too.
TEST_F(ExperimentsView, AtEveryPaneWidthNoTextIsCut)
{
    PreviousPlaybackDiagnostics previous;
    previous.backendID = QStringLiteral("kokoro");
    state->diagnostics().setPlaybackDiagnosticsHistory({previous});
    for (const int width : {300, 340, 720}) {
        SCOPED_TRACE(width);
        show(width, 900);
        ASSERT_EQ(text(QStringLiteral("predictiveBufferingStatus")),
                  QStringLiteral("Showing the most recent meaningful read"));
        const QStringList cut = testing::itemsCutSideways(*window);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("\n")).toStdString();
        delete std::exchange(root, nullptr);
    }
}

TEST_F(ExperimentsView, FlightRecorderSectionScreenshot)
{
    recorder->setDeveloperPlaybackFlightRecorderEnabled(true);
    const QUuid done = QUuid::createUuid(), running = QUuid::createUuid();
    recorder->recordDeveloperPlaybackAttemptStarted(done, ContentSource::clipboard, QStringLiteral("kokoro"));
    recorder->recordDeveloperPlaybackAttemptTerminal(done, FlightRecorderAttemptOutcome::completed);
    recorder->recordDeveloperPlaybackAttemptStarted(running, ContentSource::typedText,
                                                    QStringLiteral("kokoro"));
    auto refreshing = spawn(loop, recorder->refreshDeveloperPlaybackFlightRecorderSummary());
    ASSERT_TRUE(loop.runUntil([&] { return refreshing.isDone(); }));
    show(340, 900);
    settle();
    scrollTo(QStringLiteral("experimentsFlightRecorderCard"));
    EXPECT_EQ(text(QStringLiteral("flightRecorderRecordingState")), QStringLiteral("Recording is on"));
    EXPECT_TRUE(
        text(QStringLiteral("flightRecorderLaunchLabel0")).endsWith(QStringLiteral(" \u00B7 2 attempts")));
    EXPECT_FALSE(item(QStringLiteral("flightRecorderAttempt0_0"))->isVisible()) << "launches start closed";
    click(QStringLiteral("flightRecorderLaunchToggle0"));
    ASSERT_TRUE(item(QStringLiteral("flightRecorderAttempt0_0"))->isVisible());
    EXPECT_FALSE(item(QStringLiteral("flightRecorderSave0"))->isEnabled());
    click(QStringLiteral("flightRecorderAttempt0_0"));
    EXPECT_TRUE(item(QStringLiteral("flightRecorderSave0"))->isEnabled());
    EXPECT_TRUE(item(QStringLiteral("flightRecorderAttempt0_0"))->isVisible())
        << "still open after the change";
    EXPECT_TRUE(item(QStringLiteral("flightRecorderClear"))->isEnabled());
    // Saving says so in the section, with where the package went.
    EXPECT_FALSE(item(QStringLiteral("flightRecorderExportStatus"))->isVisible());
    click(QStringLiteral("flightRecorderSave0"));
    ASSERT_TRUE(loop.runUntil([&] { return recorder->exportTask.isDone(); }));
    settle();
    const QString saved = dir.filePath(AppStateFlightRecorder::proposedPackageName());
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_TRUE(item(QStringLiteral("flightRecorderExportStatus"))->isVisible());
    EXPECT_EQ(text(QStringLiteral("flightRecorderExportStatus")),
              QStringLiteral("Saved the selected playback diagnostic package to ") + saved + u'.');
    grab(QStringLiteral("experiments-flight-recorder.png"));
}

TEST_F(ExperimentsView, ExperimentsPaneScreenshot)
{
    show(340, 900);
    grab(QStringLiteral("experiments-pane.png"));
    scrollTo(QStringLiteral("experimentsPauseFadeCard"));
    grab(QStringLiteral("experiments-pane-pause-fade.png"));
}

TEST_F(ExperimentsView, DraftReaderComposerScreenshot)
{
    composer().editTitle(QStringLiteral("Morning notes"));
    composer().editText(QStringLiteral("A short passage to read aloud."));
    composer().save();
    composer().selectPreset(QStringLiteral("continuityLong"));
    show(640, 900);
    scrollTo(QStringLiteral("experimentsDraftReaderCard"));
    grab(QStringLiteral("experiments-composer.png"));
    click(QStringLiteral("draftReaderMore"));
    grab(QStringLiteral("experiments-composer-menu.png"));
    QTest::keyClick(window.get(), Qt::Key_Escape);
    window->resize(340, 900);
    root->setSize(QSizeF(340, 900));
    scrollTo(QStringLiteral("draftReaderSources"));
    grab(QStringLiteral("experiments-composer-narrow.png"));
}

} // namespace
} // namespace vz::test
