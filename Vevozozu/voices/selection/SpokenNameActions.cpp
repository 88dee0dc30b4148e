/*
 * Saves and resets the names users give to voices. Both paths note the current name, store the
 * altered overrides in the browser state and the preferences, and then compare the name again to
 * decide whether the voice's preview clip is outdated. That order matters, since the comparison
 * needs the old name from before the store and the new one from after it.
 */
#include "Vevozozu/voices/selection/SpokenNameActions.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/voices/catalog/SpokenNameOverrides.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"

namespace vz::VoiceSelection {

namespace {

void storeOverrides(AppState& state, const SpokenNameOverrides& overrides)
{
    // Normalized once, so the browser state and the preferences receive the same content.
    const SpokenNameOverrides normalized = SpokenNames::normalizedSpokenNameOverrides(overrides);
    state.voices().voicePreviewBrowser()->setSpokenNameOverrides(normalized);
    SpokenNames::save(normalized, *state.preferences().voicePreviewSpokenNameDefaults);
}

// Forgets the voice's last failure; a changed name also drops its clip. Returns the status sentence.
QString finishRename(AppState& state, const BackendVoiceOption& voice, const QString& before,
                     const QString& verb)
{
    VoicePreviewBrowserState& browser = *state.voices().voicePreviewBrowser();
    const QString key = engineVoiceKey(voice.backendID, voice.id);
    if (browser.failedMessages().contains(key))
        browser.failedMessagesField().change([&](VoicePreviewFailedMessages& m) { m.remove(key); });
    // Read after the overrides were stored, so this is the name now in force. If it equals the old
    // one, the clip is kept.
    const QString after = voicePreviewSpokenName(state, voice);
    QString status = verb + after + QLatin1Char('.');
    if (after != before) {
        // A renamed voice's clip says the old name: it goes, and the next preview makes a new one.
        state.services().ttsService->removeVoicePreviewFiles(voice.backendID, voice.id);
        status += QStringLiteral(" Its preview will regenerate next time.");
    }
    browser.setStatus(status);
    return status;
}

} // namespace

QString voicePreviewSpokenName(const AppState& state, const BackendVoiceOption& voice)
{
    return displayName(state, voice);
}

// Returns the refusal text, which is also put in the browser's status, or nothing once the name
// has been saved.
std::optional<QString> saveVoicePreviewSpokenName(AppState& state, const QString& proposed,
                                                  const BackendVoiceOption& voice)
{
    VoicePreviewBrowserState& browser = *state.voices().voicePreviewBrowser();
    const QString name = proposed.trimmed();
    if (name.isEmpty()) {
        browser.setStatus(emptyVoiceNameRefusal);
        return emptyVoiceNameRefusal;
    }
    const QString current = voicePreviewSpokenName(state, voice);
    // A name that matches the voice's present one skips the search for duplicates but is still
    // stored.
    if (!SpokenNames::voicePreviewNamesMatch(current, name)) {
        const SpokenNameOverrides& overrides = browser.spokenNameOverrides();
        for (const auto& other : voiceOptions(state, voice.backendID)) {
            if (other.id == voice.id)
                continue;
            // Another voice counts under its override and only without one under its catalogue
            // name. If "One" was renamed to "Two", then "Two" is refused and "One" is free.
            const auto stored =
                SpokenNames::normalizedSpokenName(overrides.value(other.backendID).value(other.id));
            if (SpokenNames::voicePreviewNamesMatch(stored.value_or(other.displayName), name)) {
                browser.setStatus(duplicateVoiceNameRefusal);
                return duplicateVoiceNameRefusal;
            }
        }
    }
    SpokenNameOverrides overrides = browser.spokenNameOverrides();
    // Creates the engine's entry if this is its first renamed voice.
    overrides[voice.backendID].insert(voice.id, name);
    storeOverrides(state, overrides);
    finishRename(state, voice, current, QStringLiteral("Saved name for "));
    return std::nullopt;
}

void resetVoicePreviewSpokenName(AppState& state, const BackendVoiceOption& voice)
{
    VoicePreviewBrowserState& browser = *state.voices().voicePreviewBrowser();
    const QString current = voicePreviewSpokenName(state, voice);
    SpokenNameOverrides overrides = browser.spokenNameOverrides();
    if (auto engine = overrides.find(voice.backendID); engine != overrides.end()) {
        engine->remove(voice.id);
        // An engine without any overrides left is removed, so no empty entry is saved.
        if (engine->isEmpty())
            overrides.erase(engine);
    }
    storeOverrides(state, overrides);
    finishRename(state, voice, current, QStringLiteral("Reset name to "));
}

} // namespace vz::VoiceSelection
