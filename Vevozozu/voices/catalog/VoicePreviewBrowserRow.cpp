/*
 * Decides which ratings a preview filter keeps and in what order rows stand. The two are separate
 * steps: includes judges a single rating, while sortedVoicePreviewRows orders the rows it is given
 * and removes none, so a caller that wants a filtered list has to apply includes itself. Rating
 * order falls back on name order, which in turn falls back on the display name and the row's id.
 */
#include "Vevozozu/voices/catalog/VoicePreviewBrowserRow.h"

#include <algorithm>

namespace vz {

QString rawValue(VoicePreviewRatingFilter filter)
{
    switch (filter) {
    case VoicePreviewRatingFilter::alphabetical:
        return QStringLiteral("alphabetical");
    case VoicePreviewRatingFilter::starredFirst:
        return QStringLiteral("starredFirst");
    case VoicePreviewRatingFilter::favoriteStarred:
        return QStringLiteral("favoriteStarred");
    case VoicePreviewRatingFilter::superStarred:
        return QStringLiteral("superStarred");
    case VoicePreviewRatingFilter::starred:
        return QStringLiteral("starred");
    case VoicePreviewRatingFilter::noStar:
        return QStringLiteral("noStar");
    case VoicePreviewRatingFilter::unrated:
        return QStringLiteral("unrated");
    }
    return {};
}

std::optional<VoicePreviewRatingFilter> voicePreviewRatingFilterFromRawValue(const QString& raw)
{
    for (const auto filter : allVoicePreviewRatingFilters)
        if (rawValue(filter) == raw)
            return filter;
    return std::nullopt;
}

bool includes(VoicePreviewRatingFilter filter, VoiceFavoriteRating rating)
{
    switch (filter) {
    // These two choose an order rather than a rating, so every voice passes.
    case VoicePreviewRatingFilter::alphabetical:
    case VoicePreviewRatingFilter::starredFirst:
        return true;
    case VoicePreviewRatingFilter::favoriteStarred:
        return rating == VoiceFavoriteRating::favoriteStarred;
    case VoicePreviewRatingFilter::superStarred:
        return rating == VoiceFavoriteRating::superStarred;
    case VoicePreviewRatingFilter::starred:
        return rating == VoiceFavoriteRating::starred;
    case VoicePreviewRatingFilter::noStar:
        // A voice deliberately given zero stars is distinct from one never rated, so noStar and
        // unrated never match the same voice.
        return rating == VoiceFavoriteRating::none;
    case VoicePreviewRatingFilter::unrated:
        return rating == VoiceFavoriteRating::unrated;
    }
    return false;
}

QString voicePreviewText(const QString& spokenName)
{
    return QStringLiteral("You are listening to ") + spokenName +
           QStringLiteral(" and this is what my voice sounds like.");
}

namespace {

// Lower keys come first in the list. The enumeration itself runs the other way, from unrated up to
// three stars, so its values cannot serve as the key.
int ratingSortKey(VoiceFavoriteRating rating)
{
    switch (rating) {
    case VoiceFavoriteRating::favoriteStarred:
        return 0;
    case VoiceFavoriteRating::superStarred:
        return 1;
    case VoiceFavoriteRating::starred:
        return 2;
    case VoiceFavoriteRating::none:
        return 3;
    case VoiceFavoriteRating::unrated:
        return 4;
    }
    return 4;
}

} // namespace

bool voicePreviewRowNameOrder(const VoicePreviewBrowserRow& a, const VoicePreviewBrowserRow& b)
{
    // Names that differ only in case count as equal here and go on to the display name, then to
    // the id, which settles the order of rows with different ids.
    if (const int byName = localizedCaseInsensitiveCompare(a.spokenName, b.spokenName); byName != 0)
        return byName < 0;
    if (const int byDisplay = localizedCaseInsensitiveCompare(a.voice.displayName, b.voice.displayName);
        byDisplay != 0)
        return byDisplay < 0;
    // QString's operator< compares UTF-16 units; ucs4 keeps characters beyond the BMP in scalar order.
    return a.id.toUcs4() < b.id.toUcs4();
}

bool voicePreviewRowRatingOrder(const VoicePreviewBrowserRow& a, const VoicePreviewBrowserRow& b)
{
    const int keyA = ratingSortKey(a.favoriteRating);
    const int keyB = ratingSortKey(b.favoriteRating);
    if (keyA != keyB)
        return keyA < keyB;
    return voicePreviewRowNameOrder(a, b);
}

QList<VoicePreviewBrowserRow> sortedVoicePreviewRows(QList<VoicePreviewBrowserRow> rows,
                                                     VoicePreviewRatingFilter filter)
{
    // Only starredFirst looks at ratings. Under a filter such as superStarred the kept rows share
    // one rating, so name order is enough.
    if (filter == VoicePreviewRatingFilter::starredFirst)
        std::stable_sort(rows.begin(), rows.end(), voicePreviewRowRatingOrder);
    else
        std::stable_sort(rows.begin(), rows.end(), voicePreviewRowNameOrder);
    // The list was taken by value, so the caller's own list keeps its order.
    return rows;
}

} // namespace vz
