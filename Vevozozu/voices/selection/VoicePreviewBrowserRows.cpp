/*
 * Builds the preview browser's rows from the state and the previews on each call. A voice first
 * gets its spoken name and rating, then passes the search, rating and language filters, and only
 * then is its clip looked up. The surviving rows are sorted by the rating menu and, for the
 * sectioned list, grouped by language.
 */
#include "Vevozozu/voices/selection/VoicePreviewBrowserRows.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/voices/selection/LightningFavoriteActions.h"
#include "Vevozozu/voices/selection/SpokenNameActions.h"
#include "Vevozozu/voices/selection/VoiceLanguageFilters.h"
#include "Vevozozu/voices/selection/VoicePreviewClips.h"
#include "Vevozozu/voices/selection/VoicePreviews.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"

namespace vz::VoiceSelection {

namespace {

// Expects a query that is already lower case, since only the searched texts are lowered here. The
// language is searched by its display name, not its code, so a voice without a code can match by
// name only.
bool matchesQuery(const BackendVoiceOption& voice, const QString& spokenName, const QString& query)
{
    if (query.isEmpty())
        return true;
    if (voice.displayName.toLower().contains(query) || spokenName.toLower().contains(query))
        return true;
    return voice.languageCode &&
           VoiceLanguage::displayNameForCode(*voice.languageCode).toLower().contains(query);
}

// An override that normalizes to nothing does not count, so a blank stored name leaves the row
// marked as having its default name.
bool hasSpokenNameOverride(const VoicePreviewBrowserState& browser, const BackendVoiceOption& voice)
{
    const auto engine = browser.spokenNameOverrides().constFind(voice.backendID);
    if (engine == browser.spokenNameOverrides().cend())
        return false;
    const auto name = engine->constFind(voice.id);
    return name != engine->cend() && SpokenNames::normalizedSpokenName(*name).has_value();
}

} // namespace

QList<BackendVoiceOption> previewVoiceOptions(const AppState& state, const QString& backendID)
{
    return voiceOptions(state, backendID);
}

// The order matters for cost as well as for data: the filters need the spoken name and rating set
// above them, while the clip's state is fetched last so that filtered-out voices cost no lookup.
std::optional<VoicePreviewBrowserRow> voicePreviewBrowserRow(const AppState& state,
                                                             const VoicePreviews& previews,
                                                             const BackendVoiceOption& voice,
                                                             const QString& query)
{
    const VoicePreviewBrowserState& browser = *state.voices().voicePreviewBrowser();
    VoicePreviewBrowserRow row;
    row.spokenName = voicePreviewSpokenName(state, voice);
    row.spokenNameSource = hasSpokenNameOverride(browser, voice) ? VoicePreviewSpokenNameSource::overridden
                                                                 : VoicePreviewSpokenNameSource::defaultName;
    row.previewText = voicePreviewText(row.spokenName);
    row.favoriteRating = favoriteRating(state, voice.id);
    if (!matchesQuery(voice, row.spokenName, query))
        return std::nullopt;
    if (!includes(browser.ratingFilter(), row.favoriteRating))
        return std::nullopt;
    if (!voiceOptionMatchesLanguageFilter(state, voice))
        return std::nullopt;
    row.cacheState = previews.cacheState(voice);
    // Takes the clip state just stored in the row, so it must follow that assignment.
    row.activityState = voicePreviewActivityState(state, voice, row.cacheState);
    // A clip may be missing or have no metadata; the row's badge then keeps its initial value.
    if (row.cacheState.entry && row.cacheState.entry->metadata)
        row.generatedWithBadge = row.cacheState.entry->metadata->generatedWith.badge;
    // The key is made from engine and voice, so equal voice ids in two engines need not clash.
    row.id = engineVoiceKey(voice.backendID, voice.id);
    row.voice = voice;
    return row;
}

QList<VoicePreviewBrowserRow> voicePreviewBrowserRows(const AppState& state, const VoicePreviews& previews)
{
    const VoicePreviewBrowserState& browser = *state.voices().voicePreviewBrowser();
    // Prepared once for the whole list. A search of spaces only becomes empty and lets each voice
    // through.
    const QString query = browser.searchText().trimmed().toLower();
    QList<VoicePreviewBrowserRow> rows;
    for (const BackendVoiceOption& voice : previewVoiceOptions(state, unifiedVoicePickerBackendID(state)))
        if (auto row = voicePreviewBrowserRow(state, previews, voice, query))
            rows.append(std::move(*row));
    return sortedVoicePreviewRows(std::move(rows), browser.ratingFilter());
}

QList<VoicePreviewBrowserSection> voicePreviewBrowserSections(const AppState& state,
                                                              const VoicePreviews& previews)
{
    // Grouping walks the rows in the order given, so each section keeps the rating menu's order.
    return groupedByLanguage<VoicePreviewBrowserSection>(
        state, voicePreviewBrowserRows(state, previews),
        [](const VoicePreviewBrowserRow& row) { return row.voice.languageCode; });
}

} // namespace vz::VoiceSelection
