#include "Vevozozu/voices/catalog/VoiceFavoriteRating.h"

#include "platform/preferences/PreferenceStore.h"

#include <QStringList>
#include <algorithm>

namespace vz {

namespace {

constexpr VoiceFavoriteRating allRatings[] = {VoiceFavoriteRating::unrated, VoiceFavoriteRating::none,
                                              VoiceFavoriteRating::starred, VoiceFavoriteRating::superStarred,
                                              VoiceFavoriteRating::favoriteStarred};

VoiceIDSet storedSet(const PreferenceStore& defaults, const QString& key)
{
    const QStringList list = defaults.stringListValue(key).value_or(QStringList());
    return VoiceIDSet(list.begin(), list.end());
}

void storeSet(PreferenceStore& defaults, const QString& key, const VoiceIDSet& ids)
{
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
    switch (rating) {
    case VoiceFavoriteRating::unrated:
        return QStringLiteral("unrated");
    case VoiceFavoriteRating::none:
        return QStringLiteral("none");
    case VoiceFavoriteRating::starred:
        return QStringLiteral("starred");
    case VoiceFavoriteRating::superStarred:
        return QStringLiteral("superStarred");
    case VoiceFavoriteRating::favoriteStarred:
        return QStringLiteral("favoriteStarred");
    }
    return {};
}

std::optional<VoiceFavoriteRating> voiceFavoriteRatingFromRawValue(const QString& raw)
{
    for (VoiceFavoriteRating rating : allRatings)
        if (rawValue(rating) == raw)
            return rating;
    return std::nullopt;
}

QString ratingGlyphs(VoiceFavoriteRating rating)
{
    switch (rating) {
    case VoiceFavoriteRating::unrated:
        return {};
    case VoiceFavoriteRating::none:
        return QStringLiteral("☆☆☆");
    case VoiceFavoriteRating::starred:
        return QStringLiteral("★☆☆");
    case VoiceFavoriteRating::superStarred:
        return QStringLiteral("★★☆");
    case VoiceFavoriteRating::favoriteStarred:
        return QStringLiteral("★★★");
    }
    return {};
}

QString labelWithRating(VoiceFavoriteRating rating, const QString& name)
{
    if (rating == VoiceFavoriteRating::unrated)
        return name;
    return ratingGlyphs(rating) + QLatin1Char(' ') + name;
}

VoiceFavoriteRating VoiceRatingSets::rating(const QString& voiceID) const
{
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
    storeSet(defaults, VoiceRatingSets::superStarredKey, ids);
}

void persistFavoriteStarredVoiceIDs(const VoiceIDSet& ids, PreferenceStore& defaults)
{
    storeSet(defaults, VoiceRatingSets::favoriteStarredKey, ids);
}

} // namespace VoiceRatingPersistence

} // namespace vz
