#pragma once
// The zero-to-three-star rating of a voice, kept by voice identifier alone (engines sharing an identifier
// share a rating) in four sets, each persisted as a sorted string list under its own key.

#include <QSet>
#include <QString>
#include <optional>

namespace vz {

class PreferenceStore;

enum class VoiceFavoriteRating { unrated, none, starred, superStarred, favoriteStarred };
// In declaration order, as the rating menus list them.
inline constexpr VoiceFavoriteRating allVoiceFavoriteRatings[] = {
    VoiceFavoriteRating::unrated, VoiceFavoriteRating::none, VoiceFavoriteRating::starred,
    VoiceFavoriteRating::superStarred, VoiceFavoriteRating::favoriteStarred};

QString rawValue(VoiceFavoriteRating rating);
std::optional<VoiceFavoriteRating> voiceFavoriteRatingFromRawValue(const QString& raw);
// "☆☆☆" to "★★★"; empty for unrated.
QString ratingGlyphs(VoiceFavoriteRating rating);
// What a rating control shows: the glyphs, "○" for unrated.
QString ratingMark(VoiceFavoriteRating rating);
// "Unrated", "No Star", "One Star", "Two Stars", "Three Stars": the rating as it is spoken.
QString ratingWords(VoiceFavoriteRating rating);
// The glyphs and one space before the name; the bare name for an unrated voice.
QString labelWithRating(VoiceFavoriteRating rating, const QString& name);

using VoiceIDSet = QSet<QString>;

struct VoiceRatingSets {
    VoiceIDSet noStarred;       // "noStarredVoiceIDs": zero stars
    VoiceIDSet favorite;        // "favoriteKokoroVoiceIDs": one star or more
    VoiceIDSet superStarred;    // "superStarredVoiceIDs": two stars
    VoiceIDSet favoriteStarred; // "favoriteStarredVoiceIDs": three stars
    bool operator==(const VoiceRatingSets&) const = default;

    static inline const QString noStarredKey = QStringLiteral("noStarredVoiceIDs");
    static inline const QString favoriteKey = QStringLiteral("favoriteKokoroVoiceIDs");
    static inline const QString superStarredKey = QStringLiteral("superStarredVoiceIDs");
    static inline const QString favoriteStarredKey = QStringLiteral("favoriteStarredVoiceIDs");

    // The highest set that holds the voice wins: three stars, two, one, zero, else unrated.
    VoiceFavoriteRating rating(const QString& voiceID) const;
    // The sets with the voice in exactly the ones its new rating needs.
    VoiceRatingSets applying(VoiceFavoriteRating rating, const QString& voiceID) const;

    // Two- and three-star entries count only for voices also in the one-star list.
    static VoiceRatingSets load(const PreferenceStore& defaults);
};

// Each replaces its key with the set as a sorted string list (an empty list for an empty set).
namespace VoiceRatingPersistence {
void persistNoStarredVoiceIDs(const VoiceIDSet& ids, PreferenceStore& defaults);
void persistStarredVoiceIDs(const VoiceIDSet& ids, PreferenceStore& defaults);
void persistSuperStarredVoiceIDs(const VoiceIDSet& ids, PreferenceStore& defaults);
void persistFavoriteStarredVoiceIDs(const VoiceIDSet& ids, PreferenceStore& defaults);
} // namespace VoiceRatingPersistence

} // namespace vz
