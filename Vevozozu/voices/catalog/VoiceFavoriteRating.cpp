/*
 * Derives a voice's rating from which of four identifier sets hold it, and turns a chosen rating
 * back into set membership. Reading runs from the preference store through load to rating. A
 * change goes through applying, which returns new sets and stores nothing, so the caller has to
 * persist them. The raw, glyph and word texts share one table indexed by the enumeration's value.
 */
#include "Vevozozu/voices/catalog/VoiceFavoriteRating.h"

#include "platform/preferences/PreferenceStore.h"

#include <QStringList>
#include <algorithm>
#include <iterator>

namespace vz {

namespace {

struct RatingNames {
    const char* raw;
    const char* glyphs; // UTF-8
    const char* words;
};

// By the enumeration's value.
constexpr RatingNames ratingNames[] = {{"unrated", "", "Unrated"},
                                       {"none", "☆☆☆", "No Star"},
                                       {"starred", "★☆☆", "One Star"},
                                       {"superStarred", "★★☆", "Two Stars"},
                                       {"favoriteStarred", "★★★", "Three Stars"}};
// Catches a missing or extra row, but not rows in the wrong order; a new rating needs its row at
// the same position as its enumerator.
static_assert(std::size(ratingNames) == std::size(allVoiceFavoriteRatings));

const RatingNames& names(VoiceFavoriteRating rating)
{
    // The index is not checked, so the rating must be one of the declared enumerators.
    return ratingNames[std::size_t(rating)];
}

VoiceIDSet storedSet(const PreferenceStore& defaults, const QString& key)
{
    const QStringList list = defaults.stringListValue(key).value_or(QStringList());
    return VoiceIDSet(list.begin(), list.end());
}

void storeSet(PreferenceStore& defaults, const QString& key, const VoiceIDSet& ids)
{
    // QSet iterates in no fixed order; sorting makes equal sets store identical lists.
    QStringList sorted(ids.begin(), ids.end());
    std::sort(sorted.begin(), sorted.end()); // by UTF-16 code units, as plain string order
    defaults.setStringList(key, sorted);
}

void place(VoiceIDSet& set, const QString& id, bool member)
{
    if (member)
        set.insert(id);
    else
        set.remove(id);
}

} // namespace

QString rawValue(VoiceFavoriteRating rating)
{
    return QString::fromLatin1(names(rating).raw);
}

std::optional<VoiceFavoriteRating> voiceFavoriteRatingFromRawValue(const QString& raw)
{
    for (VoiceFavoriteRating rating : allVoiceFavoriteRatings)
        if (rawValue(rating) == raw)
            return rating;
    return std::nullopt;
}

QString ratingGlyphs(VoiceFavoriteRating rating)
{
    return QString::fromUtf8(names(rating).glyphs);
}

QString ratingMark(VoiceFavoriteRating rating)
{
    return rating == VoiceFavoriteRating::unrated ? QStringLiteral("○") : ratingGlyphs(rating);
}

QString ratingWords(VoiceFavoriteRating rating)
{
    return QString::fromLatin1(names(rating).words);
}

QString labelWithRating(VoiceFavoriteRating rating, const QString& name)
{
    if (rating == VoiceFavoriteRating::unrated)
        return name;
    return ratingGlyphs(rating) + QLatin1Char(' ') + name;
}

VoiceFavoriteRating VoiceRatingSets::rating(const QString& voiceID) const
{
    // Highest set first, because a voice with two or three stars is in favorite as well. Were
    // favorite tested first, a three-star voice would come out as starred.
    if (favoriteStarred.contains(voiceID))
        return VoiceFavoriteRating::favoriteStarred;
    if (superStarred.contains(voiceID))
        return VoiceFavoriteRating::superStarred;
    if (favorite.contains(voiceID))
        return VoiceFavoriteRating::starred;
    if (noStarred.contains(voiceID))
        return VoiceFavoriteRating::none;
    return VoiceFavoriteRating::unrated;
}

VoiceRatingSets VoiceRatingSets::applying(VoiceFavoriteRating rating, const QString& voiceID) const
{
    using R = VoiceFavoriteRating;
    // Each set is decided afresh, so no earlier rating lingers. Going from three stars to one
    // removes the voice from favoriteStarred and keeps it in favorite; unrated removes it from all
    // four.
    VoiceRatingSets next = *this;
    place(next.noStarred, voiceID, rating == R::none);
    place(next.favorite, voiceID,
          rating == R::starred || rating == R::superStarred || rating == R::favoriteStarred);
    place(next.superStarred, voiceID, rating == R::superStarred);
    place(next.favoriteStarred, voiceID, rating == R::favoriteStarred);
    return next;
}

VoiceRatingSets VoiceRatingSets::load(const PreferenceStore& defaults)
{
    VoiceRatingSets sets;
    sets.favorite = storedSet(defaults, favoriteKey);
    sets.noStarred = storedSet(defaults, noStarredKey);
    // The one-star list has to be loaded before this. An identifier found only under the two-star
    // key is dropped here and then rates as unrated.
    sets.superStarred = storedSet(defaults, superStarredKey).intersect(sets.favorite);
    sets.favoriteStarred = storedSet(defaults, favoriteStarredKey).intersect(sets.favorite);
    return sets;
}

namespace VoiceRatingPersistence {

void persistNoStarredVoiceIDs(const VoiceIDSet& ids, PreferenceStore& defaults)
{
    storeSet(defaults, VoiceRatingSets::noStarredKey, ids);
}

void persistStarredVoiceIDs(const VoiceIDSet& ids, PreferenceStore& defaults)
{
    storeSet(defaults, VoiceRatingSets::favoriteKey, ids);
}

void persistSuperStarredVoiceIDs(const VoiceIDSet& ids, PreferenceStore& defaults)
{
    // This key alone does not carry a two-star rating: load drops the voice unless the list under
    // favoriteKey holds it too.
    storeSet(defaults, VoiceRatingSets::superStarredKey, ids);
}

void persistFavoriteStarredVoiceIDs(const VoiceIDSet& ids, PreferenceStore& defaults)
{
    storeSet(defaults, VoiceRatingSets::favoriteStarredKey, ids);
}

} // namespace VoiceRatingPersistence

} // namespace vz
