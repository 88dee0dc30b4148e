/*
 * Checks when a popover action runs: at once, or after the popover has closed. The fakes for the
 * application and the window write to one shared log, so the tests can compare the order of calls
 * across both. A close has two halves, as closePopover() only records the request and
 * finishClose() reports it to the router. Work that the router posts then needs the manual
 * executor to run, and timed work needs its clock moved forward.
 */
#include "Vevozozu/menu-bar/MenuBarPopoverActionRouter.h"
#include "platform/async/ManualExecutor.h"

#include <gtest/gtest.h>

namespace vz {
namespace {

using A = MenuBarPopoverAction;
using Outcome = MenuBarPopoverDeferredActionTransition::Outcome;

// The steps share one transition object, so each expectation depends on the state left by those
// before it.
TEST(DeferredTransition, OneActionPerGenerationConsumedOnlyByItsOwnClose)
{
    const QUuid first = QUuid::createUuid(), second = QUuid::createUuid();
    MenuBarPopoverDeferredActionTransition t;
    EXPECT_EQ(t.prepareDeferredAction(true), Outcome::runNow); // no active generation
    t.start(first);
    EXPECT_EQ(t.prepareDeferredAction(false), Outcome::runNow);
    // The first deferral takes the generation's single slot, which is why the same call is dropped
    // on the next line.
    EXPECT_EQ(t.prepareDeferredAction(true), Outcome::defer);
    EXPECT_EQ(t.prepareDeferredAction(true), Outcome::drop);
    // A close reported for another generation must neither release the action nor end the active
    // generation.
    EXPECT_FALSE(t.consumeDeferredAction(second));
    EXPECT_EQ(t.activePopoverGeneration, first);
    EXPECT_TRUE(t.consumeDeferredAction(first));
    EXPECT_FALSE(t.activePopoverGeneration);
    // The generation was used up by the first close, so reporting that close again releases
    // nothing.
    EXPECT_FALSE(t.consumeDeferredAction(first));
    t.start(second);
    EXPECT_FALSE(t.consumeDeferredAction(second)); // closed without an action
}

// The application side: records what the actions call, in order.
class FakeCommands final : public MenuBarPopoverCommands {
public:
    // Keeps a reference and not a copy, so the log must outlive this object.
    explicit FakeCommands(std::vector<QString>& log) : calls(log) {}
    std::vector<QString>& calls;
    // The fixture sets this before any action runs; readSelection() reads the clock through it
    // without a null check.
    ManualExecutor* executor = nullptr;
    bool screenRecordingGranted = true;

    // The parameters are taken by value, so the coroutine frame owns them for as long as it lives.
    // The entry ends with the clock in whole milliseconds, which lets a test check when the read
    // began as well as that it did.
    Task<void> readSelection(QString trigger, bool handedBack, ReadActionOrigin origin) override
    {
        calls.push_back(QStringLiteral("readSelection %1 %2 %3 at %4")
                            .arg(trigger)
                            .arg(handedBack)
                            .arg(origin == ReadActionOrigin::menuBar ? "menuBar" : "other")
                            .arg(qRound(executor->uptime() * 1000)));
        co_return;
    }
    void readClipboard(ReadActionOrigin) override { calls.push_back(QStringLiteral("readClipboard")); }
    void startOCRCapture(ReadActionOrigin) override { calls.push_back(QStringLiteral("startOCRCapture")); }
    void setInteractionStatus(const QString& text) override
    {
        calls.push_back(QStringLiteral("status ") + text);
    }
    void toggleReadNowPlayPause() override { calls.push_back(QStringLiteral("playPause")); }
    void requestReadNowStop() override { calls.push_back(QStringLiteral("stop")); }
    void applySentenceStep(int d) override { calls.push_back(QStringLiteral("sentence %1").arg(d)); }
    void stepReadNowQueueItem(int d) override { calls.push_back(QStringLiteral("item %1").arg(d)); }
    void toggleMenuBarMiniStripInformationExpanded() override
    {
        calls.push_back(QStringLiteral("information"));
    }
    void showReadNowPlayer(std::optional<HugeReadingSidePane> pane) override
    {
        // -1 marks a call that names no pane.
        calls.push_back(QStringLiteral("workspace %1").arg(pane ? int(*pane) : -1));
    }
    void showReadNowPlayerIn(ReadNowOverlayIdlePresentation p) override
    {
        calls.push_back(QStringLiteral("player %1").arg(int(p)));
    }
    bool isScreenCaptureGranted() const override { return screenRecordingGranted; }
    // Asking for access is logged, while isScreenCaptureGranted() is not, so a log without
    // "screenRecording" means that no request was made, not that nobody checked.
    bool requestScreenRecordingPermissionForBookReading() override
    {
        calls.push_back(QStringLiteral("screenRecording"));
        return screenRecordingGranted;
    }
    void resetReadURLFeedback() override { calls.push_back(QStringLiteral("resetReadURLFeedback")); }
    void setRequestedSettingsSection(std::optional<SettingsSection> s) override
    {
        calls.push_back(QStringLiteral("section %1").arg(s ? int(*s) : -1));
    }
};

// The popover window: closing it goes through the router's close hand-over, as the controller does.
class FakeHost final : public MenuBarPopoverHost {
public:
    explicit FakeHost(std::vector<QString>& log) : calls(log) {}
    std::vector<QString>& calls;
    // Set by the fixture afterwards, because the router's constructor itself needs the host.
    MenuBarPopoverActionRouter* router = nullptr;
    bool shown = true;
    // The fixture passes this same id to the router, so the first close matches the generation
    // that the router considers active.
    QUuid generation = QUuid::createUuid();
    std::function<void()> pendingClose;

    bool isPopoverShown() const override { return shown; }
    // The popover still counts as shown after this returns. A second action that arrives before
    // finishClose() falls into that gap.
    void closePopover() override
    {
        calls.push_back(QStringLiteral("close"));
        // The window system reports the close later.
        pendingClose = [this] {
            // Cleared before the router is told, so an operation released by the close already
            // finds the popover hidden.
            shown = false;
            const QUuid replacement = QUuid::createUuid();
            // The exchange hands over the id of the showing that ended and installs its
            // replacement in the same step. Host and router therefore agree on the next generation
            // without a further call.
            auto operation = router->popoverDidClose(std::exchange(generation, replacement), replacement);
            // Empty when the popover closed with no action waiting.
            if (operation)
                operation();
        };
    }
    void finishClose()
    {
        // Emptied before the call, so a second finishClose() does nothing and the close being run
        // is not overwritten if another is requested meanwhile.
        if (auto close = std::exchange(pendingClose, nullptr))
            close();
    }
    void showBookSetupPanel() override { calls.push_back(QStringLiteral("bookSetupPanel")); }
    void showReadURLPanel() override { calls.push_back(QStringLiteral("readURLPanel")); }
    void refitToContent() override { calls.push_back(QStringLiteral("refit")); }
    void activateApplication() override { calls.push_back(QStringLiteral("activateApplication")); }
    void openSettingsWindow() override { calls.push_back(QStringLiteral("settingsWindow")); }
    void openVoiceConfiguration() override { calls.push_back(QStringLiteral("voicePicker")); }
    bool getMissingVoice() override { return false; }
    void quitApplication() override { calls.push_back(QStringLiteral("quit")); }
};

class DeferredActions : public ::testing::Test {
protected:
    // The body runs once all members exist, so it can point the host at a router that is declared
    // last.
    DeferredActions()
    {
        commands->executor = &executor;
        host.router = &router;
        router.setCommands(commands);
        // Reads the member at call time, so a test can change which window is in front between two
        // captures.
        handoff.currentTarget = [this] { return frontmost; };
        handoff.activateTarget = [this](const MenuBarFocusTarget& t) {
            log.push_back(
                QStringLiteral("activate %1 at %2").arg(t.windowClass).arg(qRound(executor.uptime() * 1000)));
        };
        // Counts the polls and turns true when the clock reaches becomesActiveAt, 50 ms unless a
        // test changes it.
        handoff.isTargetActive = [this](const MenuBarFocusTarget&) {
            ++activeChecks;
            return executor.uptime() >= becomesActiveAt;
        };
        navigation.setItems(menuBarPopoverNavigationItems({}));
    }
    const std::vector<QString>& calls() const { return log; }

    ManualExecutor executor;
    // Declared ahead of the two fakes, which bind references to it while they are constructed.
    std::vector<QString> log;
    std::shared_ptr<FakeCommands> commands = std::make_shared<FakeCommands>(log);
    FakeHost host{log};
    MenuBarPopoverKeyboardNavigation navigation;
    MenuBarFocusHandoff handoff;
    std::optional<MenuBarFocusTarget> frontmost =
        MenuBarFocusTarget{0x2a00007, 4242, QStringLiteral("editor")};
    double becomesActiveAt = 0.05;
    int activeChecks = 0;
    // Last because it is built from the members above, host.generation included. It is also
    // destroyed first, before the objects it refers to.
    MenuBarPopoverActionRouter router{executor, host, navigation, handoff, host.generation};
};

TEST_F(DeferredActions, ReadSelectionClosesHandsFocusBackAndReadsAfterTheSettlePeriod)
{
    handoff.captureFocusTargetIfNeeded(false); // the press on the status item
    // Stands for the program's own window coming to the front; the activation below must still go
    // to the editor.
    frontmost = MenuBarFocusTarget{1, 1, QStringLiteral("vevozozu")};
    handoff.captureFocusTargetIfNeeded(false); // already frozen: kept
    navigation.setSelectedAction(A::readSelection);

    router.perform(A::readSelection);
    // Nothing but the close request happens until the window reports that it has closed.
    EXPECT_EQ(calls(), std::vector<QString>{QStringLiteral("close")});
    host.finishClose();
    EXPECT_FALSE(handoff.frozenTarget); // the close clears it; the bound copy is used
    EXPECT_FALSE(navigation.selectedAction());
    executor.runUntilIdle();
    // The clock has not moved yet, so the editor is activated at 0 ms.
    EXPECT_EQ(calls().back(), QStringLiteral("activate editor at 0"));
    executor.advance(0.110);
    // At 110 ms the log still holds just the close and the activation.
    EXPECT_EQ(calls().size(), 2u);
    executor.advance(0.020);
    // The clock has been moved on to 130 ms, yet the read is logged at 120: the executor runs a
    // timer at its due time, not at the end of the advance.
    EXPECT_EQ(calls().back(), QStringLiteral("readSelection Menu bar 1 menuBar at 120"));
    EXPECT_LE(activeChecks, 4); // in slices of at most 20 ms until active at 50 ms
    EXPECT_GE(activeChecks, 3);
}

TEST_F(DeferredActions, FocusHandoffWithoutTargetReturnsAtOnce)
{
    // With no window in front there is nothing to capture, and the handoff has no target to wait
    // for.
    frontmost.reset();
    handoff.captureFocusTargetIfNeeded(false);
    router.perform(A::readSelection);
    host.finishClose();
    executor.runUntilIdle();
    // The clock was never advanced, so the time of 0 shows that the settle period was skipped. The
    // handed-back flag is 1 here too.
    EXPECT_EQ(calls().back(), QStringLiteral("readSelection Menu bar 1 menuBar at 0"));
}

TEST_F(DeferredActions, SecondActionOfAShowingIsDroppedAndTheNextShowingAcceptsOne)
{
    router.perform(A::ocrCapture);
    router.perform(A::ocrCapture); // Return pressed twice quickly
    // A different action is dropped just like a repeated one, as the slot belongs to the showing
    // and not to the action.
    router.perform(A::quitApplication);
    host.finishClose();
    executor.runUntilIdle();
    // One "close" for three calls: dropped actions do not ask the window to close again.
    EXPECT_EQ(calls(), (std::vector<QString>{QStringLiteral("close"),
                                             QStringLiteral("status Menu bar triggered OCR Capture."),
                                             QStringLiteral("startOCRCapture")}));

    // Setting the flag is enough to simulate a new showing, because the finished close already
    // gave the router its next generation.
    host.shown = true;
    router.perform(A::quitApplication);
    EXPECT_EQ(calls().back(), QStringLiteral("close"));
    host.finishClose();
    // Quitting runs within the close itself, with no turn of the executor in between.
    EXPECT_EQ(calls().back(), QStringLiteral("quit"));
}

TEST_F(DeferredActions, TransportActionsRunAtOnceAndKeepThePopoverOpen)
{
    for (A action :
         {A::pausePlayback, A::stopPlayback, A::previousSentence, A::nextSentence, A::previousPlaylistItem,
          A::nextPlaylistItem, A::toggleMiniStripInformation, A::scrubPlayback})
        router.perform(action);
    // Eight actions give eight entries, but not one each: the information toggle adds "refit"
    // after its own call, and scrubPlayback logs nothing.
    EXPECT_EQ(calls(), (std::vector<QString>{QStringLiteral("playPause"), QStringLiteral("stop"),
                                             QStringLiteral("sentence -1"), QStringLiteral("sentence 1"),
                                             QStringLiteral("item -1"), QStringLiteral("item 1"),
                                             QStringLiteral("information"), QStringLiteral("refit")}));
    EXPECT_TRUE(host.shown);
    // The slot is still free, so an action that needs the close could follow in the same showing.
    EXPECT_FALSE(router.transition().deferredActionGeneration);
}

TEST_F(DeferredActions, PanelsOpenInsideThePopover)
{
    // Selected first, so that the check below can see the selection being cleared when the panel
    // opens.
    navigation.setSelectedAction(A::readURL);
    router.perform(A::readURL);
    // The old feedback is reset before the panel appears, and the refit comes last, once the
    // content has changed.
    EXPECT_EQ(calls(), (std::vector<QString>{QStringLiteral("resetReadURLFeedback"),
                                             QStringLiteral("readURLPanel"), QStringLiteral("refit")}));
    EXPECT_FALSE(navigation.selectedAction());

    log.clear();
    // Without access the popover goes before the alert asks for it: over the alert it would hide it.
    commands->screenRecordingGranted = false;
    router.perform(A::bookReading);
    // The request follows the close call directly, without waiting for the window to report that
    // it has closed.
    EXPECT_EQ(calls(), (std::vector<QString>{QStringLiteral("close"), QStringLiteral("screenRecording")}));
    // Completes the pending close first; the next showing would otherwise start with the old one
    // still outstanding.
    host.finishClose();
    host.shown = true;
    log.clear();
    commands->screenRecordingGranted = true;
    router.perform(A::bookReading);
    EXPECT_EQ(calls().back(), QStringLiteral("bookSetupPanel"));
    EXPECT_TRUE(host.shown);
}

TEST_F(DeferredActions, KeyboardShortcutsActivatesAtOnceAndOpensSettingsAfterTheClose)
{
    router.perform(A::openKeyboardShortcuts);
    // The section is chosen and the application activated while the popover is still open. Opening
    // the window is the one part that waits.
    EXPECT_EQ(calls(),
              (std::vector<QString>{QStringLiteral("section %1").arg(int(SettingsSection::shortcuts)),
                                    QStringLiteral("activateApplication"), QStringLiteral("close")}));
    host.finishClose();
    // Unlike quitting, the settings window does not open inside the close but is posted to the
    // executor.
    EXPECT_EQ(calls().back(), QStringLiteral("close"));
    executor.runUntilIdle(); // the next turn of the main loop
    EXPECT_EQ(calls().back(), QStringLiteral("settingsWindow"));
}

// The whole log is compared, so a stray "close" would fail the test: a hidden popover has nothing
// to wait for.
TEST_F(DeferredActions, WithThePopoverClosedActionsRunAtOnce)
{
    host.shown = false;
    router.perform(A::playlistPosition);
    router.perform(A::showIconPill);
    router.perform(A::chooseVoiceConfiguration);
    router.perform(A::readClipboard);
    executor.runUntilIdle();
    EXPECT_EQ(calls(), (std::vector<QString>{
                           QStringLiteral("workspace %1").arg(int(HugeReadingSidePane::playlist)),
                           QStringLiteral("player %1").arg(int(ReadNowOverlayIdlePresentation::iconPill)),
                           QStringLiteral("voicePicker"), QStringLiteral("readClipboard")}));
}

TEST_F(DeferredActions, NothingRunsOnceTheApplicationSideIsGone)
{
    router.perform(A::readClipboard);
    // Released between the request and the close, so the deferred action finds its target gone
    // when its turn comes.
    commands.reset(); // the router holds it weakly
    host.finishClose();
    executor.runUntilIdle();
    router.perform(A::pausePlayback);
    router.perform(A::bookReading);
    // The later actions leave no trace either, not even a second "close" or the book setup panel.
    EXPECT_EQ(calls(), std::vector<QString>{QStringLiteral("close")});
}

} // namespace
} // namespace vz
