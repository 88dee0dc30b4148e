/*
 * Describes how a voice's preview would be made right now and keeps the hold on the engine runtime
 * that previews need. The expected metadata joins the voice's names and preview text with a
 * snapshot of the current synthesis settings. The end of a clip clears the preview states of its
 * engine and gives up the hold, which lives as one token in the runtime unload state.
 */
#include "Vevozozu/voices/selection/VoicePreviewClips.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/PronunciationEditor.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/history/PlaylistSynthesisSnapshot.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"
#include "Vevozozu/voices/catalog/VoicePreviewBrowserRow.h"
#include "Vevozozu/voices/selection/SpokenNameActions.h"
#include "Vevozozu/voices/selection/UnifiedVoicePickerActions.h"

namespace vz::VoiceSelection {

namespace {

// Always two decimals, so 1 reads 1.00x here where the picker shows 1.0x.
QString speedLabel(double speed)
{
    return twoDecimalSpeedText(speed) + u'x';
}

} // namespace

// The badge is a short label, the details a longer list. At Kokoro speed 1.25 with two overrides
// the badge is Speed 1.25x and the details are Kokoro speed 1.25x and 2 pronunciation override(s).
// Overrides alone leave the badge at Default, and the default detail appears only when nothing
// else was listed.
VoicePreviewGenerationSnapshot voicePreviewGenerationSnapshot(const AppState& state, const QString& backendID,
                                                              const QString& voiceID)
{
    const PlaylistSynthesisSettingsPayload payload =
        makeSynthesisSettingsPayload(backendID, voiceID, state.speech().kokoroSpeechSettings(),
                                     state.pronunciation().pronunciationOverrides());
    VoicePreviewGenerationSnapshot snapshot;
    snapshot.badge = QStringLiteral("Default");
    if (payload.kokoroSpeechSettings) {
        const QString speed = speedLabel(payload.kokoroSpeechSettings->speedMultiplier());
        snapshot.badge = QStringLiteral("Speed ") + speed;
        snapshot.details.push_back(QStringLiteral("Kokoro speed ") + speed);
    }
    if (payload.supertonicSpeechSettings) {
        const QString speed = speedLabel(payload.supertonicSpeechSettings->speedMultiplier());
        snapshot.badge = QStringLiteral("Speed ") + speed;
        snapshot.details.push_back(QStringLiteral("Supertonic 3 speed ") + speed);
    }
    if (const auto overrides = payload.pronunciationOverrides.size(); overrides > 0)
        snapshot.details.push_back(QString::number(overrides) + QStringLiteral(" pronunciation override(s)"));
    else if (snapshot.details.empty())
        snapshot.details.push_back(QStringLiteral("Default synthesis settings"));
    // Taken from the whole payload, not from the texts above, so it does not depend on their
    // wording or rounding.
    snapshot.signature = settingsSignature(payload);
    return snapshot;
}

VoicePreviewMetadata expectedVoicePreviewMetadata(const AppState& state, const BackendVoiceOption& voice)
{
    VoicePreviewMetadata metadata;
    metadata.cacheVersion = 1;
    metadata.backendID = voice.backendID;
    metadata.voiceID = voice.id;
    metadata.voiceDisplayName = voice.displayName;
    metadata.voiceKind = voice.kind;
    metadata.spokenName = voicePreviewSpokenName(state, voice);
    metadata.previewText = voicePreviewText(metadata.spokenName);
    // The time of this call, so two results for an unchanged voice differ here. Matching a kept
    // clip by this field would fail.
    metadata.generatedAt = state.executor().wallClock();
    metadata.generatedWith = voicePreviewGenerationSnapshot(state, voice.backendID, voice.id);
    return metadata;
}

// Without an engine only the runtime hold is released; the browser and the pronunciation editor
// keep their states.
void handlePreviewPlaybackFinished(AppState& state, const std::optional<QString>& backendID)
{
    if (backendID) {
        VoicePreviewBrowserState& browser = *state.voices().voicePreviewBrowser();
        // The separator is part of the prefix so that an engine called ab does not claim a voice
        // of abc. The status is reset only along with an active voice of this engine, which leaves
        // messages about others in place.
        if (const auto active = browser.activeVoiceID();
            active && active->startsWith(*backendID + QStringLiteral("::"))) {
            browser.setActiveVoiceID(std::nullopt);
            browser.setStatus(VoicePreviewBrowserState::defaultStatus);
        }
        PronunciationEditor& pronunciation = state.pronunciation();
        if (pronunciation.isPlayingPronunciationPreview() &&
            pronunciation.pronunciationEditorBackendID() == *backendID)
            pronunciation.setIsPlayingPronunciationPreview(false);
    }
    // Also while a generation still runs: the next clip takes a new hold when it plays.
    releasePreviewRuntimeActivity(state);
}

// Safe to repeat: an existing token is kept, so several clips in a row share one hold and a single
// release ends it.
void ensurePreviewRuntimeActivity(AppState& state)
{
    InteractiveRuntimeUnloadState& unload = state.runtimeUnload();
    if (!unload.previewRuntimeActivityToken)
        unload.previewRuntimeActivityToken =
            unload.beginInteractiveRuntimeActivity(InteractiveRuntimeActivityKind::preview);
}

void releasePreviewRuntimeActivity(AppState& state)
{
    InteractiveRuntimeUnloadState& unload = state.runtimeUnload();
    // The member is emptied before the call that ends the activity, so the same token cannot be
    // handed in twice. A release without a hold passes an empty value.
    unload.endInteractiveRuntimeActivity(std::exchange(unload.previewRuntimeActivityToken, std::nullopt));
}

} // namespace vz::VoiceSelection
