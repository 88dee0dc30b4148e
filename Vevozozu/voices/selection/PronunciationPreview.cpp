/*
 * Speaks the text of the pronunciation editor with the editor's engine and that engine's preferred
 * voice, and reports progress through the editor's state. The free coroutine does the work and the
 * VoicePreviews method only hands it the state and the synthesizer. The application state may
 * disappear while the speech is made, so it is reached through a weak pointer afterwards.
 */
#include "Vevozozu/voices/selection/PronunciationPreview.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/PronunciationEditor.h"
#include "Vevozozu/voices/selection/VoicePreviewClips.h"
#include "Vevozozu/voices/selection/VoicePreviews.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"
#include "platform/async/Errors.h"

#include <QPointer>

namespace vz {

using namespace VoiceSelection;

namespace {

// The shared pointer is held by value, which keeps the synthesizer alive while the coroutine is
// suspended.
Task<> previewPronunciation(AppState& state, std::shared_ptr<SpeechSynthesizing> speech, QString text)
{
    PronunciationEditor& editor = state.pronunciation();
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        editor.setPronunciationPreviewOperationState(std::nullopt);
        editor.setPronunciationStatus(emptyPronunciationPreviewRefusal);
        co_return;
    }
    editor.setPronunciationPreviewOperationState(PronunciationPreviewOperationState::inProgress);
    editor.setIsPlayingPronunciationPreview(true);
    ensurePreviewRuntimeActivity(state);

    // Copied before the wait, so the closing text names the engine that was used even if the
    // editor has moved to another.
    const QString backendID = editor.pronunciationEditorBackendID();
    const QString voiceID = preferredVoiceID(state, backendID);
    const QPointer<AppState> weak(&state);
    std::optional<QString> failure;
    try {
        co_await speech->synthesizePronunciationPreview(trimmed, voiceID, backendID, std::nullopt);
    } catch (const CancellationError&) {
        // A cancellation is passed on to the awaiting caller and not reported as a failed preview.
        throw;
    } catch (...) {
        failure = errorDescription(std::current_exception());
    }
    if (!weak)
        co_return;
    PronunciationEditor& after = weak->pronunciation();
    if (!failure) {
        // The activity stays until the phrase has played.
        after.setPronunciationPreviewOperationState(PronunciationPreviewOperationState::completed);
        after.setPronunciationStatus(
            QStringLiteral("Previewing ") + backendDisplayName(*weak, backendID) +
            QStringLiteral(" with voice ") +
            voiceLabelWithRating(*weak, preferredVoiceID(*weak, backendID), backendID) + QLatin1Char('.'));
        co_return;
    }
    // After a failure no phrase will play, so the playing flag and the runtime activity are given
    // up here.
    after.setIsPlayingPronunciationPreview(false);
    releasePreviewRuntimeActivity(*weak);
    after.setPronunciationPreviewOperationState(PronunciationPreviewOperationState::failed);
    after.setPronunciationStatus(QStringLiteral("Preview playback failed: ") + *failure);
}

} // namespace

Task<> VoicePreviews::previewPronunciation(QString text)
{
    // The qualified name is needed: unqualified, it would find this method itself and not the free
    // function.
    return vz::previewPronunciation(m_state, m_speech, std::move(text));
}

void VoicePreviews::applyPronunciationOverrides()
{
    applyAndSavePronunciationOverrides(m_state.pronunciation().pronunciationOverrides(), *m_overrides,
                                       *m_state.preferences().standard);
}

} // namespace vz
