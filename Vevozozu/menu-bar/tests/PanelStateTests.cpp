/*
 * Covers the state behind the popover's two panels and the colour of its rating stars. The Read
 * URL tests pass feedback values to the state, which holds only the address, and check what may be
 * submitted and which message, button title and busy text result. The book setup test writes
 * choices to an in-memory store and loads them back. The palette test changes one palette step by
 * step, so each expectation there depends on the assignments above it.
 */
#include "Vevozozu/menu-bar/detail/MenuBarBookReadingSetup.h"
#include "Vevozozu/menu-bar/detail/MenuBarPopoverPalette.h"
#include "Vevozozu/menu-bar/detail/MenuBarReadURLState.h"
#include "platform/preferences/InMemoryPreferenceStore.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vz {
namespace {

using F = ReadURLFeedback;

TEST(ReadURLPanel, SubmitNeedsANonBlankAddressAndNoRequestRunning)
{
    // One state serves all rows. The feedback is an argument of canSubmit and is not kept, so only
    // the address carries over and each row sets its own.
    MenuBarReadURLState state;
    // A submit needs both a fitting address and a fitting feedback. The rows with a blank address
    // use idle, and the rows with other feedback use a good address, so each refusal has one
    // cause.
    struct Case {
        const char* name;
        QString address;
        F feedback;
        bool canSubmit;
    } cases[] = {
        {"empty", QString(), F::idle(), false},
        {"spaces and line breaks", QStringLiteral("  \n\t "), F::idle(), false},
        {"padded address", QStringLiteral("  https://example.com  "), F::idle(), true},
        {"loading", QStringLiteral("https://example.com"), F::loading(), false},
        {"starting playback", QStringLiteral("https://example.com"), F::startingPlayback(), false},
        {"after a failure", QStringLiteral("https://example.com"),
         F::failure(ReadURLArticleFailure::timedOut), true},
        {"as root, where no page loads", QStringLiteral("https://example.com"),
         F::failure(ReadURLArticleFailure::rootUser), false},
        {"not admitted", QStringLiteral("https://example.com"), F::playbackNotAdmitted(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.setAddress(c.address);
        EXPECT_EQ(state.canSubmit(c.feedback), c.canSubmit);
    }
    // Setting the address the state already holds must not notify.
    QSignalSpy spy(&state, &MenuBarReadURLState::addressChanged);
    state.setAddress(state.address());
    EXPECT_EQ(spy.count(), 0);
}

TEST(ReadURLPanel, EachFeedbackShowsItsMessageOrNone)
{
    // An empty title stands for no message and an empty busy text for none. No row has both, and a
    // cancelled load, a success and the idle state show neither.
    struct Case {
        F feedback;
        const char* title;
        const char* busy;
    } cases[] = {
        {F::failure(ReadURLArticleFailure::invalidURL), "Enter a Valid URL", ""},
        {F::failure(ReadURLArticleFailure::insecureURL), "Secure URL Required", ""},
        {F::failure(ReadURLArticleFailure::credentialsInURL), "Address Includes a Password", ""},
        {F::failure(ReadURLArticleFailure::navigationFailed), "Couldn’t Load Page", ""},
        {F::failure(ReadURLArticleFailure::certificateRejected), "Certificate Not Trusted", ""},
        {F::failure(ReadURLArticleFailure::connectionRefused), "Connection Refused", ""},
        {F::failure(ReadURLArticleFailure::hostNotFound), "Server Not Found", ""},
        {F::failure(ReadURLArticleFailure::extractionFailed), "No Readable Article Found", ""},
        {F::failure(ReadURLArticleFailure::timedOut), "Page Took Too Long", ""},
        {F::failure(ReadURLArticleFailure::rootUser), "Can’t Load Pages as Root", ""},
        {F::failure(ReadURLArticleFailure::notAWebPage), "Not a Web Page", ""},
        {F::failure(ReadURLArticleFailure::pageTooLarge), "Page Too Large", ""},
        {F::playbackNotAdmitted(), "Couldn’t Start Reading", ""},
        {F::failure(ReadURLArticleFailure::cancelled), "", ""},
        {F::success(QStringLiteral("A")), "", ""},
        {F::idle(), "", ""},
        {F::loading(), "", "Loading article…"},
        {F::startingPlayback(), "", "Starting playback…"},
    };
    for (const Case& c : cases) {
        const auto message = MenuBarReadURLState::message(c.feedback);
        SCOPED_TRACE(c.title);
        // fromUtf8 matters because the expected texts contain curly apostrophes and ellipses.
        EXPECT_EQ(message ? message->title : QString(), QString::fromUtf8(c.title));
        if (message) {
            EXPECT_FALSE(message->detail.isEmpty());
            // A detail names only the button the panel shows with it, and none where it offers no retry.
            const QString submit = MenuBarReadURLState::submitTitle(c.feedback);
            // The button title and offersRetry must agree, since the detail text may tell the
            // reader to choose that button.
            EXPECT_EQ(submit, message->offersRetry ? "Retry" : "Read");
            // Captures the word after "choose", so "Choose Retry" gives "Retry". Any other
            // captured word would send the reader to a button that the panel does not show.
            static const QRegularExpression choose(QStringLiteral("[Cc]hoose (\\w+)"));
            for (auto match = choose.globalMatch(message->detail); match.hasNext();)
                EXPECT_EQ(match.next().captured(1), "Retry") << message->detail.toStdString();
            // Stricter than the loop above: without a retry the word must not occur at all, even
            // when "choose" does not come before it.
            if (!message->offersRetry)
                EXPECT_FALSE(message->detail.contains(QStringLiteral("Retry")))
                    << message->detail.toStdString();
        }
        // Checked for every row, also those without a message, so a failure that left a busy text
        // behind would be caught.
        EXPECT_EQ(menuBarReadURLBusyText(c.feedback), QString::fromUtf8(c.busy));
    }
    EXPECT_EQ(MenuBarReadURLState::message(F::failure(ReadURLArticleFailure::insecureURL))->detail,
              "Read URL supports HTTPS pages only. HTTP addresses and insecure redirects are not opened.");
}

TEST(BookSetupPanel, StoredChoicesLoadExactlyAndAnythingElseFallsBackToTheDefaults)
{
    InMemoryPreferenceStore defaults;
    // An empty store loads as a default-constructed value, which the fallback cases below use as
    // their measure.
    EXPECT_EQ(MenuBarBookReadingChoices::load(defaults), MenuBarBookReadingChoices{});
    EXPECT_EQ(menuBarBookReadingOrderNote(BookReadingTextOrderMode::standard),
              "Uses the current OCR ordering.");

    defaults.setValue(MenuBarBookReadingChoices::pageLayoutKey, QStringLiteral("twoPages")); // the case name
    defaults.setValue(MenuBarBookReadingChoices::pageTurnKeyKey, QString());
    defaults.setValue(MenuBarBookReadingChoices::textOrderModeKey, qint64(3)); // wrong type
    EXPECT_EQ(MenuBarBookReadingChoices::load(defaults), MenuBarBookReadingChoices{});

    // The store overload is picked by the enum type. Each call replaces one of the rejected values
    // above, so the load below reads only valid ones.
    MenuBarBookReadingChoices::store(BookReadingPageLayout::twoPages, defaults);
    MenuBarBookReadingChoices::store(BookReadingTextOrderMode::experimentalAutomaticLayout, defaults);
    MenuBarBookReadingChoices::store(BookPageTurnKey::downArrow, defaults);
    // Keys and values are written out here instead of using the constants, so changing either
    // fails the test; choices already saved under the old text would no longer load. The layout is
    // stored as "Two Pages", which is why the case name "twoPages" was rejected above.
    EXPECT_EQ(defaults.stringValue(QStringLiteral("bookReadingPageLayout")), "Two Pages");
    EXPECT_EQ(defaults.stringValue(QStringLiteral("bookReadingTextOrderMode")),
              "experimentalAutomaticLayout");
    EXPECT_EQ(defaults.stringValue(QStringLiteral("bookReadingPageTurnKey")), "downArrow");
    const MenuBarBookReadingChoices loaded = MenuBarBookReadingChoices::load(defaults);
    EXPECT_EQ(loaded.pageLayout, BookReadingPageLayout::twoPages);
    EXPECT_EQ(loaded.textOrderMode, BookReadingTextOrderMode::experimentalAutomaticLayout);
    EXPECT_EQ(loaded.pageTurnKey, BookPageTurnKey::downArrow);

    // The prompts are compared as a list, so their order counts: the left page is asked for before
    // the right one.
    EXPECT_EQ(menuBarBookReadingPrompts(BookReadingPageLayout::onePage),
              QList<OCRSelectionPrompt>{OCRSelectionPrompt::bookPage});
    EXPECT_EQ(
        menuBarBookReadingPrompts(BookReadingPageLayout::twoPages),
        (QList<OCRSelectionPrompt>{OCRSelectionPrompt::bookLeftPage, OCRSelectionPrompt::bookRightPage}));
}

// Equal channels make the contrast depend on a single number, which keeps the ratios below easy to
// work out.
ReadNowBarColor grey(int v)
{
    return ReadNowBarColor::rgb(v, v, v);
}

TEST(PopoverPalette, StarsTakeTheFirstColourLegibleOnBothBackdrops)
{
    // The candidates are tried in the order warning, accent, primary text, against the shell
    // background (255) and the surface (245).
    MenuBarPopoverPalette palette;
    palette.appearance.colorSource = ReadNowBarThemeColorSource::fixed;
    palette.appearance.shellBackground = grey(255);
    palette.appearance.surface = grey(245);
    palette.appearance.primaryText = grey(0);
    palette.appearance.accent = grey(140);  // 3.3:1 on white, 3.0:1 on the surface
    palette.appearance.warning = grey(160); // 2.6:1 on white
    // The warning colour fails with 2.6:1 on white, while the accent passes with 3.0:1 on the
    // surface, the darker and so harder backdrop.
    EXPECT_EQ(palette.ratingColor(), grey(140));

    palette.appearance.warning = ReadNowBarColor::system(ReadNowBarColor::Token::systemYellow);
    // The accent is still legible here, so this also shows that the warning colour comes first.
    EXPECT_EQ(palette.ratingColor(), palette.appearance.warning); // a system colour is not measured

    palette.appearance.warning = grey(200);
    palette.appearance.accent = grey(190);
    // Both greys are lighter than the 160 that failed before, so neither is legible on these light
    // backdrops and the black primary text is taken.
    EXPECT_EQ(palette.ratingColor(), grey(0));

    // With this source the fixed colours set above no longer matter and the system accent is
    // returned.
    palette.appearance.colorSource = ReadNowBarThemeColorSource::systemMatched;
    EXPECT_EQ(palette.ratingColor(), ReadNowBarColor::system(ReadNowBarColor::Token::macOSAccent));
}

} // namespace
} // namespace vz
