// The picker's pure presentation: a row's preview button and texts, its menu, the details text, the
// engine cards and the one rating colour rule.

#include "Vevozozu/voice-picker/detail/ReadVoiceToolbarPalette.h"
#include "Vevozozu/voice-picker/detail/UnifiedVoicePickerEngineRow.h"
#include "Vevozozu/voice-picker/detail/VoicePreviewDetails.h"
#include "Vevozozu/voice-picker/detail/VoicePreviewRowPresentation.h"
#include "Vevozozu/voice-picker/tests/PickerFixture.h"
#include "shared-identity/EngineIdentifiers.h"

#include <gtest/gtest.h>

namespace vz {
namespace {

using Kind = VoicePreviewActivityState::Kind;

// Gives the tests here one common voice row, so that a difference in the result comes from what a
// test changes. A failure text is passed only for the failed activity; by default it is empty.
VoicePreviewBrowserRow sarah(Kind activity, QString failure = {})
{
    VoicePreviewBrowserRow row;
    row.id = QStringLiteral("tindrel::af_sarah");
    row.voice.id = QStringLiteral("af_sarah");
    row.voice.displayName = QStringLiteral("Sarah");
    row.voice.languageCode = QStringLiteral("en-US");
    row.voice.gender = VoiceGender::female;
    row.spokenName = QStringLiteral("Sarah");
    // Made from spokenName, so it has to come after that name is set. The details test spells out
    // the resulting sentence in full.
    row.previewText = voicePreviewText(row.spokenName);
    row.activityState = {activity, std::move(failure)};
    return row;
}

// Checks button symbol, enabled state and help for the activities, and that the menu's regenerate
// entry is enabled exactly when the button is. While a clip is waiting or generating both are off,
// so no second request can be made from the row.
TEST(RowPresentation, PreviewButtonFollowsActivityAndAvailability)
{
    const struct {
        Kind activity;
        bool available;
        const char* symbol;
        bool enabled;
        bool regenerate;
        // Null means that the help text of this case is not compared; otherwise it has to match
        // exactly.
        const char* help;
    } cases[] = {
        {Kind::generate, true, "play.fill", true, true,
         "Preview Sarah. The first preview generates a local clip; later previews replay it and refresh it "
         "when "
         "settings changed."},
        {Kind::ready, true, "play.fill", true, true, nullptr},
        {Kind::waiting, true, "clock", false, false, nullptr},
        {Kind::generating, true, "progress.indicator", false, false, nullptr},
        {Kind::playing, true, "speaker.wave.2.fill", true, true, nullptr},
        {Kind::failed, true, "arrow.clockwise", true, true, "Retry Sarah. The engine stopped."},
        {Kind::ready, false, "play.fill", false, false, "Set up Kokoro before previewing its voices."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        VoicePreviewRowFlags flags;
        flags.isPreviewAvailable = c.available;
        // Set in every case, though only the last one may show it. The generate and failed cases
        // would catch it leaking into the help of an available preview.
        flags.previewUnavailableMessage = QStringLiteral("Set up Kokoro before previewing its voices.");
        // The failure text ends up in the help: "Retry Sarah. " followed by "The engine stopped."
        // gives the text expected for the failed case.
        const auto p = VoicePreviewRowPresentation::make(
            sarah(c.activity, c.activity == Kind::failed ? QStringLiteral("The engine stopped.") : QString()),
            flags);
        EXPECT_EQ(p.previewSymbol, c.symbol);
        EXPECT_EQ(p.isPreviewEnabled, c.enabled);
        // Searched by action and not by position, because the length of the menu depends on the
        // row: a renamed voice has one entry more.
        const auto regenerate = std::find_if(p.menuActions.begin(), p.menuActions.end(), [](const auto& a) {
            return a.action == VoicePreviewRowAction::regeneratePreview;
        });
        // The entry is dereferenced next, so a missing one has to end the test here.
        ASSERT_NE(regenerate, p.menuActions.end());
        EXPECT_EQ(regenerate->isEnabled, c.regenerate);
        if (c.help)
            EXPECT_EQ(p.previewHelp, c.help);
    }
}

// Takes one row through two states: first unrated, selectable and under its own name, then
// renamed, rated, without language and gender, and not selectable. The presentation is a value
// built by make(), so it has to be made again after the changes.
TEST(RowPresentation, SelectionTextsAndTheMenuOfARenamedVoice)
{
    VoicePreviewRowFlags flags;
    flags.isPreviewAvailable = true;
    auto row = sarah(Kind::ready);
    auto p = VoicePreviewRowPresentation::make(row, flags);
    EXPECT_EQ(p.selectHelp, "Select Sarah");
    // The code en-US and the gender become one description after the name. The second half drops
    // both and expects the bare name, with no comma or dot left behind.
    EXPECT_EQ(p.accessibilityLabel, "Sarah, English (US) · Female");
    EXPECT_EQ(p.accessibilityHint, "Select this voice");
    // Three entries for a voice under its original name; the renamed one below has four.
    EXPECT_EQ(p.menuActions.size(), 3);
    EXPECT_EQ(p.ratingGlyphs, "○");
    EXPECT_EQ(p.ratingAccessibilityLabel, "Voice rating, Unrated");

    // The source of the name decides about the reset entry, not a comparison of texts: the spoken
    // name is still "Sarah" here, yet "Reset to Original Name" appears.
    row.spokenNameSource = VoicePreviewSpokenNameSource::overridden;
    row.voice.languageCode.reset();
    row.voice.gender.reset();
    // None is a rating the user gave and differs from unrated: it shows three empty stars, where
    // an unrated voice shows a single circle.
    row.favoriteRating = VoiceFavoriteRating::none;
    // Selection alone is switched off. The select help then becomes the given message word for
    // word, while the hint is a fixed sentence that does not contain it.
    flags.isSelectionEnabled = false;
    flags.selectionUnavailableMessage = QStringLiteral("Set up X first.");
    p = VoicePreviewRowPresentation::make(row, flags);
    EXPECT_EQ(p.accessibilityLabel, "Sarah");
    EXPECT_EQ(p.selectHelp, "Set up X first.");
    EXPECT_EQ(p.accessibilityHint, "Setup is required before this voice can replace the paused read.");
    // Collected into a list so that the order of the menu is checked together with its titles.
    QStringList titles;
    for (const auto& a : p.menuActions)
        titles.append(a.title);
    EXPECT_EQ(titles,
              (QStringList{"Edit Name", "Reset to Original Name", "Regenerate preview", "Preview details"}));
    EXPECT_EQ(p.ratingGlyphs, "☆☆☆");
    EXPECT_EQ(p.ratingAccessibilityLabel, "Voice rating, No Star");
    // The position in this list is the number of the rating: unrated is 0, none is 1, and so on up
    // to three stars at 4. A new or moved rating needs its line at the same place.
    const QStringList menuLines{"○ Unrated — I haven’t decided yet.", "☆☆☆ No Stars — Dislike. EWW.",
                                "★☆☆ One Star — Meh. It makes sounds.",
                                "★★☆ Two Stars — Hey, this sounds good.",
                                "★★★ Three Stars — Favorite: This one sounds VEVOZOZU."};
    for (const VoiceFavoriteRating rating : allVoiceFavoriteRatings)
        EXPECT_EQ(voiceRatingMenuLine(rating), menuLines.value(int(rating)));
    EXPECT_EQ(voicePreviewRatingFilterTitle(VoicePreviewRatingFilter::alphabetical), "Name (A–Z)");
}

// The copied text is a fixed head followed by a tail that depends on the cache state alone. The
// activity stays ready in all cases, even in the one with a missing clip.
TEST(PreviewDetails, CopiedTextByWhatIsKept)
{
    VoicePreviewMetadata metadata;
    // Fixed in UTC, but the details show local time. The expected date below is converted the same
    // way, so the test holds in any time zone.
    metadata.generatedAt = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    metadata.generatedWith = {
        QStringLiteral("sig"), QStringLiteral("Speed 1.2x"), {"Speed 1.2x", "2 overrides"}};
    const VoicePreviewCacheEntry withRecord{QStringLiteral("/a.wav"), QStringLiteral("/a.json"), metadata};
    // A clip whose record is missing: the text can still say that it is available, but has neither
    // a date nor settings to show.
    const VoicePreviewCacheEntry withoutRecord{QStringLiteral("/a.wav"), QStringLiteral("/a.json")};
    // Copied after the metadata is filled, so the date stays and only the badge and the lines are
    // emptied. The expected text then loses its "Settings:" line but keeps the "Generated with:"
    // heading with nothing below it.
    auto noBadge = metadata;
    noBadge.generatedWith.badge = QString();
    noBadge.generatedWith.details.clear();
    const QString head = QStringLiteral("Preview details\n\nCurrent name: Sarah\nOriginal name: Sarah\n\n"
                                        "Preview text:\nYou are listening to Sarah and this is what my voice "
                                        "sounds like.\n\n");
    // The same locale goes into make() below, which keeps the expected date independent of the
    // language set on the machine.
    const QLocale c(QLocale::C);
    const QString date = c.toString(metadata.generatedAt.toLocalTime(), QLocale::ShortFormat);
    const struct {
        const char* name;
        VoicePreviewCacheState cache;
        // A QString and not a literal, because two of the tails contain the date computed above.
        QString tail;
    } cases[] = {
        {"missing", {VoicePreviewCacheState::Kind::missing, std::nullopt}, "Cache: Not generated yet"},
        {"kept without a record",
         {VoicePreviewCacheState::Kind::old, withoutRecord},
         "Cache: Available locally · older settings"},
        {"kept with a record",
         {VoicePreviewCacheState::Kind::ready, withRecord},
         "Cache: Available locally\nGenerated: " + date +
             "\nSettings: Speed 1.2x\n\nGenerated with:\n- Speed 1.2x\n- 2 overrides"},
        {"an empty badge and no lines",
         {VoicePreviewCacheState::Kind::ready, VoicePreviewCacheEntry{{}, {}, noBadge}},
         "Cache: Available locally\nGenerated: " + date + "\n\nGenerated with:"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto row = sarah(Kind::ready);
        row.cacheState = k.cache;
        // Compared as a whole, so blank lines and a stray line break at the end count too. The
        // file paths of the entries must not appear in the text.
        EXPECT_EQ(VoicePreviewDetails::make(row, c).copiedText(), head + k.tail);
    }
}

// Makes the card of one engine twice, first usable and with its metadata, then without metadata
// and with setup required, and compares what is shown and read aloud.
TEST(EngineRow, GaugesAndTextsOfTheKokoroCard)
{
    // The expected texts name Kokoro, so it has to stay first among the built-in engines.
    const BackendDefinition& kokoro = BackendDefinition::builtInBackends().first();
    auto row =
        UnifiedVoicePickerEngineRow::make(kokoro, UnifiedVoicePickerMetadata::metadata(kokoro.id), true,
                                          UnifiedVoicePickerPreviewAvailability::available, true);
    // Each gauge is read as its title, a phrase for its level and the score out of three, so the
    // label carries the same facts as the drawing.
    EXPECT_EQ(row.accessibilityLabel,
              "Kokoro. Easy to run: Low processing power needed, 3 of 3. Memory friendly: "
              "Low memory use, 3 of 3. Sound quality: Best sound quality, 3 of 3");
    EXPECT_EQ(row.availabilityText, std::nullopt);
    EXPECT_FALSE(row.isDimmed);
    EXPECT_EQ(row.help, "Browse voices available for Kokoro");

    // Without metadata there are no gauges to read, and the label goes from the name straight to
    // the setup state.
    row = UnifiedVoicePickerEngineRow::make(kokoro, std::nullopt, false,
                                            UnifiedVoicePickerPreviewAvailability::setupRequired, false);
    EXPECT_EQ(row.accessibilityLabel, "Kokoro. Setup required");
    EXPECT_TRUE(row.gauges.isEmpty());
    EXPECT_TRUE(row.isDimmed);
    EXPECT_EQ(row.accessibilityHint, "Setup is required before this engine can replace the paused read.");
    EXPECT_EQ(row.help, "Set up Kokoro before switching the paused read.");
}

// The warning colour is taken if it is legible, otherwise the accent, otherwise the primary text
// colour. The result is a role and not a colour.
TEST(ToolbarPalette, TheRatingColourIsTheFirstLegibleOfWarningAndAccent)
{
    const auto white = readNowBarColorHex(0xFFFFFF);
    const auto paleYellow = readNowBarColorHex(0xFFF6C0); // too light on white
    const auto deepBlue = readNowBarColorHex(0x1040A0);
    const auto paleBlue = readNowBarColorHex(0xD0E0FF);
    const auto black = readNowBarColorHex(0x000000);
    // A system colour is accepted as the warning without a legibility test.
    const auto system = ReadNowBarColor::system(ReadNowBarColor::Token::systemYellow);
    const struct {
        const char* name;
        ReadNowBarColor warning, accent;
        ReadNowBarAppearanceRole role;
    } cases[] = {
        {"warning of the desktop, untested", system, deepBlue, ReadNowBarAppearanceRole::warning},
        {"legible warning", readNowBarColorHex(0x8A5A00), deepBlue, ReadNowBarAppearanceRole::warning},
        {"pale warning, legible accent", paleYellow, deepBlue, ReadNowBarAppearanceRole::accent},
        {"both too pale", paleYellow, paleBlue, ReadNowBarAppearanceRole::primaryText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReadVoiceToolbarPalette palette;
        // A reference, so that the assignments below change the palette under test and not a copy.
        auto& a = palette.popoverPalette.appearance;
        a.barBackground = white;
        // Nearly white like the bar, so the pale colours are hard to read on either surface.
        a.protectedSurface = readNowBarColorHex(0xF2F2F2);
        a.primaryText = black;
        a.warning = c.warning;
        a.accent = c.accent;
        EXPECT_EQ(palette.ratingRole(), c.role);
    }
    // A theme keeping the desktop's own look has no palette.
    EXPECT_EQ(ReadVoiceToolbarPalette::forTheme(ReadNowBarTheme::macOSPlain), std::nullopt);
    EXPECT_TRUE(ReadVoiceToolbarPalette::forTheme(ReadNowBarTheme::minimalBlack).has_value());
}

} // namespace
} // namespace vz
