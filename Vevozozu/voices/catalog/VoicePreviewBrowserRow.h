#pragma once
// One voice as the preview browser lists it, the browser's rating menu that filters and orders the
// list, and the sections the rows are grouped into.

#include "Vevozozu/speech-service/SpeechServiceRecords.h"
#include "Vevozozu/voices/catalog/BackendVoiceOption.h"
#include "Vevozozu/voices/catalog/VoiceFavoriteRating.h"
#include "Vevozozu/voices/catalog/VoicePreviewStates.h"

#include <QList>
#include <QString>
#include <optional>

namespace vz {

// Cases in menu order; a new browser holds starredFirst.
enum class VoicePreviewRatingFilter {
    alphabetical,
    starredFirst,
    favoriteStarred,
    superStarred,
    starred,
    noStar,
    unrated
};
inline constexpr VoicePreviewRatingFilter allVoicePreviewRatingFilters[] = {
    VoicePreviewRatingFilter::alphabetical,    VoicePreviewRatingFilter::starredFirst,
    VoicePreviewRatingFilter::favoriteStarred, VoicePreviewRatingFilter::superStarred,
    VoicePreviewRatingFilter::starred,         VoicePreviewRatingFilter::noStar,
    VoicePreviewRatingFilter::unrated};

QString rawValue(VoicePreviewRatingFilter filter);
std::optional<VoicePreviewRatingFilter> voicePreviewRatingFilterFromRawValue(const QString& raw);
// Whether a voice with this rating stays in the list under the filter.
bool includes(VoicePreviewRatingFilter filter, VoiceFavoriteRating rating);

enum class VoicePreviewSpokenNameSource { defaultName, overridden };

struct VoicePreviewBrowserRow {
    QString id; // engine identifier, "::", voice identifier
    BackendVoiceOption voice;
    QString spokenName;
    VoicePreviewSpokenNameSource spokenNameSource = VoicePreviewSpokenNameSource::defaultName;
    QString previewText;
    VoicePreviewActivityState activityState;
    VoicePreviewCacheState cacheState;
    VoiceFavoriteRating favoriteRating = VoiceFavoriteRating::unrated;
    std::optional<QString> generatedWithBadge;
    bool operator==(const VoicePreviewBrowserRow&) const = default;
};

struct VoicePreviewBrowserSection {
    QString id;
    std::optional<QString> title;
    QList<VoicePreviewBrowserRow> rows;
    bool operator==(const VoicePreviewBrowserSection&) const = default;
};

// The sentence a voice's preview says.
QString voicePreviewText(const QString& spokenName);

// Spoken name, then display name (the user's locale, ignoring case), then id in plain order.
bool voicePreviewRowNameOrder(const VoicePreviewBrowserRow& a, const VoicePreviewBrowserRow& b);
// Three stars, two, one, rated without a star, never rated; equal ratings in name order.
bool voicePreviewRowRatingOrder(const VoicePreviewBrowserRow& a, const VoicePreviewBrowserRow& b);
// Rating order under starredFirst, name order under every other filter; stable.
QList<VoicePreviewBrowserRow> sortedVoicePreviewRows(QList<VoicePreviewBrowserRow> rows,
                                                     VoicePreviewRatingFilter filter);

} // namespace vz
