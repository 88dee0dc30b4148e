/*
 * Derives the texts shown when Pocket has no voices, and decides whether a change of voice calls
 * for a worker reset. Everything is read from the voice state at the time of the call and nothing
 * is kept. A stored load issue separates voices that failed to load from voices that were never
 * installed.
 */
#include "Vevozozu/read-policies/PocketVoiceAvailability.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "shared-identity/EngineIdentifiers.h"

namespace vz {

namespace {

bool isImportedPocketVoice(const AppState& state, const QString& voiceID)
{
    for (const PocketCustomVoice& voice : state.voices().pocketCustomVoices())
        if (voice.id == voiceID)
            return true;
    return false;
}

} // namespace

bool isPocketSelectedWithoutVoices(const AppState& state)
{
    return state.voices().selectedBackendID() == EngineIdentifier::pocketTTS &&
           state.voices().pocketCustomVoices().isEmpty();
}

// The wording fits only an empty voice list, which is not checked here.
QString pocketVoiceAvailabilityMessage(const AppState& state)
{
    const auto& issue = state.voices().pocketVoiceLoadIssue();
    if (!issue)
        return QStringLiteral(
            "No voices installed. Pocket needs an installed voice before it can read or preview text.");
    // Causes are sentences: their own full stop would double the one that follows.
    QString description = issue->errorDescription();
    if (description.endsWith(u'.'))
        description.chop(1);
    return QStringLiteral("Pocket voices could not be loaded. ") + description +
           QStringLiteral(". Repair or reimport the affected voice.");
}

QString pocketVoiceEmptyState(const AppState& state, const QString& pickerBackendID)
{
    // Goes by the picker's engine, which may differ from the selected one. A Pocket list with
    // voices in it gets the general text too.
    if (pickerBackendID != EngineIdentifier::pocketTTS || !state.voices().pocketCustomVoices().isEmpty())
        return QStringLiteral("No Matching Voices");
    if (!state.voices().pocketVoiceLoadIssue())
        return QStringLiteral("No voices installed");
    return QStringLiteral("Voices unavailable");
}

// Returns the selected engine's id when its worker needs a reset, and none otherwise.
std::optional<QString> voiceWorkerResetBackendID(const AppState& state, const QString& fromVoiceID,
                                                 const QString& toVoiceID)
{
    if (fromVoiceID == toVoiceID)
        return std::nullopt;
    const QString backendID = state.voices().selectedBackendID();
    // For this engine any change of voice is enough, whichever voices are involved.
    if (backendID == EngineIdentifier::chatterboxTurbo4Bit)
        return backendID;
    // Pocket has no built-in voices: every voice it lists is an imported one.
    if (backendID == EngineIdentifier::pocketTTS &&
        (isImportedPocketVoice(state, fromVoiceID) || isImportedPocketVoice(state, toVoiceID)))
        return backendID;
    // Reached for other engines, and for Pocket when neither id is in the current list of imported
    // voices. One listed id, old or new, would have been enough.
    return std::nullopt;
}

} // namespace vz
