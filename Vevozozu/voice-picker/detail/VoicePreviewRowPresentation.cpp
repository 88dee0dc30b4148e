/*
 * Works out the wording, symbols and enabled states of a voice row from the row and its flags,
 * along with the fixed texts of the rating menu and the rating filter. make() derives the busy
 * state from the activity first, because the preview button and the regenerate action depend on
 * it. Everything is computed from the arguments, so a change in activity, name or rating shows
 * only after make() runs again.
 */
#include "Vevozozu/voice-picker/detail/VoicePreviewRowPresentation.h"

#include <iterator>

namespace vz {

namespace {

using Activity = VoicePreviewActivityState::Kind;

} // namespace

// A clip still to be made and one that is ready share the play symbol, since a click starts
// either; a failed one shows the retry arrow. A value outside the enumeration falls back to play.
QString voicePreviewSymbol(Activity activity)
{
    switch (activity) {
    case Activity::generate:
    case Activity::ready:
        return QStringLiteral("play.fill");
    case Activity::waiting:
        return QStringLiteral("clock");
    case Activity::generating:
        return QStringLiteral("progress.indicator");
    case Activity::playing:
        return QStringLiteral("speaker.wave.2.fill");
    case Activity::failed:
        return QStringLiteral("arrow.clockwise");
    }
    return QStringLiteral("play.fill");
}

VoicePreviewRowPresentation VoicePreviewRowPresentation::make(const VoicePreviewBrowserRow& row,
                                                              const VoicePreviewRowFlags& flags)
{
    const Activity activity = row.activityState.kind;
    VoicePreviewRowPresentation p;
    p.previewSymbol = voicePreviewSymbol(activity);
    p.isBusy = activity == Activity::waiting || activity == Activity::generating;
    // A failed row stays clickable: its click plays (or makes) the clip again.
    p.isPreviewEnabled = !p.isBusy && flags.isPreviewAvailable;
    // The order matters: when previews are unavailable, that message wins even over an earlier
    // failure, as a retry could not be clicked.
    if (!flags.isPreviewAvailable)
        p.previewHelp = flags.previewUnavailableMessage;
    else if (activity == Activity::failed)
        p.previewHelp = QStringLiteral("Retry ") + row.spokenName + QStringLiteral(". ") +
                        row.activityState.failureMessage;
    else
        p.previewHelp = QStringLiteral("Preview ") + row.spokenName +
                        QStringLiteral(". The first preview generates a local clip; later previews replay it "
                                       "and refresh it when settings changed.");
    p.previewAccessibilityLabel = QStringLiteral("Preview ") + row.spokenName;
    // A row that cannot be selected gives its reason in place of the "Select" text.
    p.selectHelp = flags.isSelectionEnabled ? QStringLiteral("Select ") + row.spokenName
                                            : flags.selectionUnavailableMessage;
    // The label is the spoken name alone, or the name and the detail parted by a comma when the
    // voice has one.
    p.accessibilityLabel = row.spokenName;
    if (const auto detail = row.voice.detailText())
        p.accessibilityLabel += QStringLiteral(", ") + *detail;
    p.accessibilityHint =
        flags.isSelectionEnabled
            ? QStringLiteral("Select this voice")
            : QStringLiteral("Setup is required before this voice can replace the paused read.");
    p.ratingGlyphs = ratingMark(row.favoriteRating);
    p.ratingAccessibilityLabel = QStringLiteral("Voice rating, ") + ratingWords(row.favoriteRating);

    using A = VoicePreviewRowAction;
    // Editing and details are enabled in any state. The reset entry is left out, not greyed, when
    // the name is not overridden, so the menu has three or four entries and a position does not
    // identify an action.
    p.menuActions.append({A::editName, QStringLiteral("Edit Name"), QStringLiteral("pencil"), true});
    if (row.spokenNameSource == VoicePreviewSpokenNameSource::overridden)
        p.menuActions.append({A::resetName, QStringLiteral("Reset to Original Name"),
                              QStringLiteral("arrow.counterclockwise"), true});
    // Enabled under the same condition as the preview button: a clip that is waiting or being
    // generated cannot be asked for again.
    p.menuActions.append({A::regeneratePreview, QStringLiteral("Regenerate preview"),
                          QStringLiteral("arrow.clockwise"), !p.isBusy && flags.isPreviewAvailable});
    p.menuActions.append(
        {A::previewDetails, QStringLiteral("Preview details"), QStringLiteral("info.circle"), true});
    return p;
}

// The line is picked by the rating's numeric value, so the array must follow the enumeration's
// order, starting at 0. The assertion below compares only the number of entries; two swapped lines
// would still compile.
QString voiceRatingMenuLine(VoiceFavoriteRating rating)
{
    // By the enumeration's value; the menu names "No Stars" in the plural.
    static const char* const lines[] = {
        "Unrated — I haven’t decided yet.", "No Stars — Dislike. EWW.", "One Star — Meh. It makes sounds.",
        "Two Stars — Hey, this sounds good.", "Three Stars — Favorite: This one sounds VEVOZOZU."};
    static_assert(std::size(lines) == std::size(allVoiceFavoriteRatings));
    // The texts hold dashes and curly quotes, so they are decoded as UTF-8. The result is the
    // rating's mark, a space and the line.
    return ratingMark(rating) + u' ' + QString::fromUtf8(lines[std::size_t(rating)]);
}

const QStringList& voiceRatingMenuExplanations()
{
    // Built on the first call and kept for the program's life, which is what makes returning a
    // reference valid.
    static const QStringList texts{
        QStringLiteral("Star ratings are optional and based on your personal preferences. They help you "
                       "remember and quickly find the voices you like best."),
        QStringLiteral(
            "The more stars you give a voice, the more you like it. Give your favorites three stars, "
            "voices you like two stars, voices you’re unsure about one star, and voices you dislike "
            "no stars. Leave a voice Unrated if you haven’t rated it yet or don’t want to rate it "
            "right now.")};
    return texts;
}

// The enumerator names do not show the star count: favoriteStarred is three stars, superStarred
// two and starred one. The first two cases are titled as orderings, the others by a rating.
QString voicePreviewRatingFilterTitle(VoicePreviewRatingFilter filter)
{
    switch (filter) {
    case VoicePreviewRatingFilter::alphabetical:
        return QStringLiteral("Name (A–Z)");
    case VoicePreviewRatingFilter::starredFirst:
        return QStringLiteral("Starred First");
    case VoicePreviewRatingFilter::favoriteStarred:
        return QStringLiteral("Three Stars");
    case VoicePreviewRatingFilter::superStarred:
        return QStringLiteral("Two Stars");
    case VoicePreviewRatingFilter::starred:
        return QStringLiteral("One Star");
    case VoicePreviewRatingFilter::noStar:
        return QStringLiteral("No Star");
    case VoicePreviewRatingFilter::unrated:
        return QStringLiteral("Unrated");
    }
    return {};
}

} // namespace vz
