/*
 * Carries a voice preview from request to sound with coroutines over the browser state and the
 * speech service. A request checks availability, stops the current clip, and then plays a kept
 * clip, starts making one or queues behind the making in progress. The making loop handles one
 * voice at a time and takes the queued one when it finishes. The browser's running flag keeps a
 * second loop from starting, and its single pending slot holds the next voice. The state is held
 * weakly and has to be tested after a wait before it is used.
 */
#include "Vevozozu/voices/selection/detail/VoicePreviewActions.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/PronunciationEditor.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/history/PlaylistSynthesisSnapshot.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"
#include "Vevozozu/voices/catalog/VoicePreviewStates.h"
#include "Vevozozu/voices/selection/SpokenNameActions.h"
#include "Vevozozu/voices/selection/VoicePreviewClips.h"
#include "Vevozozu/voices/selection/VoicePreviews.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"
#include "platform/async/Errors.h"

#include <QPointer>
#include <algorithm>

namespace vz {

using namespace VoiceSelection;

namespace {

using StatePointer = QPointer<AppState>;

VoicePreviewBrowserState& browserOf(AppState& state)
{
    return *state.voices().voicePreviewBrowser();
}

void forgetFailure(VoicePreviewBrowserState& browser, const QString& key)
{
    // Looks before changing, so the field is not changed for a removal that removes nothing.
    if (browser.failedMessages().contains(key))
        browser.failedMessagesField().change(
            [&](VoicePreviewFailedMessages& messages) { messages.remove(key); });
}

void recordFailure(VoicePreviewBrowserState& browser, const QString& key, const QString& message)
{
    browser.failedMessagesField().change(
        [&](VoicePreviewFailedMessages& messages) { messages.insert(key, message); });
}

std::optional<SynthesisSettingsSnapshot> synthesisSettings(const AppState& state,
                                                           const BackendVoiceOption& voice)
{
    const PlaylistSynthesisSettingsPayload payload =
        makeSynthesisSettingsPayload(voice.backendID, voice.id, state.speech().kokoroSpeechSettings(),
                                     state.pronunciation().pronunciationOverrides());
    // A payload without Kokoro settings gives no snapshot at all, not one with an unset speed.
    // From a filled payload just the speed multiplier is carried over.
    if (!payload.kokoroSpeechSettings)
        return std::nullopt;
    SynthesisSettingsSnapshot snapshot;
    snapshot.kokoroSpeedMultiplier = payload.kokoroSpeechSettings->speedMultiplier();
    return snapshot;
}

using SpeechPointer = std::shared_ptr<SpeechSynthesizing>;

// Declared ahead because the two coroutines call each other: a finished making plays its clip, and
// an unreadable kept clip starts a making.
Task<> generateVoicePreview(StatePointer state, SpeechPointer speech, BackendVoiceOption voice,
                            bool forceRegenerate);

// Plays a clip; an unreadable kept clip is removed and, when asked, made again and played.
Task<> playVoicePreviewClip(StatePointer state, SpeechPointer speech, VoicePreviewCacheEntry entry,
                            BackendVoiceOption voice, bool regeneratingIfUnreadable)
{
    // Takes the hold before playback starts. The state is used untested here, so callers must know
    // that it is alive.
    ensurePreviewRuntimeActivity(*state);
    VoicePreviewBrowserState& browser = browserOf(*state);
    const QString key = engineVoiceKey(voice.backendID, voice.id);
    const QString engine = backendDisplayName(*state, voice.backendID);
    std::optional<QString> failure;
    try {
        speech->playVoicePreview(entry.audioPath, QStringLiteral("Voice preview"), voice.backendID, false);
    } catch (...) {
        failure = errorDescription(std::current_exception());
    }
    if (!failure) {
        browser.setActiveVoiceID(key);
        browser.setStatus(QStringLiteral("Playing ") + engine + QStringLiteral(" preview for ") +
                          voicePreviewSpokenName(*state, voice) + QLatin1Char('.'));
        co_return;
    }
    recordFailure(browser, key, *failure);
    // The files go after a failed playback whether the clip was new or kept, so the next request
    // does not find the same unplayable clip.
    speech->removeVoicePreviewFiles(voice.backendID, voice.id);
    // A clip made just now is not made again, whatever the caller asked for; otherwise an engine
    // whose clips cannot be played would be asked for new ones without end.
    if (entry.wasGenerated) {
        browser.setStatus(engine + QStringLiteral(" generated preview playback failed: ") + *failure);
    } else if (regeneratingIfUnreadable) {
        browser.setStatus(QStringLiteral("Saved preview was unreadable; regenerating ") + voice.displayName +
                          QStringLiteral("..."));
        // Also true when the making loop itself called this, because it clears the flag only after
        // playback. The loop then finds the voice in the slot and makes it on its next turn.
        if (browser.isGenerationRunning) {
            // A making runs already: this voice waits for it instead of running a second one beside it.
            browser.pendingVoice = voice;
            browser.pendingForceRegenerate = true;
            browser.setPendingVoiceID(key);
        } else {
            co_await generateVoicePreview(state, std::move(speech), std::move(voice), true);
        }
    } else {
        browser.setStatus(engine + QStringLiteral(" saved preview playback failed: ") + *failure);
    }
}

Task<> generateVoicePreview(StatePointer state, SpeechPointer speech, BackendVoiceOption voice, bool force)
{
    ensurePreviewRuntimeActivity(*state);
    for (;;) {
        VoicePreviewBrowserState& browser = browserOf(*state);
        const QString key = engineVoiceKey(voice.backendID, voice.id);
        const QString spokenName = voicePreviewSpokenName(*state, voice);
        const QString engine = backendDisplayName(*state, voice.backendID);
        const VoicePreviewMetadata expected = expectedVoicePreviewMetadata(*state, voice);
        // Looked up before the making, which may replace the files. An old clip is kept as a
        // fallback just like a ready one; only a missing clip leaves nothing to play if the making
        // fails.
        const VoicePreviewCacheState kept =
            speech->voicePreviewCacheEntry(voice.backendID, voice.id, expected);
        const std::optional<VoicePreviewCacheEntry> previous =
            kept.kind == VoicePreviewCacheState::Kind::missing ? std::nullopt : kept.entry;

        // Emptying the slot before the wait means that a voice found there afterwards was asked
        // for while this clip was being made.
        browser.pendingVoice.reset();
        browser.pendingForceRegenerate = false;
        browser.setPendingVoiceID(std::nullopt);
        browser.isGenerationRunning = true;
        browser.setGeneratingVoiceID(key);
        forgetFailure(browser, key);
        browser.setStatus(
            (force ? QStringLiteral("Regenerating preview for ") : QStringLiteral("Preparing preview for ")) +
            spokenName + QStringLiteral("..."));

        std::optional<VoicePreviewCacheEntry> made;
        QString failure;
        try {
            made = co_await speech->prepareVoicePreviewClip(voice.backendID, voice.id, expected,
                                                            synthesisSettings(*state, voice), force);
        } catch (const CancellationError&) {
            // The running flag has to be cleared on this way out too. Left set, later requests
            // that need a new clip would queue behind a making that has already ended.
            if (state) {
                browserOf(*state).setGeneratingVoiceID(std::nullopt);
                browserOf(*state).isGenerationRunning = false;
            }
            throw;
        } catch (...) {
            failure = errorDescription(std::current_exception());
        }
        // The state may have gone during the wait. The browser is fetched again after this test,
        // and the reference taken before the wait is not used any more.
        if (!state)
            co_return;
        VoicePreviewBrowserState& after = browserOf(*state);
        if (made) {
            // Plays only if nothing else was asked for meanwhile. If A is being made and the user
            // plays B from a ready clip, B is the active row, so A ends with "Prepared preview
            // for" and stays silent.
            if (!after.activeVoiceID() && !after.pendingVoiceID() && after.generatingVoiceID() == key)
                co_await playVoicePreviewClip(state, speech, *made, voice, true);
            else if (!after.pendingVoiceID())
                after.setStatus((force ? QStringLiteral("Refreshed preview for ")
                                       : QStringLiteral("Prepared preview for ")) +
                                spokenName + QLatin1Char('.'));
        } else {
            recordFailure(after, key, failure);
            // Passing false keeps an unreadable older clip from starting another making straight
            // after this one failed. The failure is written to the status afterwards, so it shows
            // even while the older clip plays.
            if (previous)
                co_await playVoicePreviewClip(state, speech, *previous, voice, false);
            if (!state)
                co_return;
            browserOf(*state).setStatus(engine + QStringLiteral(" preview failed for ") + spokenName +
                                        QStringLiteral(": ") + failure);
        }
        if (!state)
            co_return;
        VoicePreviewBrowserState& end = browserOf(*state);
        end.setGeneratingVoiceID(std::nullopt);
        end.isGenerationRunning = false;
        if (!end.pendingVoice)
            break;
        // Looping keeps the runtime hold across queued voices. If B and then C are asked for while
        // A is made, C has replaced B in the slot, so the next turn makes C and B is dropped.
        voice = *std::exchange(end.pendingVoice, std::nullopt);
        force = std::exchange(end.pendingForceRegenerate, false);
    }
    // While a clip plays nothing is released here; handlePreviewPlaybackFinished gives the hold
    // back when it ends.
    if (!browserOf(*state).activeVoiceID()) {
        InteractiveRuntimeUnloadState& unload = state->runtimeUnload();
        // A clip that ended while this making ran gave the hold back already; the making kept the
        // runtime until now, so its end is where the unloads look again.
        if (unload.previewRuntimeActivityToken)
            releasePreviewRuntimeActivity(*state);
        else
            unload.interactiveWorkEnded();
    }
}

Task<> playVoicePreview(AppState& state, SpeechPointer speech, BackendVoiceOption voice, bool forceRegenerate)
{
    const StatePointer weak(&state);
    VoicePreviewBrowserState& browser = browserOf(state);
    const auto availability = voicePreviewAvailability(state, voice.backendID);
    // Stored before the message is asked for, because voicePreviewUnavailableMessage reads this
    // map and not the value just worked out.
    browser.previewAvailabilityByBackendIDField().change(
        [&](PreviewAvailabilityByBackendID& map) { map.insert(voice.backendID, availability); });
    if (availability != UnifiedVoicePickerPreviewAvailability::available) {
        browser.setStatus(voicePreviewUnavailableMessage(state, voice.backendID));
        co_return;
    }
    if (!canPreviewVoice(state, voice)) {
        browser.setStatus(QStringLiteral("Switch to ") + backendDisplayName(state, voice.backendID) +
                          QStringLiteral(" and choose a selectable voice before using previews."));
        co_return;
    }
    const QString key = engineVoiceKey(voice.backendID, voice.id);
    const QString spokenName = voicePreviewSpokenName(state, voice);
    const VoicePreviewMetadata expected = expectedVoicePreviewMetadata(state, voice);

    // A voice queued earlier stays queued, though its row no longer shows waiting.
    browser.setActiveVoiceID(std::nullopt);
    forgetFailure(browser, key);
    browser.setPendingVoiceID(std::nullopt);
    // Stops what is playing even when the new clip still has to be made. With the active row
    // cleared above, the making loop is free to play its result.
    speech->stopVoicePreview(false);

    const VoicePreviewCacheState kept = speech->voicePreviewCacheEntry(voice.backendID, voice.id, expected);
    if (!forceRegenerate && kept.kind == VoicePreviewCacheState::Kind::ready && kept.entry) {
        co_await playVoicePreviewClip(weak, std::move(speech), *kept.entry, std::move(voice), true);
        co_return;
    }
    // An old clip gives true and the status "Regenerating preview for"; a missing one, unless
    // forced, gives false and "Preparing preview for".
    const bool regenerate = forceRegenerate || kept.kind == VoicePreviewCacheState::Kind::old;
    if (!browser.isGenerationRunning) {
        co_await generateVoicePreview(weak, std::move(speech), std::move(voice), regenerate);
        co_return;
    }
    // Assigning overwrites a voice already waiting. pendingVoice is what the loop takes next,
    // while the pending identifier marks the row and holds back playback of the clip being made.
    browser.pendingVoice = voice;
    browser.pendingForceRegenerate = regenerate;
    browser.setPendingVoiceID(key);
    browser.setStatus(QStringLiteral("Queued ") + spokenName + QStringLiteral(" as the next preview."));
}

} // namespace

bool VoiceSelection::canPreviewVoice(const AppState& state, const BackendVoiceOption& voice)
{
    // An engine outside the catalogue is turned down before its list is read. The list is taken as
    // it stands, without the registry reload that selectUnifiedPickerVoice makes.
    if (!isCataloguedBackend(voice.backendID))
        return false;
    const auto options = voiceOptions(state, voice.backendID);
    return std::any_of(options.begin(), options.end(), [&](const BackendVoiceOption& option) {
        return option.id == voice.id && option.backendID == voice.backendID;
    });
}

Task<> VoicePreviews::play(BackendVoiceOption voice, bool forceRegenerate)
{
    // The task gets its own share of the speech service, so it does not depend on this object for
    // it.
    return playVoicePreview(m_state, m_speech, std::move(voice), forceRegenerate);
}

Task<> VoicePreviews::request(BackendVoiceOption voice, bool forceRegenerate)
{
    // A given player receives the request as it is, and the availability check, queue and runtime
    // hold above are bypassed.
    if (m_player)
        return m_player(std::move(voice), forceRegenerate);
    return this->play(std::move(voice), forceRegenerate);
}

} // namespace vz
