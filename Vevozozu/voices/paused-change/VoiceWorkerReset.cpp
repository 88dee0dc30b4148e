/*
 * Listens to two signals of the voice selection: a voice change is only noted, while a choice made
 * with nothing playing starts the reset or the warm-up. The pair noted by the first tells the
 * second which voice is being left, so the change has to be heard before the choice. A reset runs
 * as an owned task and checks, once its await is over, that it is still the current one.
 */
#include "Vevozozu/voices/paused-change/VoiceWorkerReset.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/IdleEngineWarmUp.h"
#include "Vevozozu/app-state/derived/PlaybackActivity.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/read-policies/PocketVoiceAvailability.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"

#include <utility>

namespace vz {

VoiceWorkerReset::Dependencies
VoiceWorkerReset::Dependencies::fromServices(const AppStateServices& services, AppState& state,
                                             IdleEngineWarmUp* warmUp,
                                             std::shared_ptr<InteractiveWorkerResetting> workers)
{
    return {state, *services.voiceSelection, warmUp, std::move(workers), services.ttsService};
}

// The current voice is read here so that the first change has a voice to leave: made with A
// selected, a change to B gives A as the previous voice.
VoiceWorkerReset::VoiceWorkerReset(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_state(dependencies.state), m_warmUp(dependencies.warmUp),
      m_workers(std::move(dependencies.workers)), m_speech(std::move(dependencies.speech)),
      m_currentVoiceID(dependencies.selection.voiceID()), m_tasks(m_state.executor())
{
    connect(&dependencies.selection, &SelectedVoiceSettings::voiceChanged, this,
            &VoiceWorkerReset::countVoiceChange);
    connect(&dependencies.selection, &SelectedVoiceSettings::chosen, this, &VoiceWorkerReset::followChoice);
}

// The previous voice comes from this object's own record, not from the signal. From A to B and
// then C with no reset between, it ends as B. Changes during a read are counted too, although
// followChoice then returns early.
void VoiceWorkerReset::countVoiceChange(const QString&, const QString& current)
{
    m_previousVoiceID = std::exchange(m_currentVoiceID, current);
    m_changedSinceReset = true;
}

void VoiceWorkerReset::followChoice(const SelectedVoiceChoice& choice)
{
    if (PlaybackActivity::hasActivePlayback(m_state))
        return;
    if (choice.backendID == choice.previousBackendID) {
        resetVoiceWorker(choice.backendID, choice.voiceID);
        return;
    }
    // For a new engine the generation rises twice, here and in resetVoiceWorker: from 3 to 5, say.
    m_state.cancelWarmIdleWorker();
    cancelReset();
    resetVoiceWorker(choice.backendID, choice.voiceID);
}

void VoiceWorkerReset::cancelReset()
{
    // The cancelled handle is kept, so resetTask() still returns it; dropReset also clears it.
    m_task.cancel();
    ++m_generation;
}

void VoiceWorkerReset::dropReset()
{
    m_task.cancel();
    m_task = {};
    ++m_generation;
}

void VoiceWorkerReset::resetVoiceWorker(const QString& backendID, const QString& toVoiceID)
{
    // No change since the last reset: the same voice was chosen again.
    const QString fromVoiceID = m_changedSinceReset ? m_previousVoiceID : toVoiceID;
    resetVoiceWorker(backendID, fromVoiceID, toVoiceID);
}

void VoiceWorkerReset::scheduleWarmIdleWorker()
{
    if (m_warmUp)
        m_warmUp->scheduleWarmIdleWorker();
}

void VoiceWorkerReset::resetVoiceWorker(const QString& backendID, const QString& fromVoiceID,
                                        const QString& toVoiceID)
{
    // Cleared on both paths below, so choosing the same voice again compares it with itself.
    m_changedSinceReset = false;
    const std::optional<QString> resetBackendID = voiceWorkerResetBackendID(m_state, fromVoiceID, toVoiceID);
    if (!resetBackendID) {
        dropReset();
        scheduleWarmIdleWorker();
        return;
    }
    m_state.cancelWarmIdleWorker();
    m_task.cancel();
    // The task carries the number it was started with. Started as 5, it finds 6 after a later
    // cancel and ends without warming anything.
    const qint64 generation = ++m_generation;
    const InteractiveRuntimeEpoch epoch = m_speech->interactiveRuntimeEpochClock()->advance();
    m_task = m_tasks.spawn(run(this, QPointer<AppState>(&m_state), m_lifetime.weak(), *resetBackendID, epoch,
                               generation, backendID, toVoiceID));
}

// Static with by-value parameters, so nothing in the coroutine hangs on the caller's strings.
Task<void> VoiceWorkerReset::run(VoiceWorkerReset* self, QPointer<AppState> state, WeakLifetime alive,
                                 QString resetBackendID, InteractiveRuntimeEpoch epoch, qint64 generation,
                                 QString selectedBackendID, QString voiceID)
{
    const std::stop_token stop = co_await currentStopToken();
    // A failed reset is swallowed, so the warm-up still follows.
    try {
        co_await self->m_workers->resetInteractiveWorkers(resetBackendID, epoch);
    } catch (...) {
    }
    // Has to come before `self` is used again: state or object may have gone during the await.
    if (stop.stop_requested() || !state || !alive)
        co_return;
    Voices& voices = state->voices();
    // The selection is compared as well, since a voice can change without a new generation, as
    // during a read.
    if (self->m_generation != generation || voices.selectedBackendID() != selectedBackendID ||
        voices.selectedVoiceID() != voiceID)
        co_return;
    // Cleared first, so resetTask() no longer shows a reset that has done its work.
    self->m_task = {};
    self->scheduleWarmIdleWorker();
}

} // namespace vz
