/*
 * Turns stored favourites into menu items and carries out the actions on them. An item prefers
 * live engine and voice data and falls back on the names saved with the favourite when either is
 * gone. Choosing and previewing look a favourite up by its id, build its item and take their
 * refusal texts from it. Adding, moving and removing first change the list in the voices state and
 * then write that state to the preferences, so the save has to come last. Outcomes decided here
 * are reported through the interaction status.
 */
#include "Vevozozu/voices/selection/LightningFavoriteActions.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/voices/catalog/UnifiedVoicePickerMetadata.h"
#include "Vevozozu/voices/selection/VoicePreviewClips.h"
#include "Vevozozu/voices/selection/VoicePreviews.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"
#include "Vevozozu/voices/selection/detail/VoicePreviewActions.h"

#include <algorithm>

namespace vz::VoiceSelection {

namespace {

// Searches the voices the engine offers now. An empty result means the voice is no longer listed,
// which the callers use as their test of whether it still exists.
std::optional<BackendVoiceOption> listedVoice(const AppState& state, const QString& backendID,
                                              const QString& voiceID)
{
    for (const auto& option : voiceOptions(state, backendID))
        if (option.id == voiceID)
            return option;
    return std::nullopt;
}

// Declared ahead so that the lookup by id below can call it. The previews pointer may be null.
LightningVoiceFavoriteMenuItem menuItem(const AppState& state, const VoicePreviews* previews,
                                        const LightningVoiceFavorite& favorite);

// Without previews the item leaves out the preview's clip and activity: choosing needs neither.
std::optional<LightningVoiceFavoriteMenuItem> menuItem(const AppState& state, const VoicePreviews* previews,
                                                       const QString& id)
{
    for (const auto& favorite : state.voices().lightningVoiceFavorites())
        if (favorite.id() == id)
            return menuItem(state, previews, favorite);
    return std::nullopt;
}

// Writes the list as the state holds it at this moment, so call it only after the change has been
// made.
void save(AppState& state)
{
    LightningVoiceFavorite::saveAll(state.voices().lightningVoiceFavorites(),
                                    *state.preferences().lightningVoiceFavoriteDefaults);
}

} // namespace

// The order of the checks is the priority. A voice being generated or waiting shows that even if
// an earlier attempt failed, and a stored failure hides that the voice is the active one. The clip
// is looked at last: a missing one gives "generate", any other cache state "ready".
VoicePreviewActivityState voicePreviewActivityState(const AppState& state, const BackendVoiceOption& voice,
                                                    const VoicePreviewCacheState& cacheState)
{
    using Kind = VoicePreviewActivityState::Kind;
    const VoicePreviewBrowserState& browser = *state.voices().voicePreviewBrowser();
    // The key is built from both the engine and the voice, so equal voice ids in two engines are
    // not confused. Failures are looked up under the same key.
    const QString key = engineVoiceKey(voice.backendID, voice.id);
    if (browser.generatingVoiceID() == key)
        return {Kind::generating, {}};
    if (browser.pendingVoiceID() == key)
        return {Kind::waiting, {}};
    if (const auto failed = browser.failedMessages().constFind(key);
        failed != browser.failedMessages().cend())
        return {Kind::failed, *failed};
    if (browser.activeVoiceID() == key)
        return {Kind::playing, {}};
    if (cacheState.kind == VoicePreviewCacheState::Kind::missing)
        return {Kind::generate, {}};
    return {Kind::ready, {}};
}

namespace {

LightningVoiceFavoriteMenuItem menuItem(const AppState& state, const VoicePreviews* previews,
                                        const LightningVoiceFavorite& favorite)
{
    const Voices& voices = state.voices();
    LightningVoiceFavoriteMenuItem item;
    item.favorite = favorite;
    // An engine counts as available if the state still knows it; otherwise the row shows the name
    // saved when the favourite was added.
    item.isBackendAvailable = state.engines().backend(favorite.backendID) != nullptr;
    item.backendDisplayName = item.isBackendAvailable ? backendDisplayName(state, favorite.backendID)
                                                      : favorite.backendDisplayNameSnapshot;
    const auto metadata = UnifiedVoicePickerMetadata::metadata(favorite.backendID);
    item.compactBackendDisplayName = metadata ? metadata->compactName : item.backendDisplayName;

    // A missing engine is not searched, so its voice counts as missing too and both voice flags
    // below come out false.
    const auto option =
        item.isBackendAvailable ? listedVoice(state, favorite.backendID, favorite.voiceID) : std::nullopt;
    item.voiceDisplayName = option ? displayName(state, *option) : favorite.voiceDisplayNameSnapshot;
    item.voiceDetailDisplayName = option ? option->detailText() : std::nullopt;
    item.isVoiceAvailable = option.has_value();
    item.isVoiceSelectable = option.has_value();
    item.isCurrent =
        favorite.backendID == voices.selectedBackendID() && favorite.voiceID == voices.selectedVoiceID();

    // The first reason that applies wins: engine gone, voice gone, engine without preview clips.
    // Only when none applies and previews were passed in are the cache and activity states filled,
    // so an item with an activity state also has a listed voice.
    if (!item.isBackendAvailable)
        item.previewUnavailableReason =
            LightningVoiceFavoriteMenuItem::missingEngineReason(item.backendDisplayName);
    else if (!option)
        item.previewUnavailableReason = LightningVoiceFavoriteMenuItem::missingVoiceReason(
            favorite.voiceDisplayNameSnapshot, item.backendDisplayName);
    else if (!isCataloguedBackend(favorite.backendID))
        item.previewUnavailableReason =
            item.backendDisplayName + QStringLiteral(" does not support voice preview clips.");
    else if (previews) {
        const VoicePreviewCacheState cache = previews->cacheState(*option);
        item.previewCacheState = cache;
        item.previewActivityState = voicePreviewActivityState(state, *option, cache);
    }
    return item;
}

} // namespace

LightningVoiceFavoriteMenuItem lightningVoiceFavoriteMenuItem(const AppState& state,
                                                              const VoicePreviews& previews,
                                                              const LightningVoiceFavorite& favorite)
{
    return menuItem(state, &previews, favorite);
}

QList<LightningVoiceFavoriteMenuItem> lightningVoiceFavoriteMenuItems(const AppState& state,
                                                                      const VoicePreviews& previews)
{
    QList<LightningVoiceFavoriteMenuItem> items;
    for (const auto& favorite : state.voices().lightningVoiceFavorites())
        items.append(menuItem(state, &previews, favorite));
    return items;
}

// Both halves of the pair must match for it to count as a favourite already: the same voice id
// under another engine does not block adding.
bool canAddCurrentVoiceToLightningFavorites(const AppState& state)
{
    const Voices& voices = state.voices();
    for (const auto& favorite : voices.lightningVoiceFavorites())
        if (favorite.backendID == voices.selectedBackendID() && favorite.voiceID == voices.selectedVoiceID())
            return false;
    return listedVoice(state, voices.selectedBackendID(), voices.selectedVoiceID()).has_value();
}

void addCurrentVoiceToLightningFavorites(AppState& state)
{
    if (!canAddCurrentVoiceToLightningFavorites(state)) {
        state.status().setInteractionStatus(
            QStringLiteral("The current engine and voice are already in ⚡ Favorites."));
        return;
    }
    Voices& voices = state.voices();
    // The display names are stored along with the ids, because they are all the menu can show once
    // the engine or the voice has disappeared.
    const LightningVoiceFavorite added{
        voices.selectedBackendID(), voices.selectedVoiceID(),
        backendDisplayName(state, voices.selectedBackendID()),
        voiceDisplayName(state, voices.selectedVoiceID(), voices.selectedBackendID())};
    // Clears out an entry with the same id first, so that the id occurs once after the insertion.
    // New favourites go to the front: adding C to A, B gives C, A, B.
    voices.lightningVoiceFavoritesField().change([&](QList<LightningVoiceFavorite>& list) {
        list.removeIf([&](const LightningVoiceFavorite& f) { return f.id() == added.id(); });
    });
    voices.lightningVoiceFavoritesField().change(
        [&](QList<LightningVoiceFavorite>& list) { list.prepend(added); });
    save(state);
    state.status().setInteractionStatus(QStringLiteral("Added ") + added.backendDisplayNameSnapshot +
                                        QStringLiteral(" • ") + added.voiceDisplayNameSnapshot +
                                        QStringLiteral(" to ⚡ Favorites."));
}

// Refusals come before any change: an unknown id is ignored silently, then a missing engine or
// voice and a locked selection each leave a status text and keep the selection as it is.
void selectLightningVoiceFavorite(AppState& state, const QString& id)
{
    const auto item = menuItem(state, nullptr, id);
    if (!item)
        return;
    if (!item->isBackendAvailable || !item->isVoiceAvailable || !item->isVoiceSelectable) {
        state.status().setInteractionStatus(item->selectionUnavailableReason().value_or(QString()));
        return;
    }
    if (isVoiceSelectionLocked(state)) {
        state.status().setInteractionStatus(voiceSelectionHelpText(state));
        return;
    }
    const LightningVoiceFavorite& favorite = item->favorite;
    // During an active read the choice is handed to the unified picker's route as one engine and
    // voice pair, instead of the two separate steps below. On that route this method writes no
    // success text of its own.
    if (state.queue().queueTransportMetrics().hasActiveTimelinePlayback) {
        if (const auto option = listedVoice(state, favorite.backendID, favorite.voiceID))
            selectUnifiedPickerVoice(state, *option);
        else
            state.status().setInteractionStatus(LightningVoiceFavoriteMenuItem::missingVoiceReason(
                item->voiceDisplayName, item->backendDisplayName));
        return;
    }
    Voices& voices = state.voices();
    // The engine goes first, and the voice is compared only afterwards, against whatever voice the
    // switch left selected. Reversed, the voice would be chosen under the old engine.
    if (favorite.backendID != voices.selectedBackendID())
        setSelectedBackendID(state, favorite.backendID);
    if (favorite.voiceID != voices.selectedVoiceID())
        selectVoice(state, favorite.voiceID);
    // Set last, so it stands in place of any status the two steps above left behind.
    state.status().setInteractionStatus(QStringLiteral("Selected ⚡ Favorite ") + item->backendDisplayName +
                                        QStringLiteral(" • ") + item->voiceDisplayName + QLatin1Char('.'));
}

// The rows are taken out, the destination is corrected for the gaps and the rows go back in as one
// block. For A, B, C, D with offsets 0 and 2 and destination 3, B and D remain, both taken rows
// lay before 3, so the block goes in at 1: B, A, C, D.
void moveLightningVoiceFavorites(AppState& state, const std::set<qsizetype>& offsets, qsizetype destination)
{
    // Works on a copy, so the state sees a single change with the finished order and not the steps
    // in between.
    QList<LightningVoiceFavorite> list = state.voices().lightningVoiceFavorites();
    std::vector<qsizetype> valid;
    for (qsizetype offset : offsets) // ascending
        if (offset >= 0 && offset < list.size())
            valid.push_back(offset);
    if (valid.empty())
        return;
    QList<LightningVoiceFavorite> moved;
    for (qsizetype offset : valid)
        moved.append(list[offset]);
    // Removes from the back, because taking out a row shifts those behind it and would make the
    // remaining offsets wrong.
    for (auto offset = valid.rbegin(); offset != valid.rend(); ++offset)
        list.removeAt(*offset);
    const auto below =
        std::count_if(valid.begin(), valid.end(), [&](qsizetype offset) { return offset < destination; });
    // The limit is the length after the removal. With four rows, one of them moved, and
    // destination 9, 9 - 1 = 8 is cut to 3, the end of the list; a negative destination ends up at
    // the front.
    const qsizetype position = std::clamp<qsizetype>(destination - below, 0, list.size());
    for (qsizetype i = 0; i < moved.size(); ++i)
        list.insert(position + i, moved[i]);
    state.voices().setLightningVoiceFavorites(list);
    save(state);
}

void removeLightningVoiceFavorite(AppState& state, const QString& id)
{
    Voices& voices = state.voices();
    const auto& list = voices.lightningVoiceFavorites();
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& f) { return f.id() == id; });
    if (found == list.end())
        return;
    // Copied before the removal, since the iterator points into the list that is about to change
    // and the status text still needs the names. The change itself uses the index for the same
    // reason.
    const LightningVoiceFavorite removed = *found;
    const qsizetype index = found - list.begin();
    voices.lightningVoiceFavoritesField().change(
        [&](QList<LightningVoiceFavorite>& l) { l.removeAt(index); });
    save(state);
    state.status().setInteractionStatus(QStringLiteral("Removed ") + removed.backendDisplayNameSnapshot +
                                        QStringLiteral(" • ") + removed.voiceDisplayNameSnapshot +
                                        QStringLiteral(" from ⚡ Favorites."));
}

// The id is taken by value because the coroutine can outlast the caller's string. The state and
// the previews are references and must live until it has finished.
Task<> previewLightningVoiceFavorite(AppState& state, VoicePreviews& previews, QString id,
                                     bool forceRegenerate)
{
    const auto item = menuItem(state, &previews, id);
    if (!item)
        co_return;
    // An activity state is present only if the engine, the voice and its preview support were all
    // found. Everything else falls through to the status text, with a general sentence where the
    // item gives no reason.
    if (item->previewActivityState && isCataloguedBackend(item->favorite.backendID)) {
        const auto option = listedVoice(state, item->favorite.backendID, item->favorite.voiceID);
        if (option) {
            co_await previews.request(*option, forceRegenerate);
            co_return;
        }
    }
    state.status().setInteractionStatus(item->previewUnavailableReason.value_or(
        item->displayTitle() + QStringLiteral(" cannot be previewed right now.")));
}

} // namespace vz::VoiceSelection
