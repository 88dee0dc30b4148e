/*
 * Reads and changes the selected engine and voice through the application state's groups, holding
 * nothing of its own. Labels come from the engine and voice lists, overlaid with the user's spoken
 * names and ratings. Changes go to the selected-voice settings service and are read back from the
 * voices group, which is how the picker's path learns whether they took effect. That path is the
 * widest: it reloads imported voices, checks that the voice is listed, and then either changes a
 * paused read or goes through the engine change and the voice change, in that order.
 */
#include "Vevozozu/voices/selection/VoiceSelection.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/derived/PlaybackActivity.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"
#include "Vevozozu/voices/catalog/SpokenNameOverrides.h"
#include "shared-identity/EngineIdentifiers.h"

namespace vz::VoiceSelection {

namespace {

// Lets labels give a reason where the voice identifier would be blank. An empty identifier on
// another engine does not count and goes through the ordinary lookup.
bool isPocketWithoutVoice(const QString& voiceID, const QString& backendID)
{
    return voiceID.isEmpty() && backendID == EngineIdentifier::pocketTTS;
}

QString pocketEmptyName(const AppState& state)
{
    // A recorded load issue tells voices that could not be read from there being none.
    return state.voices().pocketVoiceLoadIssue() ? QStringLiteral("Voices unavailable")
                                                 : QStringLiteral("No voices installed");
}

bool hasActiveTimelinePlayback(const AppState& state)
{
    // Stays true during a pause, which is why callers test the paused flag beside it: it means
    // that a read is open, not that it is sounding.
    return state.queue().queueTransportMetrics().hasActiveTimelinePlayback;
}

SelectedVoiceSettings& selectedVoice(const AppState& state)
{
    // Hands out a writable reference even from a const state, so read-only callers such as
    // preferredVoiceID must keep to lookups. The service pointer is dereferenced untested and has
    // to be set beforehand.
    return *state.services().voiceSelection;
}

} // namespace

QString backendDisplayName(const AppState& state, const QString& backendID)
{
    return state.engines().backendDisplayName(backendID);
}

QString speakingVoiceName(const AppState& state)
{
    // The test model is asked about first because the selection can name a voice that is not the
    // one being heard.
    if (state.engines().speaksWithTestModel())
        return QStringLiteral("Test tones");
    const QString& voiceID = state.voices().selectedVoiceID();
    if (voiceID.isEmpty())
        return QStringLiteral("No voice selected");
    return voiceDisplayName(state, voiceID, state.voices().selectedBackendID());
}

QString speakingEngineName(const AppState& state)
{
    if (state.engines().speaksWithTestModel())
        return QStringLiteral("Kokoro voice not installed");
    const QString& selected = state.voices().selectedBackendID();
    // Searches the offered engines directly, without the fallbacks of backendDisplayName, so an
    // engine that is not offered gives an empty name and not its identifier.
    for (const BackendDefinition& backend : state.engines().backends)
        if (backend.id == selected)
            return backend.displayName;
    return {};
}

QString displayName(const AppState& state, const BackendVoiceOption& voice)
{
    // Overrides are nested by engine identifier, then voice identifier. A missing level, or a
    // stored name that normalizes to nothing, falls through to the voice's own name, so an
    // unusable override does not hide it.
    const SpokenNameOverrides& overrides = state.voices().voicePreviewBrowser()->spokenNameOverrides();
    const auto engine = overrides.constFind(voice.backendID);
    if (engine != overrides.cend())
        if (const auto name = engine->constFind(voice.id); name != engine->cend())
            if (const auto spoken = SpokenNames::normalizedSpokenName(*name))
                return *spoken;
    return voice.displayName;
}

QString voiceDisplayName(const AppState& state, const QString& voiceID, const QString& backendID)
{
    // Has to come before the search: an empty identifier that matches no option would be returned
    // as it is and leave a blank label.
    if (isPocketWithoutVoice(voiceID, backendID))
        return pocketEmptyName(state);
    for (const auto& option : state.voices().namedVoiceOptions(backendID))
        if (option.id == voiceID)
            return displayName(state, option);
    return voiceID;
}

VoiceFavoriteRating favoriteRating(const AppState& state, const QString& voiceID)
{
    return state.voices().ratingSets().rating(voiceID);
}

QString voiceLabelWithRating(const AppState& state, const QString& voiceID, const QString& backendID)
{
    // The placeholder returns before a rating is looked up, so no glyph can stand in front of a
    // text such as "No voices installed".
    if (isPocketWithoutVoice(voiceID, backendID))
        return pocketEmptyName(state);
    return labelWithRating(favoriteRating(state, voiceID), voiceDisplayName(state, voiceID, backendID));
}

QList<BackendVoiceOption> voiceOptions(const AppState& state, const QString& backendID)
{
    return state.voices().voiceOptions(backendID);
}

QStringList voiceIDs(const AppState& state, const QString& backendID)
{
    return state.voices().voiceIDs(backendID);
}

QString preferredVoiceID(const AppState& state, const QString& backendID)
{
    const QStringList ids = voiceIDs(state, backendID);
    const Voices& voices = state.voices();
    // Both tests are needed: the selected voice belongs to the selected engine, and it may have
    // left the list since it was chosen. With voices a and b listed and b selected, the answer is
    // b; once b is gone, voiceFor decides from a alone.
    if (backendID == voices.selectedBackendID() && ids.contains(voices.selectedVoiceID()))
        return voices.selectedVoiceID();
    return selectedVoice(state).voiceFor(backendID, {}, ids);
}

void setVoiceRating(AppState& state, VoiceFavoriteRating rating, const QString& voiceID)
{
    Voices& voices = state.voices();
    // The new sets are worked out in full before a field changes. Working them out between the
    // changes below would read a mixture of old and new membership.
    const VoiceRatingSets next = voices.ratingSets().applying(rating, voiceID);
    // Each set changes in place, so each tells its observers, as a rating change always does.
    voices.noStarredVoiceIDsField().change([&](VoiceIDSet& ids) { ids = next.noStarred; });
    voices.favoriteVoiceIDsField().change([&](VoiceIDSet& ids) { ids = next.favorite; });
    voices.superStarredVoiceIDsField().change([&](VoiceIDSet& ids) { ids = next.superStarred; });
    voices.favoriteStarredVoiceIDsField().change([&](VoiceIDSet& ids) { ids = next.favoriteStarred; });

    // Saves the same computed sets the fields were given. All four are written because a move can
    // take the voice out of one set and put it in another.
    PreferenceStore& defaults = *state.preferences().voiceFavoriteDefaults;
    VoiceRatingPersistence::persistNoStarredVoiceIDs(next.noStarred, defaults);
    VoiceRatingPersistence::persistStarredVoiceIDs(next.favorite, defaults);
    VoiceRatingPersistence::persistSuperStarredVoiceIDs(next.superStarred, defaults);
    VoiceRatingPersistence::persistFavoriteStarredVoiceIDs(next.favoriteStarred, defaults);

    QString status;
    // There is no default branch, so a rating added without a case here would write an empty
    // status.
    switch (rating) {
    case VoiceFavoriteRating::unrated:
        status = QStringLiteral("Cleared ") + voiceID + QStringLiteral("'s voice rating.");
        break;
    case VoiceFavoriteRating::none:
        status = QStringLiteral("Marked ") + voiceID + QStringLiteral(" as a no-star voice.");
        break;
    case VoiceFavoriteRating::starred:
        status = QStringLiteral("Marked ") + voiceID + QStringLiteral(" as a favorite voice.");
        break;
    case VoiceFavoriteRating::superStarred:
        status = QStringLiteral("Marked ") + voiceID + QStringLiteral(" as a super-starred voice.");
        break;
    case VoiceFavoriteRating::favoriteStarred:
        status = QStringLiteral("Marked ") + voiceID + QStringLiteral(" as a favorite-starred voice.");
        break;
    }
    state.status().setInteractionStatus(status);
}

void reloadImportedVoices(AppState& state, const QString& backendID)
{
    Voices& voices = state.voices();
    // For engines other than these two the call does nothing, so callers can make it before a
    // change of engine without testing which one it is.
    const bool imports =
        backendID == EngineIdentifier::pocketTTS || backendID == EngineIdentifier::chatterboxTurbo4Bit;
    if (!isCataloguedBackend(backendID) || !imports)
        return;
    const std::optional<VoiceRegistrySnapshot> registries = voices.reloadedRegistries();
    // Without a snapshot nothing is touched, and the lists already held stay in use.
    if (!registries)
        return;
    // The snapshot carries both engines' voices, but just the requested engine's part is taken
    // over. Pocket's load issue is written together with its voices because pocketEmptyName
    // explains an empty list by it; an issue left from an earlier load would give the wrong
    // reason.
    if (backendID == EngineIdentifier::pocketTTS) {
        voices.setPocketCustomVoices(registries->pocketCustomVoices);
        voices.setPocketVoiceLoadIssue(registries->pocketVoiceLoadIssue);
    } else {
        voices.setChatterboxClonedVoices(registries->chatterboxClonedVoices);
    }
}

void reconcileSelectedVoice(AppState& state, const QString& backendID)
{
    Voices& voices = state.voices();
    const QStringList ids = voiceIDs(state, backendID);
    const bool isSelectedEngine = backendID == voices.selectedBackendID();
    // A selected voice that is still listed is left alone, with no save and no message.
    if (isSelectedEngine && ids.contains(voices.selectedVoiceID()))
        return;
    const QString preferred = selectedVoice(state).voiceFor(backendID, {}, ids);
    // For an engine that is not selected the replacement is stored without a status, since the
    // voice in use is not the one replaced.
    if (!isSelectedEngine) {
        selectedVoice(state).setVoice(backendID, preferred);
        return;
    }
    // Reached when the selected voice is not listed. With no voices listed and none selected both
    // sides are empty, so nothing is saved and no message is written about an empty voice.
    if (preferred == voices.selectedVoiceID())
        return;
    selectedVoice(state).setVoice(backendID, preferred);
    state.status().setInteractionStatus(QStringLiteral("Selected voice set to ") +
                                        voiceLabelWithRating(state, preferred, backendID) + QLatin1Char('.'));
}

bool isVoiceSelectionLocked(const AppState& state)
{
    const PlaybackFlags& flags = state.playback();
    // Has to be tested first: the read being switched is paused, and the next test would report
    // the selection as open.
    if (flags.isPausedVoiceSwitchInProgress())
        return true;
    // An open read is decided by the paused flag alone: playing gives true, paused gives false.
    // General playback activity counts only when no read is open.
    if (hasActiveTimelinePlayback(state))
        return !flags.isPlaybackPaused();
    return PlaybackActivity::hasActivePlayback(state);
}

QString voiceSelectionHelpText(const AppState& state)
{
    if (state.playback().isPausedVoiceSwitchInProgress())
        return QStringLiteral("Preparing the selected voice for paused playback.");
    // The tests follow the order of isVoiceSelectionLocked, so the hint agrees with the lock. Past
    // this point the selection is open, and what remains is telling a paused read from an idle
    // player.
    if (isVoiceSelectionLocked(state))
        return QStringLiteral("Pause or stop playback to change voices or engines.");
    if (state.playback().isPlaybackPaused())
        return QStringLiteral("Change the voice or engine and restart from the current location.");
    return QStringLiteral("Select the default reading voice");
}

bool setSelectedBackendID(AppState& state, const QString& backendID)
{
    Voices& voices = state.voices();
    // The return value tells which engine is selected, not whether something changed: asking for
    // the engine already selected during playback writes the refusal and still returns true.
    if (PlaybackActivity::hasActivePlayback(state)) {
        state.status().setInteractionStatus(activePlaybackRefusal);
        return backendID == voices.selectedBackendID();
    }
    // The reload has to come before the voice is resolved. voiceFor picks from the listed
    // identifiers, and a newly imported voice would otherwise not be among them.
    reloadImportedVoices(state, backendID);
    selectedVoice(state).choose(backendID,
                                selectedVoice(state).voiceFor(backendID, {}, voiceIDs(state, backendID)));
    state.status().setInteractionStatus(QStringLiteral("Selected engine set to ") +
                                        backendDisplayName(state, backendID) + QLatin1Char('.'));
    return true;
}

void selectVoice(AppState& state, const QString& voiceID)
{
    Voices& voices = state.voices();
    const QString backendID = voices.selectedBackendID();
    // An unlisted voice is dropped without a message. selectUnifiedPickerVoice tests the list
    // beforehand and reports that case itself.
    if (!voiceIDs(state, backendID).contains(voiceID))
        return;
    if (PlaybackActivity::hasActivePlayback(state)) {
        state.status().setInteractionStatus(activePlaybackRefusal);
        return;
    }
    selectedVoice(state).choose(backendID, voiceID);
    state.status().setInteractionStatus(QStringLiteral("Selected voice set to ") +
                                        voiceLabelWithRating(state, voiceID, backendID) + QLatin1Char('.'));
}

bool selectUnifiedPickerVoice(AppState& state, const BackendVoiceOption& voice)
{
    Voices& voices = state.voices();
    if (!state.engines().backend(voice.backendID))
        return false;
    // Reloading first lets a newly imported voice pass the listing test and makes a removed one
    // fail it. The test compares the engine as well, so an equal voice identifier under another
    // engine does not count.
    reloadImportedVoices(state, voice.backendID);
    const auto options = voiceOptions(state, voice.backendID);
    const bool listed = std::any_of(options.begin(), options.end(), [&](const BackendVoiceOption& option) {
        return option.id == voice.id && option.backendID == voice.backendID;
    });
    if (!listed) {
        state.status().setInteractionStatus(voice.displayName + QStringLiteral(" is currently unavailable."));
        return false;
    }
    // An open read is settled entirely inside this branch, ahead of the general activity test, so
    // a paused read does not reach the two functions that work only while nothing plays.
    if (hasActiveTimelinePlayback(state)) {
        if (!state.playback().isPlaybackPaused()) {
            state.status().setInteractionStatus(playingRefusal);
            return false;
        }
        // A paused read takes one change at a time. A second choice now would move the selection
        // away from the voice being prepared.
        if (state.playback().isPausedVoiceSwitchInProgress()) {
            state.status().setInteractionStatus(switchInProgressRefusal);
            return false;
        }
        VoicePreviewBrowserState& browser = *voices.voicePreviewBrowser();
        if (voice.backendID != voices.selectedBackendID()) {
            // Availability is worked out afresh and stored before it is judged, so
            // canSwitchPausedRead and voicePreviewUnavailableMessage, which read the stored map,
            // agree with the decision made here.
            const auto availability = voicePreviewAvailability(state, voice.backendID);
            browser.previewAvailabilityByBackendIDField().change(
                [&](PreviewAvailabilityByBackendID& map) { map.insert(voice.backendID, availability); });
            if (availability != UnifiedVoicePickerPreviewAvailability::available) {
                const QString message =
                    QStringLiteral("Set up ") + backendDisplayName(state, voice.backendID) +
                    QStringLiteral(
                        " before switching the paused read. The current paused read is unchanged.");
                state.status().setInteractionStatus(message);
                browser.setStatus(message);
                return false;
            }
        } else if (voice.id == voices.selectedVoiceID()) {
            // The voice is already selected, so this succeeds without a choice being written.
            return true;
        }
        // The paused read's change follows the choice, and puts the selection back when it refuses.
        selectedVoice(state).choose(voice.backendID, voice.id);
        return true;
    }
    if (PlaybackActivity::hasActivePlayback(state)) {
        state.status().setInteractionStatus(activePlaybackRefusal);
        return false;
    }
    // The engine goes first because selectVoice accepts only voices of the selected engine.
    // Picking voice v of engine E while D is selected gives E with the voice voiceFor finds, then
    // E with v. If the engine did not change, v would be looked up in D's list, hence the second
    // comparison.
    if (voice.backendID != voices.selectedBackendID()) {
        setSelectedBackendID(state, voice.backendID);
        if (voice.backendID != voices.selectedBackendID())
            return false;
    }
    selectVoice(state, voice.id);
    // selectVoice returns nothing, so the selection is compared with the request to learn whether
    // it took effect.
    return voices.selectedVoiceID() == voice.id;
}

bool isCataloguedBackend(const QString& backendID)
{
    return BackendDefinition::isCatalogued(backendID);
}

QString unifiedVoicePickerBackendID(const AppState& state)
{
    // The browsed engine is tested against the offered ones at each read, so one that has dropped
    // out falls back to the selected engine without the stored value being cleared.
    const auto& browsed = state.voices().voicePreviewBrowser()->browsedBackendID();
    if (browsed && state.engines().backend(*browsed))
        return *browsed;
    return state.voices().selectedBackendID();
}

const BackendDefinition* unifiedVoicePickerBackend(const AppState& state)
{
    // Can be null: the selected engine used as the fallback is not tested against the offered
    // ones.
    return state.engines().backend(unifiedVoicePickerBackendID(state));
}

UnifiedVoicePickerPreviewAvailability voicePreviewAvailability(const AppState& state,
                                                               const QString& backendID)
{
    const BackendDefinition* definition = BackendDefinition::catalogued(backendID);
    // An engine outside the catalogue has no definition, so it has to leave before the asset
    // policy is read.
    if (!definition)
        return UnifiedVoicePickerPreviewAvailability::unsupported;
    if (definition->assetAccessPolicy == BackendAssetAccessPolicy::directBundled ||
        backendID == EngineIdentifier::tindrel)
        return UnifiedVoicePickerPreviewAvailability::available;
    // Installed engines: ready once their verified assets are.
    return state.engines().readyBackendIDs().contains(backendID)
               ? UnifiedVoicePickerPreviewAvailability::available
               : UnifiedVoicePickerPreviewAvailability::setupRequired;
}

QString voicePreviewUnavailableMessage(const AppState& state, const QString& backendID)
{
    const auto& stored = state.voices().voicePreviewBrowser()->previewAvailabilityByBackendID();
    const auto entry = stored.constFind(backendID);
    const QString name = backendDisplayName(state, backendID);
    // An engine with nothing stored gets the setup sentence, the same default as in
    // canSwitchPausedRead. Store a fresh availability first, as the start of a preview does, or a
    // ready engine may be described as needing setup.
    if (entry != stored.cend() && *entry == UnifiedVoicePickerPreviewAvailability::available)
        return {};
    if (entry != stored.cend() && *entry == UnifiedVoicePickerPreviewAvailability::unsupported)
        return QStringLiteral("Voice previews are not available for ") + name + QLatin1Char('.');
    return QStringLiteral("Set up ") + name + QStringLiteral(" before previewing its voices.");
}

bool canSwitchPausedRead(const AppState& state, const QString& backendID)
{
    // Answers yes wherever no paused read would move to another engine: nothing open, a read still
    // playing, or the same engine. A true answer therefore does not mean that the selection is
    // unlocked.
    if (!hasActiveTimelinePlayback(state) || !state.playback().isPlaybackPaused() ||
        backendID == state.voices().selectedBackendID())
        return true;
    const auto& stored = state.voices().voicePreviewBrowser()->previewAvailabilityByBackendID();
    return stored.value(backendID, UnifiedVoicePickerPreviewAvailability::setupRequired) ==
           UnifiedVoicePickerPreviewAvailability::available;
}

} // namespace vz::VoiceSelection
