// The selection capture against a scripted desktop: the direct read, the fallback decision table, the
// primary selection, and the copy keystroke's wait with the clipboard put back.

#include "Vevozozu/read-actions/SelectionCaptureService.h"
#include "Vevozozu/read-actions/tests/SelectionCaptureFakes.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace vz;
using namespace vz::test;
using Kind = SelectionCaptureError::Kind;
using Outcome = FocusedSelectionRead::Outcome;

namespace {

FocusedSelectionRead element(const char* role, Outcome textOutcome, const QString& text = {},
                             std::optional<SelectedTextRange> range = std::nullopt,
                             const char* description = nullptr)
{
    FocusedSelectionRead read;
    read.focus = Outcome::value;
    read.role = QString::fromLatin1(role);
    if (description)
        read.roleDescription = QString::fromLatin1(description);
    read.selectedText = textOutcome;
    read.text = text;
    read.range = range;
    return read;
}

struct Desktop {
    std::shared_ptr<FakeAccessibility> accessibility = std::make_shared<FakeAccessibility>();
    std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
    std::shared_ptr<FakeWindows> windows = std::make_shared<FakeWindows>();
    SelectionCaptureService service{accessibility, clipboard, windows, windows};

    Desktop()
    {
        windows->active = ActiveWindowFacts{7, 4242, QStringLiteral("gedit"), QStringLiteral("Gedit"),
                                            QStringLiteral("notes")};
        windows->onKeystroke = [this] { clipboard->copyRequested = true; };
    }
};

TEST(SelectionCaptureTest, DirectReadIsTrimmedAndLeavesTheClipboardAlone)
{
    Desktop desktop;
    desktop.clipboard->contents = textClipboard(QStringLiteral("before"));
    desktop.accessibility->answer =
        element("text", Outcome::value, QStringLiteral("  \n selected words \n"), SelectedTextRange{3, 20});
    const auto result = desktop.service.captureSelectedText(true, false);
    ASSERT_TRUE(result);
    EXPECT_EQ(result.value(), QStringLiteral("selected words"));
    EXPECT_EQ(desktop.windows->keystrokes, 0);
    EXPECT_EQ(desktop.clipboard->changes, 0);
    EXPECT_EQ(desktop.accessibility->askedProcess, 4242);
}

struct DecisionCase {
    const char* name;
    Kind error;
    std::optional<QString> role;
    std::optional<QString> description;
    std::optional<SelectedTextRange> range;
    bool menuBar;
    QString frontmost;
    SelectionCaptureClipboardFallbackDecision expected;
};

class FallbackDecisionTest : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(FallbackDecisionTest, Decides)
{
    const auto& c = GetParam();
    EXPECT_EQ(SelectionCaptureService::fallbackDecision({SelectionCaptureError::of(c.error), c.role,
                                                         c.description, c.range, c.menuBar, c.frontmost}),
              c.expected);
}

constexpr auto attempt = SelectionCaptureClipboardFallbackDecision::attemptFallback;
constexpr auto skip = SelectionCaptureClipboardFallbackDecision::skipFallback;
const SelectedTextRange caret{5, 0};

INSTANTIATE_TEST_SUITE_P(
    Table, FallbackDecisionTest,
    ::testing::Values(
        DecisionCase{"finder_group_skips_whatever_the_error",
                     Kind::noFocusedElement,
                     QStringLiteral(" AXGroup "),
                     {},
                     {},
                     true,
                     QStringLiteral("com.apple.Finder"),
                     skip},
        DecisionCase{"group_elsewhere_attempts",
                     Kind::unsupportedSelection,
                     QStringLiteral("AXGroup"),
                     {},
                     {},
                     false,
                     QStringLiteral("nautilus"),
                     attempt},
        DecisionCase{"no_focus", Kind::noFocusedElement, {}, {}, {}, false, {}, attempt},
        DecisionCase{
            "unsupported", Kind::unsupportedSelection, QStringLiteral("label"), {}, {}, false, {}, attempt},
        DecisionCase{"messaging", Kind::messagingFailed, {}, {}, {}, false, {}, attempt},
        DecisionCase{
            "empty_without_range", Kind::emptySelection, QStringLiteral("text"), {}, {}, false, {}, attempt},
        DecisionCase{"empty_with_nonzero_range",
                     Kind::emptySelection,
                     QStringLiteral("text"),
                     {},
                     SelectedTextRange{1, 4},
                     false,
                     {},
                     attempt},
        DecisionCase{"caret_from_shortcut",
                     Kind::emptySelection,
                     QStringLiteral("document web"),
                     {},
                     caret,
                     false,
                     {},
                     skip},
        DecisionCase{"caret_menu_bar_web_role",
                     Kind::emptySelection,
                     QStringLiteral("Document Web"),
                     {},
                     caret,
                     true,
                     {},
                     attempt},
        DecisionCase{"caret_menu_bar_ax_web_area",
                     Kind::emptySelection,
                     QStringLiteral("AXWebArea"),
                     {},
                     caret,
                     true,
                     {},
                     attempt},
        DecisionCase{"caret_menu_bar_web_description",
                     Kind::emptySelection,
                     QStringLiteral("frame"),
                     QStringLiteral("Web page"),
                     caret,
                     true,
                     {},
                     attempt},
        DecisionCase{"caret_menu_bar_text_field",
                     Kind::emptySelection,
                     QStringLiteral("text"),
                     QStringLiteral("text"),
                     caret,
                     true,
                     {},
                     skip},
        DecisionCase{"caret_menu_bar_no_role", Kind::emptySelection, {}, {}, caret, true, {}, skip},
        DecisionCase{"unknown_error", Kind::unknown, {}, {}, {}, true, {}, skip}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SelectionCaptureTest, WithoutFallbackEveryFailureIsReturnedAtOnce)
{
    for (const auto& [read, kind] :
         {std::pair{FocusedSelectionRead{Outcome::failed}, Kind::messagingFailed},
          std::pair{FocusedSelectionRead{Outcome::absent}, Kind::noFocusedElement},
          std::pair{element("label", Outcome::absent), Kind::unsupportedSelection},
          std::pair{element("text", Outcome::failed), Kind::messagingFailed},
          std::pair{element("text", Outcome::value, QStringLiteral("  "), SelectedTextRange{2, 2}),
                    Kind::emptySelection}}) {
        Desktop desktop;
        desktop.clipboard->primary = QStringLiteral("stale");
        desktop.accessibility->answer = read;
        const auto result = desktop.service.captureSelectedText(false, true);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), SelectionCaptureError::of(kind));
        EXPECT_EQ(desktop.windows->keystrokes, 0);
    }
}

TEST(SelectionCaptureTest, CaretFromTheShortcutIsAnEmptySelectionWithoutKeystroke)
{
    Desktop desktop;
    desktop.accessibility->answer = element("text", Outcome::value, QStringLiteral(" \n "), caret);
    desktop.clipboard->primary = QStringLiteral("old text");
    const auto result = desktop.service.captureSelectedText(true, false);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, Kind::emptySelection);
    EXPECT_EQ(desktop.windows->keystrokes, 0);
}

TEST(SelectionCaptureTest, PrimarySelectionComesBeforeTheKeystroke)
{
    Desktop desktop;
    desktop.accessibility->answer = FocusedSelectionRead{Outcome::absent};
    desktop.clipboard->primary = QStringLiteral("  chosen text ");
    const auto result = desktop.service.captureSelectedText(true, false);
    ASSERT_TRUE(result);
    EXPECT_EQ(result.value(), QStringLiteral("chosen text"));
    EXPECT_EQ(desktop.windows->keystrokes, 0);
}

TEST(SelectionCaptureTest, CopyArrivingAtTheThirdPollIsReturnedAndTheClipboardIsBack)
{
    Desktop desktop;
    desktop.accessibility->answer = element("label", Outcome::absent);
    desktop.clipboard->primary = QStringLiteral("   ");
    ClipboardSnapshot before{
        {{{QStringLiteral("text/plain"), "mine"}, {QStringLiteral("image/png"), QByteArray(64, 'x')}}}, {}};
    desktop.clipboard->contents = before;
    desktop.clipboard->copyResult = textClipboard(QStringLiteral("\tcopied\n"));
    desktop.clipboard->copyArrivesAtPoll = 3;
    const auto result = desktop.service.captureSelectedText(true, false);
    ASSERT_TRUE(result);
    EXPECT_EQ(result.value(), QStringLiteral("copied"));
    EXPECT_EQ(desktop.clipboard->pausedMilliseconds, 150);
    EXPECT_EQ(desktop.clipboard->contents, before);
    EXPECT_FALSE(desktop.windows->lastWasTerminal);
}

QStringList* selectionCaptureLines = nullptr;
void keepSelectionCaptureLine(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (selectionCaptureLines && context.category && QByteArray(context.category) == "selection-capture")
        selectionCaptureLines->append(message);
}

struct SelectionCaptureLog {
    SelectionCaptureLog() { selectionCaptureLines = &lines; }
    ~SelectionCaptureLog()
    {
        qInstallMessageHandler(previous);
        selectionCaptureLines = nullptr;
    }
    QStringList lines;
    QtMessageHandler previous = qInstallMessageHandler(keepSelectionCaptureLine);
};

TEST(SelectionCaptureTest, TheCapturesLogLinesNameTheirPhaseInPlainWords)
{
    SelectionCaptureLog log;
    Desktop desktop;
    desktop.accessibility->answer = element("label", Outcome::absent);
    desktop.clipboard->copyResult = textClipboard(QStringLiteral("copied"));
    desktop.clipboard->copyArrivesAtPoll = 1;
    ASSERT_TRUE(desktop.service.captureSelectedText(true, false));

    const QStringList& lines = log.lines;
    QStringList phases;
    static const QRegularExpression phase(QStringLiteral("^capture phase=(\\S+)"));
    for (const QString& line : lines)
        if (const auto match = phase.match(line); match.hasMatch())
            phases << match.captured(1);
    EXPECT_EQ(phases, (QStringList{"clipboard-fallback-attempt", "clipboard-copy-posted",
                                   "clipboard-copy-available"}))
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("DEBUG")).isEmpty()) << lines.join(u'\n').toStdString();
}

TEST(SelectionCaptureTest, NonTextCopyTimesOutAfterThirtyPollsAndRestores)
{
    Desktop desktop;
    desktop.accessibility->answer = FocusedSelectionRead{Outcome::failed};
    desktop.clipboard->copyResult = ClipboardSnapshot{{{{QStringLiteral("image/png"), "png"}}}, {}};
    desktop.clipboard->copyArrivesAtPoll = 2;
    const auto result = desktop.service.captureSelectedText(true, false);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, Kind::clipboardFallbackUnavailable);
    EXPECT_EQ(desktop.clipboard->pauses, 30);
    EXPECT_EQ(desktop.clipboard->pausedMilliseconds, 1500);
    EXPECT_TRUE(desktop.clipboard->contents.items.isEmpty()); // empty before, empty after
}

TEST(SelectionCaptureTest, KeystrokeThatCannotBeMadeRestoresAndReportsTheFallback)
{
    Desktop desktop;
    desktop.accessibility->answer = element("text", Outcome::failed);
    desktop.windows->keystrokeWorks = false;
    desktop.clipboard->contents = textClipboard(QStringLiteral("kept"));
    const auto result = desktop.service.captureSelectedText(true, true);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, Kind::clipboardFallbackUnavailable);
    EXPECT_EQ(desktop.clipboard->pauses, 0);
    EXPECT_EQ(desktop.clipboard->plainText(), QStringLiteral("kept"));

    // In a Wayland session the keystroke reaches no native program: the selection was out of reach.
    desktop.windows->reachesEveryone = false;
    const auto wayland = desktop.service.captureSelectedText(true, true);
    ASSERT_FALSE(wayland);
    EXPECT_EQ(wayland.error().kind, Kind::selectionNotShared);
    EXPECT_EQ(desktop.clipboard->plainText(), QStringLiteral("kept"));
}

TEST(SelectionCaptureTest, TerminalsGetControlShiftC)
{
    Desktop desktop;
    desktop.windows->active->className = QStringLiteral("Gnome-terminal");
    desktop.accessibility->answer = FocusedSelectionRead{Outcome::absent};
    desktop.clipboard->copyResult = textClipboard(QStringLiteral("ls -l"));
    ASSERT_TRUE(desktop.service.captureSelectedText(true, false));
    EXPECT_TRUE(desktop.windows->lastWasTerminal);
    EXPECT_TRUE(SelectionCaptureService::isTerminalWindowClass(QStringLiteral(" kitty ")));
    EXPECT_FALSE(SelectionCaptureService::isTerminalWindowClass(QStringLiteral("firefox")));
}

// xterm, rxvt and st share a selection only as the primary selection and have no copy key: with the
// primary selection empty nothing is selected, said at once, and no key reaches the shell as Ctrl+C.
TEST(SelectionCaptureTest, APrimarySelectionTerminalWithNothingSelectedGetsNoKeystroke)
{
    const struct {
        const char* className;
        const char* instance;
        bool primaryOnly;
    } cases[] = {{"XTerm", "xterm", true},
                 {"URxvt", "urxvt", true},
                 {"st-256color", "st-256color", true},
                 {"Gnome-terminal", "gnome-terminal-server", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        Desktop desktop;
        desktop.windows->active->className = QString::fromLatin1(c.className);
        desktop.windows->active->classInstance = QString::fromLatin1(c.instance);
        desktop.accessibility->answer = FocusedSelectionRead{Outcome::absent};
        desktop.clipboard->contents = textClipboard(QStringLiteral("kept"));
        const auto result = desktop.service.captureSelectedText(true, false);
        ASSERT_FALSE(result);
        EXPECT_EQ(desktop.windows->keystrokes, c.primaryOnly ? 0 : 1);
        EXPECT_EQ(result.error().kind,
                  c.primaryOnly ? Kind::emptySelection : Kind::clipboardFallbackUnavailable);
        EXPECT_EQ(desktop.clipboard->pauses, c.primaryOnly ? 0 : 30) << "no wait for a copy that cannot come";
        EXPECT_EQ(desktop.clipboard->plainText(), QStringLiteral("kept"));
    }
}

TEST(SelectionCaptureTest, CaptureStartedDuringTheCopysWaitIsRefusedAndTheClipboardStillComesBack)
{
    Desktop desktop;
    desktop.accessibility->answer = FocusedSelectionRead{Outcome::absent};
    desktop.clipboard->contents = textClipboard(QStringLiteral("mine"));
    desktop.clipboard->copyResult = textClipboard(QStringLiteral("copied"));
    desktop.clipboard->copyArrivesAtPoll = 2;
    std::optional<Result<QString, SelectionCaptureError>> nested;
    desktop.clipboard->duringPause = [&] {
        if (!nested)
            nested = desktop.service.captureSelectedText(true, false);
    };
    const auto result = desktop.service.captureSelectedText(true, false);
    ASSERT_TRUE(result);
    EXPECT_EQ(result.value(), QStringLiteral("copied"));
    ASSERT_TRUE(nested && !*nested);
    EXPECT_EQ(nested->error(),
              SelectionCaptureError::unknown(SelectionCaptureService::captureInProgressMessage));
    EXPECT_EQ(desktop.windows->keystrokes, 1);
    EXPECT_EQ(desktop.clipboard->plainText(), QStringLiteral("mine"));
    // Once it has ended, the next capture runs.
    desktop.clipboard->duringPause = {};
    desktop.clipboard->primary = QStringLiteral("next");
    EXPECT_EQ(desktop.service.captureSelectedText(true, false).value(), QStringLiteral("next"));
}

TEST(SelectionCaptureTest, ClipboardTextIsReturnedUntrimmed)
{
    Desktop desktop;
    desktop.clipboard->contents = textClipboard(QStringLiteral("  spaced  "));
    EXPECT_EQ(desktop.service.readClipboardText().value(), QStringLiteral("  spaced  "));
    desktop.clipboard->contents = textClipboard(QStringLiteral("   "));
    EXPECT_EQ(desktop.service.readClipboardText().error(),
              QStringLiteral("Clipboard is empty or does not currently contain text."));
    desktop.clipboard->contents = {};
    EXPECT_FALSE(desktop.service.readClipboardText());
}

TEST(SelectionCaptureErrorTest, LogNamesAndMessages)
{
    const std::vector<std::tuple<Kind, const char*, const char*>> table{
        {Kind::permissionRequired, "permission-required",
         "Accessibility access is required before Vevozozu can read selected text from other apps."},
        {Kind::noFocusedElement, "no-focused-element",
         "No focused text element was found. Click into the target app and select some text first."},
        {Kind::unsupportedSelection, "unsupported-selection",
         "The current app does not expose selected text through Accessibility."},
        {Kind::emptySelection, "empty-selection", "No selected text was found."},
        {Kind::clipboardFallbackUnavailable, "clipboard-fallback-unavailable",
         "Vevozozu could not capture the current selection. In some browsers, try selecting the text again "
         "and make sure Copy works normally."},
        {Kind::selectionNotShared, "selection-not-shared",
         "The current app does not share its selection with other apps on this desktop. Copy the text, then "
         "use Read Clipboard."},
        {Kind::messagingFailed, "messaging-failed",
         "Vevozozu could not read the current selection. Try reselecting the text or refocusing the target "
         "app."},
    };
    for (const auto& [kind, logName, message] : table) {
        EXPECT_EQ(SelectionCaptureError::of(kind).logName(), QLatin1String(logName));
        EXPECT_EQ(SelectionCaptureError::of(kind).message(), QString::fromUtf8(message));
    }
    const auto unknown = SelectionCaptureError::unknown(QStringLiteral("odd"));
    EXPECT_EQ(unknown.logName(), QStringLiteral("unknown"));
    EXPECT_EQ(unknown.message(), QStringLiteral("odd"));
    EXPECT_NE(unknown, SelectionCaptureError::unknown(QStringLiteral("other")));
}

} // namespace
