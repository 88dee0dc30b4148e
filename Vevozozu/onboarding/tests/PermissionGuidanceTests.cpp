// The guidance texts of every situation in both desktop sessions, the status-line paragraph, the alert
// built from them, and which answers let the caller go on.
#include "Vevozozu/onboarding/PermissionGuidanceAlertPresenter.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace vz::test {
namespace {

using Kind = PermissionGuidanceKind;

// The session is a constructor argument of the guidance, so each entry here gets a guidance of its
// own.
const DesktopSessionType sessions[] = {DesktopSessionType::x11, DesktopSessionType::wayland};

TEST(PermissionGuidanceTest, EverySituationHasATitleAPurposeAndThreeStepsInThisDesktopsWords)
{
    // Words of the desktop the texts were first written for, which a person here would not find.
    const QRegularExpression otherDesktop(
        QStringLiteral("macOS|System Settings|Privacy & Security|menu bar|Dock|Login Items|Mac\\b"));
    for (DesktopSessionType session : sessions) {
        const PermissionGuidance guidance(session);
        for (Kind kind : PermissionGuidanceKinds::allCases) {
            // The title names the failing situation in the output; the session is not part of the
            // trace.
            SCOPED_TRACE(guidance.title(kind).toStdString());
            EXPECT_FALSE(guidance.title(kind).isEmpty());
            // explanation() adds ". " after the title, so a title with its own full stop would end
            // up with two.
            EXPECT_FALSE(guidance.title(kind).endsWith(u'.'));
            EXPECT_FALSE(guidance.purpose(kind).isEmpty());
            // Other tests index steps up to [2], and the alert text is checked with exactly the
            // numbers 1 to 3.
            EXPECT_EQ(guidance.steps(kind).size(), 3);
            // Gathers what a person can read for this situation, the button included, so that the
            // word check below covers all of it.
            QStringList all{guidance.title(kind), guidance.purpose(kind), guidance.continueButtonTitle(kind)};
            all += guidance.steps(kind);
            // The hint is optional and must be tested before it is dereferenced; the helper for
            // closed-app shortcuts has none.
            if (const auto hint = guidance.fallbackHint(kind))
                all << *hint;
            for (const QString& text : all)
                EXPECT_FALSE(otherDesktop.match(text).hasMatch()) << text.toStdString();
        }
    }
    const PermissionGuidance guidance(DesktopSessionType::x11);
    EXPECT_EQ(guidance.title(Kind::readSelection),
              QStringLiteral("Read Selection needs Accessibility access"));
    EXPECT_EQ(guidance.purpose(Kind::readSelection),
              QStringLiteral("This lets Vevozozu read text you explicitly select in another app."));
    EXPECT_EQ(PermissionGuidance::inputAccessSettingsName(), QStringLiteral("Accessibility"));
    // The tests of the explanation and of the alert use this kind as their example without a hint.
    // If it gains one, they need another.
    EXPECT_EQ(guidance.fallbackHint(Kind::closedAppShortcuts), std::nullopt);
    EXPECT_TRUE(
        guidance.steps(Kind::closedAppShortcuts)[2].startsWith(u"Allow the Vevozozu shortcut helper"));
}

TEST(PermissionGuidanceTest, ScreenCaptureSaysWhoGrantsItInEachSession)
{
    // The same kinds are asked of both guidances, so a difference in the answer can only come from
    // the session.
    const PermissionGuidance x11(DesktopSessionType::x11), wayland(DesktopSessionType::wayland);
    // OCR capture is checked in its X11 wording and book reading in its Wayland wording: the
    // granting sentence follows the session, the purpose after it follows the kind.
    EXPECT_EQ(
        x11.purpose(Kind::ocrCapture),
        QStringLiteral("An X11 session grants this without asking. Vevozozu uses it only to capture the "
                       "region you drag and recognize its text locally."));
    EXPECT_EQ(
        wayland.purpose(Kind::bookReading),
        QStringLiteral("Your desktop grants this through its screenshot portal. Vevozozu uses it only to "
                       "capture the page regions you choose and recognize their text locally."));
    // The rest does not depend on the session.
    for (Kind kind : {Kind::readSelection, Kind::bookPageTurn, Kind::closedAppShortcuts})
        EXPECT_EQ(x11.explanation(kind), wayland.explanation(kind));
}

TEST(PermissionGuidanceTest, TheExplanationIsTitlePurposeStepsAndHintInOneParagraph)
{
    const PermissionGuidance guidance(DesktopSessionType::wayland);
    const QString ocr = guidance.explanation(Kind::ocrCapture);
    // The expected beginning reaches from the title into the purpose, so it also checks the ". "
    // that joins them.
    EXPECT_TRUE(ocr.startsWith(u"OCR Capture needs screen capture access. Your desktop grants this"));
    EXPECT_TRUE(ocr.endsWith(*guidance.fallbackHint(Kind::ocrCapture)));
    // The text goes into a status line, so its parts are joined by spaces and not by line breaks.
    EXPECT_FALSE(ocr.contains(u'\n'));
    // Spells out the whole composition for a kind without a hint: title, ". ", purpose, then the
    // three steps, each after a space, and nothing behind the last one.
    EXPECT_EQ(guidance.explanation(Kind::closedAppShortcuts),
              guidance.title(Kind::closedAppShortcuts) + QStringLiteral(". ") +
                  guidance.purpose(Kind::closedAppShortcuts) + u' ' +
                  guidance.steps(Kind::closedAppShortcuts).join(u' '));
}

TEST(PermissionGuidanceAlertTest, TheAlertNumbersTheStepsAndPutsTheHintApart)
{
    const PermissionGuidance guidance(DesktopSessionType::x11);
    // Both callbacks are empty because makeAlert only builds the texts and neither activates nor
    // shows anything.
    PermissionGuidanceAlertPresenter presenter(guidance, {}, {});
    const PermissionGuidanceAlert selection = presenter.makeAlert(Kind::readSelection);
    EXPECT_EQ(selection.messageText, QStringLiteral("Read Selection needs Accessibility access"));
    const QStringList steps = guidance.steps(Kind::readSelection);
    // The layout is three blocks with a blank line between them: the purpose, the heading with one
    // numbered step per line, and the hint. Numbering starts at 1 while the list starts at 0, so
    // "3. " goes with steps[2].
    EXPECT_EQ(selection.informativeText,
              guidance.purpose(Kind::readSelection) + QStringLiteral("\n\nTo turn it on:\n1. ") + steps[0] +
                  QStringLiteral("\n2. ") + steps[1] + QStringLiteral("\n3. ") + steps[2] +
                  QStringLiteral("\n\n") + *guidance.fallbackHint(Kind::readSelection));
    // The order carries meaning: the answer is a button's index, and only index 0 lets the caller
    // go on.
    EXPECT_EQ(selection.buttons, (QStringList{"Turn On Accessibility", "Not Now"}));
    EXPECT_EQ(presenter.makeAlert(Kind::ocrCapture).buttons.first(), QStringLiteral("Try Again"));

    // Without a hint the text ends with the third step.
    const PermissionGuidanceAlert helper = presenter.makeAlert(Kind::closedAppShortcuts);
    // Checking the end of the text also proves that no blank line or empty hint block is left
    // behind.
    EXPECT_TRUE(helper.informativeText.endsWith(QStringLiteral("\n3. ") +
                                                guidance.steps(Kind::closedAppShortcuts)[2]));
    EXPECT_EQ(presenter.explanation(Kind::ocrCapture), guidance.explanation(Kind::ocrCapture));
}

// Covers the three ways an alert can end: the first button, the second button, or dismissal
// without a button, given as nullopt. Only an explicit 0 counts as consent.
TEST(PermissionGuidanceAlertTest, OnlyTheFirstButtonLetsTheCallerGoOn)
{
    const struct {
        const char* name;
        // Empty is not the same as 0. Reading a dismissed alert as a plain number could turn it
        // into the first button.
        std::optional<int> answer;
        bool goesOn;
    } cases[] = {{"the way on", 0, true}, {"Not Now", 1, false}, {"dismissed", std::nullopt, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both callbacks write to this list, so it shows their order as well as their calls. It is
        // new for each case and declared before the presenter, whose callbacks refer to it.
        QStringList trace;
        PermissionGuidanceAlertPresenter presenter(
            PermissionGuidance(DesktopSessionType::wayland), [&] { trace << "activate"; },
            [&](const PermissionGuidanceAlert& alert) {
                trace << alert.messageText;
                return c.answer;
            });
        EXPECT_EQ(presenter.presentGuidance(Kind::ocrCapture), c.goesOn);
        // The application is activated once, before the alert is shown, whatever the answer will
        // be.
        EXPECT_EQ(trace, (QStringList{"activate", "OCR Capture needs screen capture access"}));
    }
    // Nothing that can show the alert: the user cannot have agreed.
    PermissionGuidanceAlertPresenter blind(PermissionGuidance(DesktopSessionType::x11), {}, {});
    EXPECT_FALSE(blind.presentGuidance(Kind::readSelection));
    // The presenter that shows nothing goes on every time, with the same words for the status line.
    ProceedingPermissionGuidancePresenter proceeding(PermissionGuidance(DesktopSessionType::x11));
    // All kinds are tried because this presenter must not make an exception for any of them. Its
    // explanation must equal that of a guidance built for the same session.
    for (Kind kind : PermissionGuidanceKinds::allCases) {
        EXPECT_TRUE(proceeding.presentGuidance(kind));
        EXPECT_EQ(proceeding.explanation(kind),
                  PermissionGuidance(DesktopSessionType::x11).explanation(kind));
    }
}

} // namespace
} // namespace vz::test
