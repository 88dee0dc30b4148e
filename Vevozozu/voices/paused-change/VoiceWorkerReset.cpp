#include "Vevozozu/voices/paused-change/VoiceWorkerReset.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/read-start/PocketVoiceAvailability.h"

#include <utility>

namespace vz {

VoiceWorkerReset::VoiceWorkerReset(AppState& state, std::shared_ptr<InteractiveWorkerResetting> workers)
    : m_state(state), m_workers(std::move(workers)), m_currentVoiceID(state.voices().selectedVoiceID()),
      m_tasks(state.executor())
{
    Voices& voices = state.voices();
    m_voiceChanges = QObject::connect(&voices, &Voices::selectedVoiceIDChanged, &voices, [this] {
        m_previousVoiceID = std::exchange(m_currentVoiceID, m_state.voices().selectedVoiceID());
        m_changedSinceReset = true;
    });
}

VoiceWorkerReset::~VoiceWorkerReset()
{
    QObject::disconnect(m_voiceChanges);
}

void VoiceWorkerReset::resetVoiceWorker(const QString& backendID, const QString& toVoiceID)
{
    // No change since the last reset: the same voice was chosen again.
    const QString fromVoiceID = m_changedSinceReset ? m_previousVoiceID : toVoiceID;
    resetVoiceWorker(backendID, fromVoiceID, toVoiceID);
}

void VoiceWorkerReset::scheduleWarmIdleWorker()
{
    if (const auto& warm = m_state.voices().followUps.scheduleWarmIdleWorker)
        warm();
}

void VoiceWorkerReset::resetVoiceWorker(const QString& backendID, const QString& fromVoiceID,
                                        const QString& toVoiceID)
{
    m_changedSinceReset = false;
    Voices& voices = m_state.voices();
    const std::optional<QString> resetBackendID = voiceWorkerResetBackendID(m_state, fromVoiceID, toVoiceID);
    if (!resetBackendID) {
        voices.voiceWorkerResetTask.cancel();
        voices.voiceWorkerResetTask = {};
        ++voices.voiceWorkerResetGeneration;
        scheduleWarmIdleWorker();
        return;
    }
    m_state.cancelWarmIdleWorker();
    voices.voiceWorkerResetTask.cancel();
    const qint64 generation = ++voices.voiceWorkerResetGeneration;
    const InteractiveRuntimeEpoch epoch =
        m_state.services().ttsService->interactiveRuntimeEpochClock()->advance();
    voices.voiceWorkerResetTask =
        m_tasks.spawn(run(this, QPointer<AppState>(&m_state), m_lifetime.weak(), *resetBackendID, epoch,
                          generation, backendID, toVoiceID));
}

Task<void> VoiceWorkerReset::run(VoiceWorkerReset* self, QPointer<AppState> state, WeakLifetime alive,
                                 QString resetBackendID, InteractiveRuntimeEpoch epoch, qint64 generation,
                                 QString selectedBackendID, QString voiceID)
{
    const std::stop_token stop = co_await currentStopToken();
    try {
        co_await self->m_workers->resetInteractiveWorkers(resetBackendID, epoch);
    } catch (...) {
    }
    if (stop.stop_requested() || !state || !alive)
        co_return;
    Voices& voices = state->voices();
    if (voices.voiceWorkerResetGeneration != generation || voices.selectedBackendID() != selectedBackendID ||
        voices.selectedVoiceID() != voiceID)
        co_return;
    voices.voiceWorkerResetTask = {};
    self->scheduleWarmIdleWorker();
}

} // namespace vz
