// Read Clipboard end to end on a private X display: the text on the desktop's clipboard, read through the
// Qt clipboard, reaches read start and the queue as the read's text, untrimmed as its original source.

#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/DraftReader.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/playback-core/tests/read-actions/ReadStartOverCore.h"
#include "Vevozozu/read-actions/ReadActions.h"
#include "Vevozozu/read-actions/SelectionCaptureService.h"
#include "Vevozozu/read-actions/tests/PrivateDesktop.h"
#include "Vevozozu/voices/catalog/tests/TestKokoroCatalog.h"
#include "platform/async/ManualExecutor.h"

#include <QClipboard>
#include <gtest/gtest.h>

using namespace vz;
using namespace vz::test;

namespace {

// One desktop serves the whole suite, so it is started once and kept in a static pointer. Tests
// share its clipboard, and each must set the contents it relies on.
class ReadClipboardDesktopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { desktop = new PrivateDesktop(); }
    static void TearDownTestSuite()
    {
        delete desktop;
        desktop = nullptr;
    }
    static inline PrivateDesktop* desktop = nullptr;
};

TEST_F(ReadClipboardDesktopTest, TheClipboardsTextReachesReadStart)
{
    // Where the desktop cannot start, the test is skipped with the reason instead of failing,
    // since nothing about the read has been tried yet.
    if (!desktop->isRunning())
        GTEST_SKIP() << desktop->failure.toStdString();
    ManualExecutor executor;
    AppStateEnvironment env = AppStateEnvironment::inMemory(executor);
    env.kokoroVoices = kokoroCatalog({{"af_sarah", "Sarah", "en-US"}});
    // One object fills both window roles of the capture service, so both look at the same private
    // display.
    auto windows = std::make_shared<X11DesktopWindows>(desktop->server->display());
    env.services.selectionCaptureService = std::make_shared<SelectionCaptureService>(
        std::make_shared<AtspiFocusedSelectionReader>(desktop->bus.address()),
        std::make_shared<QtClipboardAccess>(), windows, windows);
    AppState state(std::move(env));
    ReadStartOverCore readStart(state, executor);
    const auto& actions = readStart.actions;

    // The two leading spaces and the final line break are there for the check on
    // originalSourceText: had the text been trimmed on its way, the comparison with copied would
    // fail.
    const QString copied = QStringLiteral("  Words copied on the desktop for reading.\n");
    QGuiApplication::clipboard()->setText(copied);
    // Clipboard changes travel as events, so pending ones are handled before the read asks for the
    // text.
    QCoreApplication::processEvents();
    // Spawning only sets the task up on the manual executor; runUntilIdle carries it through, so
    // the state may be checked right after.
    auto handle = spawn(executor, actions->readClipboard(ReadActionOrigin::menuBar));
    executor.runUntilIdle();

    ASSERT_EQ(state.queue().queueItems().size(), 1) << state.status().playbackStatus().toStdString() << " / "
                                                    << state.status().captureStatus().toStdString();
    const QueueItem& item = state.queue().queueItems().front();
    EXPECT_EQ(item.source, ContentSource::clipboard);
    // The text to be spoken passes through the speech text steps, so it is checked for the words
    // alone and not for its exact spacing.
    EXPECT_TRUE(item.fullText.load()->contains(QStringLiteral("Words copied on the desktop for reading.")));
    EXPECT_EQ(item.originalSourceText, copied);
    EXPECT_EQ(state.draftReader().draftReaderTitleDraft(), QStringLiteral("Clipboard"));
    EXPECT_EQ(state.status().captureStatus(),
              QStringLiteral("Loaded text from the clipboard into the draft reader."));

    // Only white space: nothing is read, the Draft Reader keeps its text.
    QGuiApplication::clipboard()->setText(QStringLiteral(" \n\t "));
    QCoreApplication::processEvents();
    handle = spawn(executor, actions->readClipboard(ReadActionOrigin::menuBar));
    executor.runUntilIdle();
    // The one item is the first read, still there; a second would mean that the blank text was
    // queued.
    EXPECT_EQ(state.queue().queueItems().size(), 1);
    EXPECT_EQ(state.status().captureStatus(),
              QStringLiteral("Clipboard is empty or does not currently contain text."));
    EXPECT_TRUE(state.draftReader().draftText().contains(QStringLiteral("Words copied")));
}

} // namespace
