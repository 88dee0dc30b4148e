// The words the pages build: the product's name where a page names it, the ready page's sentence with
// and without a Read Selection shortcut, the player sizes and the notes.
#include "Vevozozu/app-shortcuts/DesktopShortcutGuidance.h"
#include "Vevozozu/onboarding/PermissionGuidance.h"
#include "Vevozozu/onboarding/detail/OnboardingPageTexts.h"

#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>

namespace vz::test {
namespace {

// Gathers the page texts for the check on foreign desktop words. A text is covered only if it is
// added here, so a new list of notes needs its own line.
QStringList everyText()
{
    QStringList texts;
    for (OnboardingStep step : OnboardingSteps::allCases)
        texts << OnboardingPageTexts::title(step) << OnboardingPageTexts::detail(step);
    // The shortcut and ready notes take a guidance built for a session, so both sessions are
    // gathered. The concepts and playlist notes do not depend on it and simply appear twice.
    for (DesktopSessionType session : {DesktopSessionType::x11, DesktopSessionType::wayland}) {
        const PermissionGuidance guidance(session);
        // The braced list compiles only while the four functions return the same type.
        for (const auto& list :
             {OnboardingPageTexts::welcomeConcepts(), OnboardingPageTexts::playlistNotes(),
              OnboardingPageTexts::shortcutNotes(guidance), OnboardingPageTexts::readyNotes(guidance)})
            for (const OnboardingCaption& c : list)
                texts << c.title << c.detail;
    }
    // The legend has its own wording for windows that minimise and for tiling, so both variants
    // are collected.
    for (bool minimizes : {true, false})
        for (const OnboardingControlLegend& row : OnboardingPageTexts::controlLegend(minimizes))
            texts << row.title << row.detail;
    for (const OnboardingPlayerSizeChoice& choice : OnboardingPageTexts::playerSizeChoices())
        texts << choice.label << choice.description;
    texts << DesktopShortcutGuidance(true, {}).readSelectionSentence({}) << onboardingDockRestoreHint();
    return texts;
}

TEST(OnboardingPageTextsTest, ThePagesSpeakOfThisDesktopAndNameTheProductWhereTheyNameIt)
{
    // The match is case sensitive. "Mac\b" needs the word to end there, so "Mac" is found but
    // "Machine" is not, and macOS has its own entry because of its small m. "Dock" has no such
    // boundary and also catches "Docked".
    const QRegularExpression otherDesktop(
        QStringLiteral("macOS|System Settings|menu bar|menu-bar|Dock|Mac\\b"));
    // EXPECT keeps the loop going and prints the text, so one run lists every offending sentence.
    for (const QString& text : everyText())
        EXPECT_FALSE(otherDesktop.match(text).hasMatch()) << text.toStdString();
    EXPECT_EQ(OnboardingPageTexts::title(OnboardingStep::menuBar),
              QStringLiteral("Vevozozu stays in the tray"));
    EXPECT_TRUE(OnboardingPageTexts::detail(OnboardingStep::playlist).endsWith(u"relaunching Vevozozu."));
    // The space after the name makes sure it stands as a word of its own.
    EXPECT_TRUE(onboardingDockRestoreHint().startsWith(u"Start Vevozozu "));
    EXPECT_EQ(
        OnboardingPageTexts::voicePageDetail(QStringLiteral("Kokoro")),
        QStringLiteral("Preview or select a voice from Kokoro below. Continuing keeps your current voice."));
}

// Minimize promises what it does on this desktop: out of the way where windows minimise, the Icon Pill on a
// tiling compositor, with nothing to bring back from the applications there.
TEST(OnboardingPageTextsTest, MinimizeIsExplainedAsItWorksOnThisDesktop)
{
    // Both values of the flag are tried, each with a phrase the Minimize row must contain and
    // whether a row for bringing the player back may exist.
    const struct {
        bool minimizes;
        const char* minimizeSays;
        bool bringsBack;
    } cases[] = {{true, "completely out of the way", true},
                 {false, "shrinks the player to its Icon Pill", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minimizes ? "minimises" : "tiling");
        const auto rows = OnboardingPageTexts::controlLegend(c.minimizes);
        const auto minimize = std::find_if(rows.begin(), rows.end(), [](const auto& row) {
            return row.title == QStringLiteral("Minimize");
        });
        // Must stop the test here: the next check dereferences the iterator, which is not allowed
        // for the end of the list.
        ASSERT_NE(minimize, rows.end());
        EXPECT_TRUE(minimize->detail.contains(QString::fromUtf8(c.minimizeSays)))
            << minimize->detail.toStdString();
        // Compared with the flag rather than just expected, so the row must be there when windows
        // minimise and must be absent on a tiling compositor. The title is matched by its
        // beginning, so its ending can vary.
        EXPECT_EQ(std::any_of(
                      rows.begin(), rows.end(),
                      [](const auto& row) { return row.title.startsWith(QStringLiteral("Bring it back")); }),
                  c.bringsBack);
    }
}

TEST(OnboardingPageTextsTest, ThePlayerSizesComeInTheirOrderWithTheirPreviewDescriptions)
{
    const auto choices = OnboardingPageTexts::playerSizeChoices();
    // An ASSERT, since the lines below index up to choices[2].
    ASSERT_EQ(choices.size(), 3);
    EXPECT_EQ(choices[0].size, ReadNowOverlayDefaultSize::hugeReading);
    EXPECT_EQ(choices[0].label, QStringLiteral("Diva Vazovud View"));
    EXPECT_EQ(choices[1].label, QStringLiteral("Mini Strip"));
    EXPECT_EQ(choices[2].label, QStringLiteral("Icon Pill"));
    EXPECT_EQ(
        OnboardingPageTexts::playerSizePreviewDescription(ReadNowOverlayDefaultSize::iconPill),
        QStringLiteral("A live preview of the selected Icon Pill player. The player controls shown in the "
                       "preview are illustrative."));
    // The ready page's notes say what the guidance says.
    const PermissionGuidance guidance(DesktopSessionType::wayland);
    const auto notes = OnboardingPageTexts::readyNotes(guidance);
    EXPECT_EQ(notes[0].title, QStringLiteral("Accessibility, when you first use Read Selection"));
    // The note is compared with the guidance and not with a literal, so the guidance can be
    // reworded freely but the ready page cannot drift away from it.
    EXPECT_EQ(notes[0].detail, guidance.purpose(PermissionGuidanceKind::readSelection));
    EXPECT_EQ(notes[1].detail, guidance.purpose(PermissionGuidanceKind::ocrCapture));
}

} // namespace
} // namespace vz::test
