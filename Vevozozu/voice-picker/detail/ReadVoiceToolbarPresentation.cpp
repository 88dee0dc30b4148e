/*
 * Turns the application state into the texts, symbols and flags the voice toolbar draws. Each
 * function reads the state it is handed and keeps nothing between calls, so a result is a snapshot
 * that must be computed again after a change. The setup button, status line and install action
 * share the same two helpers for the selected engine, which keeps them in agreement on what can be
 * installed. The feedback sheet depends solely on the feedback passed in.
 */
#include "Vevozozu/voice-picker/detail/ReadVoiceToolbarPresentation.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/voices/catalog/UnifiedVoicePickerMetadata.h"
#include "Vevozozu/voices/selection/VoiceLanguageFilters.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"

namespace vz {

namespace {

const BackendDefinition* selectedBackend(const AppState& state)
{
    return state.engines().backend(state.voices().selectedBackendID());
}

// An unknown engine arrives as a null pointer and counts as not installable, so callers can pass
// the lookup result on without a check.
bool installsLocalPackage(const BackendDefinition* backend)
{
    return backend && backend->assetAccessPolicy == BackendAssetAccessPolicy::installedLocalPackage;
}

// Narrower than QString::trimmed, which would strip line breaks too. For " \tAva " start stops at
// 2 and end at 5, so mid(2, 3) gives "Ava"; for text that is all blanks start meets end and the
// result is empty.
QString trimmedOfSpacesAndTabs(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

} // namespace

ReadVoiceToolbarVoiceLabel ReadVoiceToolbarVoiceLabel::of(const AppState& state)
{
    const QString& backendID = state.voices().selectedBackendID();
    const QString& voiceID = state.voices().selectedVoiceID();
    ReadVoiceToolbarVoiceLabel label;
    // This title stays when the selected voice is not among the engine's options, so the button
    // still has a label. A match below replaces it with the plain display name.
    label.voiceTitle = VoiceSelection::voiceLabelWithRating(state, voiceID, backendID);
    for (const BackendVoiceOption& option : VoiceSelection::voiceOptions(state, backendID))
        if (option.id == voiceID) {
            // The rating has a place of its own beside the name.
            label.voiceTitle = trimmedOfSpacesAndTabs(VoiceSelection::displayName(state, option));
            break;
        }
    // The compact name is preferred for the button, and an engine without picker metadata falls
    // back to its display name.
    const auto metadata = UnifiedVoicePickerMetadata::metadata(backendID);
    label.engineTitle =
        metadata ? metadata->compactName : VoiceSelection::backendDisplayName(state, backendID);
    label.rating = VoiceSelection::favoriteRating(state, voiceID);
    label.languageIndicator = VoiceSelection::selectedVoiceLanguageIndicator(state);
    label.speedIndicator = VoiceSelection::selectedVoiceSpeedIndicator(state);
    // This has to come after the normal lookup because it overwrites those results. Rating and
    // language belong to the selected voice and are cleared, while the speed indicator is kept as
    // read above.
    if (state.engines().speaksWithTestModel()) {
        // Named as the tray's popover names it; the selected voice is not what speaks.
        label.voiceTitle = VoiceSelection::speakingVoiceName(state);
        label.engineTitle = VoiceSelection::speakingEngineName(state);
        label.rating = VoiceFavoriteRating::unrated;
        label.languageIndicator.reset();
    }
    return label;
}

// Language and speed each bring their own leading comma, so leaving either out gives no stray
// separator.
QString ReadVoiceToolbarVoiceLabel::accessibilityLabel() const
{
    QString text = QStringLiteral("Voice ") + voiceTitle;
    if (languageIndicator)
        text += QStringLiteral(", ") + languageIndicator->accessibilityText;
    text += QStringLiteral(", ") + engineTitle + QStringLiteral(", ") + ratingWords(rating);
    if (speedIndicator)
        text += QStringLiteral(", speed ") + speedIndicator->text;
    return text;
}

BackendSetupStatus BackendSetupStatus::of(const AppState& state)
{
    // A running install is tested first and wins over everything else, even when the selected
    // engine has no local package. The package test precedes the ready test, so an engine without
    // one reads as unavailable even if it is listed as ready.
    if (state.engines().isInstallingBackend())
        return {QStringLiteral("Setup running"), QStringLiteral("progress.indicator")};
    const BackendDefinition* backend = selectedBackend(state);
    if (!installsLocalPackage(backend))
        return {QStringLiteral("Setup unavailable"), QStringLiteral("exclamationmark.triangle")};
    if (state.engines().readyBackendIDs().contains(state.voices().selectedBackendID()))
        return {QStringLiteral("Engine ready"), QStringLiteral("checkmark.circle")};
    return {QStringLiteral("Setup needed"), QStringLiteral("arrow.down.circle")};
}

namespace ReadVoiceToolbar {

bool showsEngineSetupButton(const AppState& state)
{
    return installsLocalPackage(selectedBackend(state));
}

QString installActionTitle(const AppState& state)
{
    if (state.engines().isInstallingBackend())
        return QStringLiteral("Installing...");
    // With no known engine the title becomes "Install Backend"; isInstallActionEnabled is false in
    // that case, so the action shows disabled.
    const BackendDefinition* backend = selectedBackend(state);
    return QStringLiteral("Install ") + (backend ? backend->displayName : QStringLiteral("Backend"));
}

bool isInstallActionEnabled(const AppState& state)
{
    return !state.engines().isInstallingBackend() && installsLocalPackage(selectedBackend(state));
}

} // namespace ReadVoiceToolbar

BackendSetupFeedbackPresentation
BackendSetupFeedbackPresentation::of(const std::optional<BackendSetupFeedback>& feedback)
{
    // The values fill the struct by position: title, symbol, symbol role, message, showsDone,
    // canDismiss. The last two are both bool, so swapping them would still compile. Without
    // feedback there is no Done button, yet the sheet may close.
    if (!feedback)
        return {QStringLiteral("Engine Setup"), {}, {}, {}, false, true};
    const QString& name = feedback->backendName;
    switch (feedback->state) {
    // The one state that sets canDismiss to false; the finished states below set both flags to
    // true.
    case BackendSetupFeedbackState::installing:
        return {QStringLiteral("Installing ") + name + QStringLiteral("…"),
                QStringLiteral("progress"),
                {},
                feedback->message,
                false,
                false};
    case BackendSetupFeedbackState::ready:
        return {name + QStringLiteral(" Ready"),
                QStringLiteral("checkmark.circle.fill"),
                QStringLiteral("progressStatus"),
                feedback->message,
                true,
                true};
    case BackendSetupFeedbackState::alreadyReady:
        return {name + QStringLiteral(" Already Ready"),
                QStringLiteral("checkmark.circle.fill"),
                QStringLiteral("progressStatus"),
                feedback->message,
                true,
                true};
    case BackendSetupFeedbackState::failed:
        return {name + QStringLiteral(" Setup Failed"),
                QStringLiteral("xmark.octagon.fill"),
                QStringLiteral("destructive"),
                feedback->message,
                true,
                true};
    }
    // Reached only for a value outside the listed states; the member defaults then give an empty
    // sheet that can be dismissed.
    return {};
}

} // namespace vz
