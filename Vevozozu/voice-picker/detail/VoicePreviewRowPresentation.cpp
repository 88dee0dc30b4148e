#include "Vevozozu/voice-picker/detail/VoicePreviewRowPresentation.h"

namespace vz {

namespace {

using Activity = VoicePreviewActivityState::Kind;

} // namespace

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
    p.selectHelp = flags.isSelectionEnabled ? QStringLiteral("Select ") + row.spokenName
                                            : flags.selectionUnavailableMessage;
    p.accessibilityLabel = row.spokenName;
    if (const auto detail = row.voice.detailText())
        p.accessibilityLabel += QStringLiteral(", ") + *detail;
    p.accessibilityHint =
        flags.isSelectionEnabled
            ? QStringLiteral("Select this voice")
            : QStringLiteral("Setup is required before this voice can replace the paused read.");
    p.ratingGlyphs = voiceRatingMenuGlyphs(row.favoriteRating);
    p.ratingAccessibilityLabel = QStringLiteral("Voice rating, ") + voiceRatingSpokenName(row.favoriteRating);

    using A = VoicePreviewRowAction;
    p.menuActions.append({A::editName, QStringLiteral("Edit Name"), QStringLiteral("pencil"), true});
    if (row.spokenNameSource == VoicePreviewSpokenNameSource::overridden)
        p.menuActions.append({A::resetName, QStringLiteral("Reset to Original Name"),
                              QStringLiteral("arrow.counterclockwise"), true});
    p.menuActions.append({A::regeneratePreview, QStringLiteral("Regenerate preview"),
                          QStringLiteral("arrow.clockwise"), !p.isBusy && flags.isPreviewAvailable});
    p.menuActions.append(
        {A::previewDetails, QStringLiteral("Preview details"), QStringLiteral("info.circle"), true});
    return p;
}

QString voiceRatingMenuGlyphs(VoiceFavoriteRating rating)
{
    return rating == VoiceFavoriteRating::unrated ? QStringLiteral("○") : ratingGlyphs(rating);
}

QString voiceRatingSpokenName(VoiceFavoriteRating rating)
{
    switch (rating) {
    case VoiceFavoriteRating::unrated:
        return QStringLiteral("Unrated");
    case VoiceFavoriteRating::none:
        return QStringLiteral("No Star");
    case VoiceFavoriteRating::starred:
        return QStringLiteral("One Star");
    case VoiceFavoriteRating::superStarred:
        return QStringLiteral("Two Stars");
    case VoiceFavoriteRating::favoriteStarred:
        return QStringLiteral("Three Stars");
    }
    return {};
}

QString voiceRatingMenuLine(VoiceFavoriteRating rating)
{
    switch (rating) {
    case VoiceFavoriteRating::unrated:
        return QStringLiteral("○ Unrated — I haven’t decided yet.");
    case VoiceFavoriteRating::none:
        return QStringLiteral("☆☆☆ No Stars — Dislike. EWW.");
    case VoiceFavoriteRating::starred:
        return QStringLiteral("★☆☆ One Star — Meh. It makes sounds.");
    case VoiceFavoriteRating::superStarred:
        return QStringLiteral("★★☆ Two Stars — Hey, this sounds good.");
    case VoiceFavoriteRating::favoriteStarred:
        return QStringLiteral("★★★ Three Stars — Favorite: This one sounds VEVOZOZU.");
    }
    return {};
}

const QStringList& voiceRatingMenuExplanations()
{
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
