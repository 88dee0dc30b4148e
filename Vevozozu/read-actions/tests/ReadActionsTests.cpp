// The read actions over a recording read start: what each hands to read start, the Draft Reader hand-off,
// the statuses and notices of their failures, Read URL's cancel and supersession, and OCR Capture's two
// steps with the stash between them.

#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/Capture.h"
#include "Vevozozu/app-state/groups/DraftReader.h"
#include "Vevozozu/app-state/groups/Permissions.h"
#include "Vevozozu/app-state/groups/ReadTiming.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/read-actions/ReadActions.h"
#include "Vevozozu/read-actions/tests/ReadActionsFakes.h"
#include "Vevozozu/text-preparation/SpeechNormalizationSetting.h"
#include "platform/async/tests/HeldLane.h"

#include <gtest/gtest.h>

using namespace vz;
using namespace vz::test;

namespace {

// Adds the fakes of this suite to the base fixture and builds one ReadActions over them. Tests
// script the fakes through the shared pointers below, before or after the actions are made.
class ReadActionsBehaviour : public ReadActionsTest {
protected:
    void configure(AppStateEnvironment& env) override
    {
        env.services.privacyAccess = access;
        env.services.permissionGuidancePresenter = guidance;
        env.services.menuBarActionFeedbackPresenter = notices;
        env.services.readURLArticleLoader = loader;
        env.services.ocrCaptureService = ocr;
    }
    ReadActions& actions()
    {
        // state() runs configure() on its first call, so the fakes are in the environment by the
        // time the dependencies are gathered from it.
        if (!m_actions)
            m_actions = std::make_shared<ReadActions>(
                state(), readActionDependencies(state(), readStart, speechText()));
        return *m_actions;
    }
    // Runs the task until nothing more can go on, which is not always its end: a load the fake
    // loader holds leaves the task suspended, and it continues in a later executor.runUntilIdle().
    void run(Task<void> task)
    {
        auto handle = spawn(executor, std::move(task));
        executor.runUntilIdle();
    }
    // The pending start is kept in the state, so a ReadActionTiming made for just this question
    // sees what the actions left there.
    bool pendingTiming() { return ReadActionTiming(state()).hasPendingReadActionTiming(); }
    // Refers to the live status. A test that needs the value of one moment has to copy it, as the
    // cancel-after-admission test does with `during`.
    const ReadURLFeedback& feedback() { return state().status().readURLFeedback(); }

    std::shared_ptr<RecordingReadStart> readStart = std::make_shared<RecordingReadStart>();
    std::shared_ptr<ScriptedPrivacyAccess> access = std::make_shared<ScriptedPrivacyAccess>();
    std::shared_ptr<ScriptedGuidance> guidance = std::make_shared<ScriptedGuidance>();
    std::shared_ptr<RecordingNotices> notices = std::make_shared<RecordingNotices>();
    std::shared_ptr<ScriptedArticleLoader> loader = std::make_shared<ScriptedArticleLoader>();
    std::shared_ptr<ScriptedOCR> ocr = std::make_shared<ScriptedOCR>();

private:
    // Belongs to the derived class, so it is destroyed before the state and the pipeline in the
    // base that it was built over.
    std::shared_ptr<ReadActions> m_actions;
};

const ReaderHelperSourceApplication browser{QStringLiteral("firefox"), QStringLiteral("Firefox"),
                                            QStringLiteral("A page")};

TEST_F(ReadActionsBehaviour, ReadClipboardLoadsTheDraftReaderAndReadsThePreparedText)
{
    // The spaces in front and the newline at the end tell the untouched original from the prepared
    // text; the price and the time give the preparation something to work on.
    const QString clipboard = QStringLiteral("  It costs $5 at 10:30.\n");
    capture->clipboard = clipboard;
    // Set beforehand to show that loading the clipboard clears it: the status is expected to be
    // empty further down.
    state().draftReader().setDraftReaderStatus(QStringLiteral("old status"));
    run(actions().readClipboard(ReadActionOrigin::menuBar));

    // The expected text comes from the same preparation over the same state and not from a
    // literal, so the test does not depend on the details of the normalization rules.
    const QString prepared = SpeechTextPipeline(state(), pipelineDependencies(state()))
                                 .prepareNormalizedSpeechText(clipboard, QStringLiteral("x"));
    ASSERT_EQ(readStart->reads.size(), 1);
    const StartedRead& read = readStart->reads.front();
    EXPECT_EQ(read.text, prepared);
    // The original keeps its surrounding white space; only the text to be spoken is prepared.
    EXPECT_EQ(read.originalSourceText, clipboard);
    EXPECT_EQ(read.source, ContentSource::clipboard);
    EXPECT_EQ(read.origin, ReadActionOrigin::menuBar);
    // Three absences in one check: Read Clipboard passes no source program, no title of its own
    // and no gate.
    EXPECT_FALSE(read.sourceContext || read.titleOverride || read.hadGate);

    const DraftReader& draft = state().draftReader();
    EXPECT_EQ(draft.draftText(), prepared);
    EXPECT_EQ(draft.draftReaderTitleDraft(), QStringLiteral("Clipboard"));
    EXPECT_EQ(draft.draftReaderSource(), DraftReaderSource::imported);
    // The baseline is set together with the draft, to the same text and title.
    EXPECT_EQ(draft.draftReaderBaselineText(), prepared);
    EXPECT_EQ(draft.draftReaderBaselineTitle(), QStringLiteral("Clipboard"));
    EXPECT_EQ(draft.draftReaderStatus(), QString());
    EXPECT_EQ(state().status().interactionStatus(), QStringLiteral("Read Clipboard was triggered."));
    EXPECT_EQ(state().status().captureStatus(),
              QStringLiteral("Loaded text from the clipboard into the draft reader."));
    // The read was admitted, so no start time may be left waiting.
    EXPECT_FALSE(pendingTiming());
    EXPECT_TRUE(notices->notices.isEmpty());
}

TEST_F(ReadActionsBehaviour, ReadClipboardWithoutTextReadsNothingAndNotifiesOnlyInteractiveCallers)
{
    // The capture status is set for every origin; a notice is added only for the menu bar and the
    // two kinds of shortcut.
    const struct {
        ReadActionOrigin origin;
        bool notified;
    } cases[] = {{ReadActionOrigin::menuBar, true},
                 {ReadActionOrigin::globalShortcut, true},
                 {ReadActionOrigin::closedAppShortcut, true},
                 {ReadActionOrigin::currentWindow, false},
                 {ReadActionOrigin::background, false}};
    // Gives the draft something to lose: it must come through all five failures unchanged.
    state().draftReader().setDraftText(QStringLiteral("kept"));
    for (const auto& c : cases) {
        // The fake only ever appends, so without this the count below would include the earlier
        // cases.
        notices->notices.clear();
        run(actions().readClipboard(c.origin));
        const QString sentence = QStringLiteral("Clipboard is empty or does not currently contain text.");
        EXPECT_EQ(state().status().captureStatus(), sentence);
        // Asserted and not just expected, because front() on an empty list is undefined.
        ASSERT_EQ(notices->notices.size(), c.notified ? 1 : 0);
        if (c.notified)
            EXPECT_EQ(notices->notices.front(),
                      (MenuBarActionFeedback{QStringLiteral("Couldn’t Read Clipboard"), sentence,
                                             MenuBarActionFeedback::Kind::readAction}));
        EXPECT_FALSE(pendingTiming());
    }
    EXPECT_TRUE(readStart->reads.isEmpty());
    EXPECT_EQ(state().draftReader().draftText(), QStringLiteral("kept"));
}

// Each read action prepares what it took once and hands read start that speech text to read as it is;
// text with numbers shows a second preparation, which would rewrite the prepared text again.
TEST_F(ReadActionsBehaviour, EachReadActionHandsReadStartTheSpeechTextItPrepared)
{
    const QString taken = QStringLiteral("It costs $5 at 10:30.");
    // The actions are wrapped in functions so that each is called only in its own turn of the
    // loop, after the loader and the other fakes have been given the text.
    const struct {
        const char* name;
        std::function<Task<void>()> act;
    } cases[] = {
        {"Read Clipboard", [&] { return actions().readClipboard(ReadActionOrigin::menuBar); }},
        {"Read Selection",
         [&] { return actions().readSelection(QStringLiteral("Menu"), false, ReadActionOrigin::menuBar); }},
        {"Read URL", [&] { return actions().readURL(QStringLiteral("https://example.com/p")); }},
        {"OCR Capture",
         [&] {
             return actions().readOCRRegion(OCRSelectionRegion{1, QRectF(0, 0, 10, 10)});
         }},
    };
    capture->clipboard = taken;
    capture->answer = taken;
    ocr->answer = taken;
    // Without normalization the price would not be spelled out, and the check for "five dollars"
    // would have nothing to find.
    state().services().speechNormalization->setEnabled(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves one entry per action, so the size check counts this action alone.
        readStart->reads.clear();
        // Only Read URL loads an article; the other actions do not touch this.
        loader->immediate = ReadURLArticleResult(article(QStringLiteral("T"), taken));
        run(c.act());
        ASSERT_EQ(readStart->reads.size(), 1);
        // True only when the action came in through startPreparedReadNow().
        EXPECT_TRUE(readStart->reads.front().prepared);
        // "$5" has become "five dollars", so the text handed over is the prepared one and not the
        // text as it was taken.
        EXPECT_TRUE(readStart->reads.front().text.contains(QStringLiteral("five dollars")))
            << readStart->reads.front().text.toStdString();
    }
}

TEST_F(ReadActionsBehaviour, ReadSelectionReadsTheCapturedTextWithItsSourceProgram)
{
    capture->answer = QStringLiteral("Selected words here.");
    // Set before the action runs, because the source program is looked up as part of it.
    resolver->application = browser;
    run(actions().readSelection(QStringLiteral("Global shortcut"), false, ReadActionOrigin::globalShortcut));

    ASSERT_EQ(readStart->reads.size(), 1);
    const StartedRead& read = readStart->reads.front();
    EXPECT_EQ(read.source, ContentSource::selectedText);
    EXPECT_EQ(read.originalSourceText, QStringLiteral("Selected words here."));
    // The program's identifier, name and window title all travel with the read.
    EXPECT_EQ(read.sourceContext,
              (ReadSourceContext{browser.bundleID, browser.displayName, browser.activeTitle}));
    EXPECT_EQ(read.origin, ReadActionOrigin::globalShortcut);
    EXPECT_EQ(state().draftReader().draftReaderTitleDraft(), QStringLiteral("Selected Text"));
    EXPECT_EQ(state().draftReader().draftReaderSource(), DraftReaderSource::imported);
    // The draft and the read hold the same prepared text.
    EXPECT_EQ(state().draftReader().draftText(), read.text);
    EXPECT_EQ(state().status().interactionStatus(),
              QStringLiteral("Global shortcut triggered Read Selection."));
    // Only the opening is compared; the status may go on after it.
    EXPECT_TRUE(state().status().captureStatus().startsWith(
        QStringLiteral("Captured selected text from another app.")));
    // The fake grants accessibility unless told otherwise, and a successful capture records that
    // in the state.
    EXPECT_EQ(state().permissions().accessibilityPermissionState(), AccessibilityPermissionState::granted);
}

TEST_F(ReadActionsBehaviour, ReadSelectionFailuresExplainThemselvesByOrigin)
{
    using Kind = SelectionCaptureError::Kind;
    // Shared by two kinds of failure, an empty selection and an unavailable clipboard fallback,
    // when the action came from the menu bar or a shortcut.
    const QString noSelection =
        QStringLiteral("No text is selected. Select text in the current app, then try Read Selection again.");
    // Builds the expected sentence from the program's name and the way the action was started. For
    // "Firefox" and the menu bar it begins "We couldn’t capture the selected text from Firefox.
    // Try selecting it again, or use the keyboard shortcut"; for a shortcut the middle part asks
    // for a retry of that shortcut instead.
    const auto couldNot = [](const QString& name, bool menuBar) {
        const QString opening = QStringLiteral("We couldn’t capture the selected text from ") + name;
        const QString closing =
            QStringLiteral(" If it keeps failing, contact us through the Help menu so we can investigate.");
        return menuBar
                   ? opening +
                         QStringLiteral(". Try selecting it again, or use the keyboard shortcut after "
                                        "selecting the text; it may be more reliable than Read Selection "
                                        "from the menu bar.") +
                         closing
                   : opening + QStringLiteral(". Try selecting it again, then retry the keyboard shortcut.") +
                         closing;
    };
    // Callers from the menu bar or a shortcut get a sentence written for the user and a notice
    // with the same words. The current window and background reads get the error's own message and
    // no notice. Among the interactive cases, selectionNotShared is the one that keeps its own
    // message.
    const struct {
        Kind kind;
        ReadActionOrigin origin;
        bool menuBarFlag;
        // With no known program the sentence says "the current app" in place of a name.
        std::optional<ReaderHelperSourceApplication> source;
        QString status;
        bool notified;
    } cases[] = {
        {Kind::emptySelection, ReadActionOrigin::globalShortcut, false, browser, noSelection, true},
        {Kind::clipboardFallbackUnavailable, ReadActionOrigin::menuBar, true, browser, noSelection, true},
        {Kind::selectionNotShared, ReadActionOrigin::globalShortcut, false, browser,
         SelectionCaptureError::of(Kind::selectionNotShared).message(), true},
        {Kind::noFocusedElement, ReadActionOrigin::menuBar, true, browser,
         couldNot(QStringLiteral("Firefox"), true), true},
        {Kind::noFocusedElement, ReadActionOrigin::menuBar, true, std::nullopt,
         couldNot(QStringLiteral("the current app"), true), true},
        {Kind::unsupportedSelection, ReadActionOrigin::closedAppShortcut, false, browser,
         couldNot(QStringLiteral("Firefox"), false), true},
        {Kind::emptySelection, ReadActionOrigin::currentWindow, false, browser,
         SelectionCaptureError::of(Kind::emptySelection).message(), false},
        {Kind::messagingFailed, ReadActionOrigin::background, false, browser,
         SelectionCaptureError::of(Kind::messagingFailed).message(), false},
    };
    for (const auto& c : cases) {
        notices->notices.clear();
        // Accessibility stays granted in this test, so the failures reach the explanation by kind
        // and not the permission alert.
        capture->answer = fail(SelectionCaptureError::of(c.kind));
        resolver->application = c.source;
        run(actions().readSelection(QStringLiteral("Menu bar"), c.menuBarFlag, c.origin));
        // The kind and the origin are printed because the cases have no names to tell them apart
        // when one fails.
        EXPECT_EQ(state().status().captureStatus(), c.status) << int(c.kind) << ' ' << int(c.origin);
        // Guards the front() calls below against an empty list.
        ASSERT_EQ(notices->notices.size(), c.notified ? 1 : 0);
        if (c.notified) {
            EXPECT_EQ(notices->notices.front().title, QStringLiteral("Couldn’t Capture Selected Text"));
            EXPECT_EQ(notices->notices.front().message, c.status);
        }
        EXPECT_FALSE(pendingTiming());
    }
    // Checked once after the loop: not one of the failures may have reached read start.
    EXPECT_TRUE(readStart->reads.isEmpty());
}

TEST_F(ReadActionsBehaviour, ReadSelectionWithoutAccessibilityNamesTheActionAndShowsNoNotice)
{
    access->accessibility = false;
    // Both conditions matter. Accessibility being off is not enough for the alert, since a capture
    // that succeeds without it is simply read, as the next test shows.
    capture->answer = fail(SelectionCaptureError::of(SelectionCaptureError::Kind::messagingFailed));
    run(actions().readSelection(QStringLiteral("Menu bar"), true, ReadActionOrigin::menuBar));
    EXPECT_EQ(
        state().status().captureStatus(),
        QStringLiteral("Accessibility access is required for Read Selection. Enable Vevozozu in Settings > "
                       "Accessibility, then retry Read Selection."));
    // The menu bar would otherwise get a notice for a failed capture; here the permission alert
    // has already been shown.
    EXPECT_TRUE(notices->notices.isEmpty());
    // The alert was answered with "go on", yet access is still off afterwards, so there is no
    // second attempt.
    EXPECT_EQ(capture->calls, 1); // what comes without accessibility was tried first
    EXPECT_EQ(guidance->presented, QList{PermissionGuidanceKind::readSelection});
    EXPECT_EQ(state().permissions().accessibilityPermissionState(), AccessibilityPermissionState::notGranted);
    EXPECT_FALSE(pendingTiming());
}

// The primary selection or a copy gives the text without accessibility: nothing is asked, and it is read.
TEST_F(ReadActionsBehaviour, ReadSelectionWithoutAccessibilityReadsWhatCameWithoutItAndAsksNothing)
{
    // Access is off, but the capture below succeeds all the same, and that success decides what
    // happens.
    access->accessibility = false;
    capture->answer = QStringLiteral("Selected in a terminal.");
    run(actions().readSelection(QStringLiteral("Global shortcut"), false, ReadActionOrigin::globalShortcut));
    EXPECT_TRUE(guidance->presented.isEmpty());
    ASSERT_EQ(readStart->reads.size(), 1);
    EXPECT_EQ(readStart->reads.front().originalSourceText, QStringLiteral("Selected in a terminal."));
    EXPECT_EQ(capture->calls, 1);
    // The state records the missing permission even though the text was read.
    EXPECT_EQ(state().permissions().accessibilityPermissionState(), AccessibilityPermissionState::notGranted);
}

// The time the user spends in the permission alert is theirs, not the wait for sound.
TEST_F(ReadActionsBehaviour, ReadSelectionTimingLeavesOutTheTimeThePermissionAlertWasOpen)
{
    access->accessibility = false;
    capture->answer = fail(SelectionCaptureError::of(SelectionCaptureError::Kind::noFocusedElement));
    // Plays a user who takes 40 seconds in the alert and turns accessibility on there. The capture
    // answer changes too, so the attempt after the alert succeeds where the first one failed.
    guidance->whileOpen = [&] {
        executor.setWallClock(executor.wallClock().addSecs(40));
        access->accessibility = true;
        capture->answer = QStringLiteral("Readable once accessibility is on.");
    };
    readStart->answer = ReadNowPlaybackAdmission::pendingUserDecision; // keeps the pending start
    // Taken before the action starts, as the point from which the pending start is measured.
    const QDateTime started = executor.wallClock();
    run(actions().readSelection(QStringLiteral("Global shortcut"), false, ReadActionOrigin::globalShortcut));
    ASSERT_EQ(readStart->reads.size(), 1);
    // One attempt before the alert and one after it, made because access was on by then.
    EXPECT_EQ(capture->calls, 2);
    const auto pending = state().readTiming().pendingReadActionStartedAt();
    // With nothing pending the dereference below would be undefined, so the test stops here in
    // that case.
    ASSERT_TRUE(pending);
    // The pending start has moved by the full 40 s, that is 40000 ms. Had it stayed at the moment
    // of the shortcut, the difference would be 0 and the time in the alert would count as waiting.
    EXPECT_EQ(started.msecsTo(*pending), 40000);
}

TEST_F(ReadActionsBehaviour, ReadURLReadsTheCleanedArticleUnderItsTitle)
{
    // The spaces around the title are there to be trimmed: read start and the feedback both get
    // "The Title".
    loader->immediate =
        ReadURLArticleResult(article(QStringLiteral("  The Title "), QStringLiteral("Body of the article.")));
    run(actions().readURL(QStringLiteral("https://example.com/a")));

    ASSERT_EQ(readStart->reads.size(), 1);
    const StartedRead& read = readStart->reads.front();
    EXPECT_EQ(read.source, ContentSource::webArticle);
    EXPECT_EQ(read.titleOverride, QStringLiteral("The Title"));
    EXPECT_EQ(read.origin, ReadActionOrigin::currentWindow);
    // Unlike Read Clipboard, Read URL passes a gate, through which a cancel or a newer request can
    // still stop the read just before it begins.
    EXPECT_TRUE(read.hadGate);
    ASSERT_TRUE(read.originalSourceText);
    // The text of the page is put together with its title in front of the body.
    EXPECT_TRUE(read.originalSourceText->startsWith(QStringLiteral("The Title")));
    EXPECT_TRUE(read.originalSourceText->contains(QStringLiteral("Body of the article.")));
    EXPECT_EQ(feedback(), ReadURLFeedback::success(QStringLiteral("The Title")));
    // The request is over once the read is admitted: its identifier is gone and there is nothing
    // left to cancel.
    EXPECT_FALSE(actions().readURLRequestID());
    EXPECT_FALSE(actions().readURLRequestCanCancel());
    EXPECT_FALSE(pendingTiming());
    // Read URL leaves the Draft Reader alone.
    EXPECT_EQ(state().draftReader().draftReaderSource(), DraftReaderSource::new_);
}

TEST_F(ReadActionsBehaviour, ReadURLOutcomesEndTheRequest)
{
    // Each row pairs what the loader brings with what read start answers. The admission matters
    // only if the article gets that far, so the rows that fail earlier simply carry `admitted`.
    // The last row has an empty title, and the site's name takes its place in the feedback.
    const struct {
        ReadURLArticleResult loaded;
        ReadNowPlaybackAdmission admission;
        ReadURLFeedback expected;
        // Only a read waiting for the user's decision keeps its start time; failures and a
        // rejection drop it.
        bool pendingAfter;
    } cases[] = {
        {fail(ReadURLArticleFailure::insecureURL), ReadNowPlaybackAdmission::admitted,
         ReadURLFeedback::failure(ReadURLArticleFailure::insecureURL), false},
        {fail(ReadURLArticleFailure::timedOut), ReadNowPlaybackAdmission::admitted,
         ReadURLFeedback::failure(ReadURLArticleFailure::timedOut), false},
        // Only boilerplate: nothing readable remains.
        {article(QString(), QStringLiteral("Advertisement"), QString()), ReadNowPlaybackAdmission::admitted,
         ReadURLFeedback::failure(ReadURLArticleFailure::extractionFailed), false},
        {article(QStringLiteral("T"), QStringLiteral("Text.")), ReadNowPlaybackAdmission::rejected,
         ReadURLFeedback::playbackNotAdmitted(), false},
        {article(QString(), QStringLiteral("Text."), QStringLiteral("Site")),
         ReadNowPlaybackAdmission::pendingUserDecision, ReadURLFeedback::success(QStringLiteral("Site")),
         true},
    };
    for (const auto& c : cases) {
        loader->immediate = c.loaded;
        readStart->answer = c.admission;
        // A start left pending by one case would show up in the next, so this keeps the cases
        // independent of their order.
        ReadActionTiming(state()).cancelPendingReadActionTiming();
        run(actions().readURL(QStringLiteral("https://example.com")));
        EXPECT_EQ(feedback(), c.expected);
        EXPECT_EQ(pendingTiming(), c.pendingAfter);
        // Holds for every row: no outcome may leave the request open, or it would still look as if
        // it could be cancelled.
        EXPECT_FALSE(actions().readURLRequestID());
    }
}

TEST_F(ReadActionsBehaviour, CancellingReadURLWhileLoadingDropsTheLateResult)
{
    // No immediate result is set, so the loader holds the load and run() returns with the request
    // still loading.
    run(actions().readURL(QStringLiteral("https://example.com/slow")));
    EXPECT_EQ(feedback(), ReadURLFeedback::loading());
    EXPECT_TRUE(actions().readURLRequestCanCancel());

    // The fake loader answers the cancel by ending the held load with `cancelled`; the request's
    // coroutine picks that up in the run that follows.
    EXPECT_TRUE(actions().cancelReadURL());
    executor.runUntilIdle();
    EXPECT_EQ(loader->cancels, 1);
    EXPECT_EQ(feedback(), ReadURLFeedback::failure(ReadURLArticleFailure::cancelled));
    // The load did come back, with a failure, and nothing may start from it.
    EXPECT_TRUE(readStart->reads.isEmpty());
    // Nothing running: the cancel has nothing to do.
    EXPECT_TRUE(actions().cancelReadURL());
    // The second cancel also returns true, but it does not reach the loader: the count stays at
    // one.
    EXPECT_EQ(loader->cancels, 1);
}

TEST_F(ReadActionsBehaviour, ReadURLCannotBeCancelledOnceItsReadIsAdmitted)
{
    loader->immediate = ReadURLArticleResult(article(QStringLiteral("T"), QStringLiteral("Text.")));
    // Both are optional so that a hook that did not run shows as "no value" and fails the
    // comparisons, where a plain bool might pass by chance.
    std::optional<bool> cancelled;
    std::optional<ReadURLFeedback> during;
    // The gate admits, then the user tries to cancel while the read starts.
    class GateThenCancel final : public ReadNowStarting {
    public:
        // Runs after didAdmit() and before the answer is returned, the moment this test is about.
        // RecordingReadStart's onRead comes too early for it, before the gate is asked.
        std::function<void()> afterAdmit;
        Task<ReadNowPlaybackAdmission> startPreparedReadNow(QString, ContentSource, std::optional<QString>,
                                                            std::optional<ReadSourceContext>,
                                                            std::optional<QString>, ReadActionOrigin,
                                                            std::optional<ReadAdmissionGate> gate) override
        {
            // The gate is used without a check because Read URL passes one with every read.
            if (!gate->shouldAdmit())
                co_return ReadNowPlaybackAdmission::rejected;
            gate->didAdmit();
            afterAdmit();
            co_return ReadNowPlaybackAdmission::admitted;
        }
        // Sends both ways in through the same gate steps, so it does not matter which one the
        // action uses.
        Task<ReadNowPlaybackAdmission> startReadNow(QString text, ContentSource source,
                                                    std::optional<QString> original,
                                                    std::optional<ReadSourceContext> context,
                                                    std::optional<QString> title, ReadActionOrigin origin,
                                                    std::optional<ReadAdmissionGate> gate) override
        {
            return startPreparedReadNow(std::move(text), source, std::move(original), std::move(context),
                                        std::move(title), origin, std::move(gate));
        }
        Task<void> runQueueTest(QString) override { co_return; }
    };
    auto starter = std::make_shared<GateThenCancel>();
    // The fixture's actions are tied to the recording read start, so this test makes its own over
    // the same state and pipeline.
    auto own = std::make_shared<ReadActions>(state(), readActionDependencies(state(), starter, speechText()));
    // Set only now because it needs `own`. It captures by reference, so the starter does not keep
    // the actions alive in a cycle, and the locals it uses last until run() is over.
    starter->afterAdmit = [&] {
        during = feedback();
        cancelled = own->cancelReadURL();
    };
    run(own->readURL(QStringLiteral("https://example.com")));
    EXPECT_EQ(during, ReadURLFeedback::startingPlayback());
    // False says the cancel came too late; in the other tests a cancel that succeeds, or has
    // nothing to do, returns true.
    EXPECT_EQ(cancelled, false);
    // The refused cancel must not reach the loader either.
    EXPECT_EQ(loader->cancels, 0);
    EXPECT_EQ(feedback(), ReadURLFeedback::success(QStringLiteral("T")));
}

TEST_F(ReadActionsBehaviour, ANewerReadURLSupersedesTheFirst)
{
    // Both loads are held, so two requests are under way when the first page arrives.
    run(actions().readURL(QStringLiteral("https://example.com/first")));
    run(actions().readURL(QStringLiteral("https://example.com/second")));
    // Ends the oldest waiting load, which is the first page's. Its request has been replaced, so
    // the page is dropped, and the feedback stays at loading for the second.
    loader->finish(article(QStringLiteral("First"), QStringLiteral("First text.")));
    executor.runUntilIdle();
    EXPECT_TRUE(readStart->reads.isEmpty());
    EXPECT_EQ(feedback(), ReadURLFeedback::loading());
    loader->finish(article(QStringLiteral("Second"), QStringLiteral("Second text.")));
    executor.runUntilIdle();
    // One read in total, and it is the second page's.
    ASSERT_EQ(readStart->reads.size(), 1);
    EXPECT_EQ(readStart->reads.front().titleOverride, QStringLiteral("Second"));
    EXPECT_EQ(feedback(), ReadURLFeedback::success(QStringLiteral("Second")));
}

// A page's text is cleaned up and prepared on the stores' lane, here held until the test lets it go: a
// cancel, or a newer page, while it is prepared keeps it from starting, and the newer page still starts.
class ReadURLOnAHeldLane;
// One thing that can happen while the page's text waits on the lane, with what must come of it.
// The fixture is declared ahead of this struct because the function pointer takes it as a
// parameter.
struct HeldPageCase {
    const char* name;
    // A plain function pointer: the lambdas in the table capture nothing and reach the fixture
    // through the argument.
    void (*meanwhile)(ReadURLOnAHeldLane&);
    const char* started; // the title of the read that starts, or none
    ReadURLFeedback feedback;
};

// Takes its parameter through WithParamInterface because the base is already a ::testing::Test;
// TestWithParam would bring in a second one. `actions` is made public for the lambdas in the
// table, which are not members.
class ReadURLOnAHeldLane : public ReadActionsBehaviour, public ::testing::WithParamInterface<HeldPageCase> {
public:
    // Requests a page that loads at once under the given title. A second call replaces the
    // loader's result, so the newer request gets its own page. The handle lets the caller wait for
    // the request's end.
    TaskHandle<> start(const char* title)
    {
        loader->immediate =
            ReadURLArticleResult(article(QString::fromUtf8(title), QStringLiteral("Its text.")));
        auto handle = spawn(executor, actions().readURL(QStringLiteral("https://example.com/") + title));
        // Goes as far as the held lane allows: the page has been loaded, but its text is not
        // prepared yet.
        executor.runUntilIdle();
        return handle;
    }
    using ReadActionsBehaviour::actions;

protected:
    void configure(AppStateEnvironment& env) override
    {
        // The base has to run too, or the state would be built without the suite's fakes.
        ReadActionsBehaviour::configure(env);
        env.services.storeLane = held.lane();
    }
    // Runs even when a failed assertion ends the test early, so the lane is let go in that case
    // too. After a full run it is a second release.
    void TearDown() override { held.release(); }
    vz::testing::HeldLane held;
};

// The cancel is expected to succeed, since nothing has been admitted while the text is still
// waiting. In the last case the first page is given up without any cancel, just because a second
// was asked for.
const HeldPageCase heldPageCases[] = {
    {"nothing", [](ReadURLOnAHeldLane&) {}, "First", ReadURLFeedback::success(QStringLiteral("First"))},
    {"a cancel", [](ReadURLOnAHeldLane& t) { EXPECT_TRUE(t.actions().cancelReadURL()); }, nullptr,
     ReadURLFeedback::failure(ReadURLArticleFailure::cancelled)},
    {"a newer page", [](ReadURLOnAHeldLane& t) { t.start("Second"); }, "Second",
     ReadURLFeedback::success(QStringLiteral("Second"))},
};

TEST_P(ReadURLOnAHeldLane, WhatComesBetweenThePageAndItsStartDecidesWhatStarts)
{
    const HeldPageCase& c = GetParam();
    // Makes the state before the lane is held, so that its construction does not take place on a
    // held lane.
    state();
    held.hold(executor);
    const TaskHandle<> first = start("First");
    // The page is in; its text waits on the lane, and the request can still be cancelled.
    EXPECT_TRUE(readStart->reads.isEmpty());
    // A page that has arrived but is not prepared still counts as loading.
    EXPECT_EQ(feedback(), ReadURLFeedback::loading());
    EXPECT_TRUE(actions().readURLRequestCanCancel());
    c.meanwhile(*this);
    held.release();
    // Both parts are needed: the first request's task must be done, and no request may be open.
    // The second part covers the newer page, whose handle the case does not keep.
    ASSERT_TRUE(executor.runUntil([&] { return first.isDone() && !actions().readURLRequestID(); }));
    QStringList started;
    // Collects titles and not just a count, so the check shows which of the two pages started.
    for (const StartedRead& read : readStart->reads)
        started << read.titleOverride.value_or(QString());
    // A null title in the table stands for no read at all, hence the empty list.
    EXPECT_EQ(started, c.started ? QStringList{QString::fromUtf8(c.started)} : QStringList());
    EXPECT_EQ(feedback(), c.feedback);
    EXPECT_FALSE(pendingTiming());
}

// GoogleTest does not accept spaces in the names of parameterized tests, so they are taken out: "a
// newer page" becomes "anewerpage".
INSTANTIATE_TEST_SUITE_P(ReadURL, ReadURLOnAHeldLane, ::testing::ValuesIn(heldPageCases),
                         [](const auto& info) {
                             QString name = QString::fromUtf8(info.param.name);
                             name.remove(u' ');
                             return name.toStdString();
                         });

TEST_F(ReadActionsBehaviour, OCRCaptureReadsTheRegionWithTheOriginAndSourceOfItsStart)
{
    resolver->application = browser;
    // Only opens the prompt. The origin and the program in front are stashed now, for the read
    // that follows once a region is chosen.
    run(actions().startOCRCapture(ReadActionOrigin::globalShortcut));
    EXPECT_EQ(ocr->prompts, 1);
    EXPECT_EQ(
        state().status().captureStatus(),
        QStringLiteral("Drag a region across any display to capture text for OCR. Press Escape to cancel."));
    EXPECT_EQ(state().status().playbackStatus(),
              QStringLiteral(
                  "OCR Capture will read the selected screen region with the current engine and voice."));
    EXPECT_EQ(actions().pendingOCRFeedbackOrigin(), ReadActionOrigin::globalShortcut);

    // Another program is in front by the time the region is chosen.
    resolver->application =
        ReaderHelperSourceApplication{QStringLiteral("other"), QStringLiteral("Other"), {}};
    const OCRSelectionRegion region{1, QRectF(10, 20, 300, 100)};
    // Plays the end of the drag. Recognition goes on as a task on the executor, so it needs the
    // run below.
    ocr->onSelect(region);
    executor.runUntilIdle();

    ASSERT_EQ(ocr->recognized, QList<OCRSelectionRegion>{region});
    ASSERT_EQ(readStart->reads.size(), 1);
    const StartedRead& read = readStart->reads.front();
    EXPECT_EQ(read.source, ContentSource::ocr);
    EXPECT_EQ(read.origin, ReadActionOrigin::globalShortcut);
    // Still the browser, although the resolver now names another program: the source is the one
    // stashed at the start of the capture.
    EXPECT_EQ(read.sourceContext->bundleID, browser.bundleID);
    EXPECT_EQ(read.originalSourceText, QStringLiteral("Recognised words."));
    EXPECT_EQ(state().draftReader().draftReaderTitleDraft(), QStringLiteral("OCR Capture"));
    EXPECT_TRUE(state().status().captureStatus().startsWith(
        QStringLiteral("Captured OCR text from the selected region.")));
    EXPECT_FALSE(state().capture().isPerformingOCR());
    // The stash is emptied after use, so a later region cannot inherit this capture's program or
    // origin; currentWindow is the origin's resting value.
    EXPECT_FALSE(actions().pendingOCRSourceApplication());
    EXPECT_EQ(actions().pendingOCRFeedbackOrigin(), ReadActionOrigin::currentWindow);
}

TEST_F(ReadActionsBehaviour, OCRRegionWithoutTextNotifiesAndReadsNothing)
{
    // Recognition itself fails here, after a region has been chosen, which is a different path
    // from a cancel at the prompt.
    ocr->answer = fail(OCRCaptureError(OCRCaptureError::Kind::noRecognizedText));
    run(actions().startOCRCapture(ReadActionOrigin::menuBar));
    ocr->onSelect({0, QRectF(0, 0, 200, 50)});
    executor.runUntilIdle();
    EXPECT_EQ(state().status().captureStatus(),
              QStringLiteral("OCR did not find readable text in the selected region."));
    // The region carries no origin; that it came from the menu bar is known from the stash, and
    // that is why there is a notice.
    ASSERT_EQ(notices->notices.size(), 1);
    EXPECT_EQ(notices->notices.front().title, QStringLiteral("Couldn’t Capture OCR Text"));
    EXPECT_TRUE(readStart->reads.isEmpty());
    // The flag has to be cleared on failure as well, or the capture would look as if it were still
    // running.
    EXPECT_FALSE(state().capture().isPerformingOCR());
    EXPECT_FALSE(pendingTiming());
}

// The status line, which the tray's header shows, says the capture was cancelled unless something else
// has been reported there since the capture was announced.
TEST_F(ReadActionsBehaviour, OCRCaptureCancelledAtThePromptEmptiesTheStashAndSaysSo)
{
    // The two cases differ only in whether another status replaced the announcement before the
    // cancel.
    const struct {
        const char* name;
        QString laterStatus; // empty: nothing reported meanwhile
        QString statusLine;
    } cases[] = {
        {"nothing since", {}, QStringLiteral("OCR capture cancelled.")},
        {"paused meanwhile", QStringLiteral("Playback paused."), QStringLiteral("Playback paused.")},
    };
    resolver->application = browser;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run(actions().startOCRCapture(ReadActionOrigin::menuBar));
        if (!c.laterStatus.isEmpty())
            state().status().setPlaybackStatus(c.laterStatus);
        // The checks follow without running the executor, so the cancel has to take full effect
        // within this call.
        ocr->onCancel();
        // The capture status reports the cancel in both cases; only the playback status gives way
        // to what was reported meanwhile.
        EXPECT_EQ(state().status().captureStatus(), QStringLiteral("OCR capture cancelled."));
        EXPECT_EQ(state().status().playbackStatus(), c.statusLine);
        EXPECT_FALSE(actions().pendingOCRSourceApplication());
        EXPECT_EQ(actions().pendingOCRFeedbackOrigin(), ReadActionOrigin::currentWindow);
    }
}

TEST_F(ReadActionsBehaviour, OCRCaptureWithoutScreenCapture)
{
    // The first case declines the alert, so access is not requested and grantOnRequest changes
    // nothing. The second goes on but is refused, and the settings are opened. In the third the
    // request grants access and the prompt appears.
    const struct {
        bool guidanceProceeds;
        bool grantOnRequest;
        int prompts;
        int openedSettings;
        ScreenRecordingPermissionState after;
    } cases[] = {
        {false, true, 0, 0, ScreenRecordingPermissionState::notGranted},
        {true, false, 0, 1, ScreenRecordingPermissionState::notGranted},
        {true, true, 1, 0, ScreenRecordingPermissionState::granted},
    };
    for (const auto& c : cases) {
        // Has to be reset in each turn, because a granted request leaves the fake's access on.
        access->screenCapture = false;
        access->grantOnRequest = c.grantOnRequest;
        guidance->proceeds = c.guidanceProceeds;
        ocr->prompts = 0;
        ocr->openedSettings = 0;
        run(actions().startOCRCapture(ReadActionOrigin::menuBar));
        EXPECT_EQ(ocr->prompts, c.prompts);
        EXPECT_EQ(ocr->openedSettings, c.openedSettings);
        EXPECT_EQ(state().permissions().screenRecordingPermissionState(), c.after);
        // Without a prompt, the status is the presenter's own explanation and the stash is back at
        // its resting values.
        if (c.prompts == 0) {
            EXPECT_EQ(state().status().captureStatus(), QStringLiteral("Screen capture is needed."));
            EXPECT_FALSE(actions().pendingOCRSourceApplication());
            EXPECT_EQ(actions().pendingOCRFeedbackOrigin(), ReadActionOrigin::currentWindow);
        }
    }
    // One alert per case, including the one whose request was then granted.
    EXPECT_EQ(guidance->presented.size(), 3);
}

// A collaborator the composition forgot stops the start, naming the struct and the field, instead of going
// silently dead.
TEST_F(ReadActionsBehaviour, AnEmptyCollaboratorStopsConstructionNamingIt)
{
    // In this style the child process runs the test again from its beginning up to the death
    // statement, instead of going on from a plain fork, which is unreliable when other threads are
    // running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using Emptying = void (*)(ReadActions::Dependencies&);
    // Each row empties one field, with the message that has to name it. The struct's name is part
    // of the message, which tells these apart from the pipeline's fields of the same name below.
    const struct {
        const char* message;
        Emptying empty;
    } cases[] = {
        {"ReadActions::Dependencies: the composition left its readStart empty",
         [](ReadActions::Dependencies& d) { d.readStart = nullptr; }},
        {"ReadActions::Dependencies: the composition left its privacyAccess empty",
         [](ReadActions::Dependencies& d) { d.privacyAccess = nullptr; }},
        {"ReadActions::Dependencies: the composition left its notices empty",
         [](ReadActions::Dependencies& d) { d.notices = nullptr; }},
        {"ReadActions::Dependencies: the composition left its articleLoader empty",
         [](ReadActions::Dependencies& d) { d.articleLoader = nullptr; }},
        {"ReadActions::Dependencies: the composition left its ocr empty",
         [](ReadActions::Dependencies& d) { d.ocr = nullptr; }},
        {"ReadActions::Dependencies: the composition left its selectionCapture empty",
         [](ReadActions::Dependencies& d) { d.selectionCapture = nullptr; }},
        {"ReadActions::Dependencies: the composition left its permissionGuidance empty",
         [](ReadActions::Dependencies& d) { d.permissionGuidance = nullptr; }},
    };
    for (const auto& c : cases) {
        // Gathered afresh in each turn, so exactly one field is empty and the message cannot come
        // from an earlier case.
        ReadActions::Dependencies d = readActionDependencies(state(), readStart, speechText());
        c.empty(d);
        // The construction runs in a child process, so the loop goes on after each death; the
        // message is matched as a pattern against what the child wrote to standard error.
        EXPECT_DEATH(ReadActions(state(), std::move(d)), c.message);
    }
    // The pipeline the actions share refuses the same gaps when it is made.
    using PipelineEmptying = void (*)(SpeechTextPipeline::Dependencies&);
    // selectionCapture and permissionGuidance appear in both tables, because the actions and the
    // pipeline each check their own dependencies.
    const struct {
        const char* message;
        PipelineEmptying empty;
    } pipelineCases[] = {
        {"SpeechTextPipeline::Dependencies: the composition left its selectionCapture empty",
         [](SpeechTextPipeline::Dependencies& d) { d.selectionCapture = nullptr; }},
        {"SpeechTextPipeline::Dependencies: the composition left its sourceApplications empty",
         [](SpeechTextPipeline::Dependencies& d) { d.sourceApplications = nullptr; }},
        {"SpeechTextPipeline::Dependencies: the composition left its appIdentity empty",
         [](SpeechTextPipeline::Dependencies& d) { d.appIdentity = nullptr; }},
        {"SpeechTextPipeline::Dependencies: the composition left its permissionGuidance empty",
         [](SpeechTextPipeline::Dependencies& d) { d.permissionGuidance = nullptr; }},
    };
    for (const auto& c : pipelineCases) {
        // Taken straight from the state's services, which are filled, so the emptied field is the
        // only cause for a stop.
        SpeechTextPipeline::Dependencies d =
            SpeechTextPipeline::Dependencies::fromServices(state().services());
        c.empty(d);
        EXPECT_DEATH(SpeechTextPipeline(state(), std::move(d)), c.message);
    }
    // Filled from the state's services, nothing is refused: the default state's stand-ins are services.
    ReadActions filled(state(), readActionDependencies(state(), readStart, speechText()));
    // A pipeline without capture services resolves no source program.
    EXPECT_TRUE(SpeechTextPipeline(state()).resolveReaderHelperSourceApplication() == std::nullopt);
}

} // namespace
