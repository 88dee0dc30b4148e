/*
 * Applies changes from the settings window to the application state and stores them. The Reader
 * Helper setters edit the state first and then call the persist function, which reads that state
 * back, normalises it and saves it, so the edit has to be in the state before that call. Speech
 * normalisation takes another path, through its own service. The setters finish by writing a
 * status line.
 */
#include "Vevozozu/read-actions/ReaderHelperSettings.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/ReaderHelper.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/read-actions/ReaderHelperBehaviors.h"
#include "Vevozozu/read-actions/ReaderHelperConfigurationStore.h"
#include "Vevozozu/text-preparation/SpeechNormalizationSetting.h"

namespace vz::ReaderHelperSettings {

// Normalising takes the assignments and the master switch together, and the result goes back into
// the state before saving, so the state and the store hold the same values.
void persistReaderHelperConfiguration(AppState& state)
{
    ReaderHelper& helper = state.readerHelper();
    const auto normalized = normalizedReaderHelperConfiguration(helper.readerHelperAssignments(),
                                                                helper.readerHelperDiscordVesktopEnabled());
    helper.setReaderHelperProfiles(normalized.profiles);
    helper.setReaderHelperAssignments(normalized.assignments);
    helper.setReaderHelperDiscordVesktopEnabled(normalized.discordVesktopEnabled);
    // With no standard store the change still holds in the state but is not written out.
    if (const auto& store = state.preferences().standard)
        saveReaderHelperConfiguration(normalized.assignments, normalized.discordVesktopEnabled, *store);
}

// An id that matches no assignment changes nothing, though the configuration is still normalised
// and saved. The status line is left alone when the id has no definition, as there is no title to
// show.
void setReaderHelperBehavior(AppState& state, const QString& behaviorID, bool enabled)
{
    ReaderHelper& helper = state.readerHelper();
    auto assignments = helper.readerHelperAssignments();
    for (auto& assignment : assignments)
        if (assignment.profileID == discordVesktopProfileID && assignment.behaviorID == behaviorID)
            assignment.isEnabled = enabled;
    // The loop edited a local list, so it must be put back before the persist call reads the
    // state.
    helper.setReaderHelperAssignments(assignments);
    persistReaderHelperConfiguration(state);
    if (const auto definition = readerHelperBehaviorDefinition(behaviorID))
        helper.setReaderHelperStatus((enabled ? QStringLiteral("Enabled ") : QStringLiteral("Disabled ")) +
                                     definition->title + QStringLiteral(" for Discord and Vesktop."));
}

void setReaderHelperURLReplacementText(AppState& state, const QString& text)
{
    ReaderHelper& helper = state.readerHelper();
    auto assignments = helper.readerHelperAssignments();
    for (auto& assignment : assignments)
        if (assignment.profileID == discordVesktopProfileID &&
            assignment.behaviorID == ReaderHelperBehaviorID::removeURL)
            assignment.settings.urlReplacementText = text;
    helper.setReaderHelperAssignments(assignments);
    persistReaderHelperConfiguration(state);
    helper.setReaderHelperStatus(QStringLiteral("Updated the Discord and Vesktop URL replacement text."));
}

void setSpeechTextNormalizationEnabled(AppState& state, bool enabled)
{
    // This switch is not part of the Reader Helper configuration, so nothing is persisted here.
    state.services().speechNormalization->setEnabled(enabled);
    state.readerHelper().setReaderHelperStatus(
        enabled ? QStringLiteral(
                      "Speech normalization will rewrite numbers and symbols for all programs and engines.")
                : QStringLiteral("Speech normalization is off. Discord and Vesktop Reader Helper cleanup "
                                 "still runs when enabled."));
}

void setReaderHelperDiscordVesktopEnabled(AppState& state, bool enabled)
{
    state.readerHelper().setReaderHelperDiscordVesktopEnabled(enabled);
    persistReaderHelperConfiguration(state);
    state.readerHelper().setReaderHelperStatus(
        enabled ? QStringLiteral("Discord and Vesktop Reader Helper is on.")
                : QStringLiteral("Discord and Vesktop Reader Helper is off."));
}

} // namespace vz::ReaderHelperSettings
