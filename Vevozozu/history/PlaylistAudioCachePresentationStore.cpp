/*
 * Keeps one observable object per history entry and tells listeners when the shown state of its
 * saved audio changes. Setting a status or invalidating makes the entry's state if it is missing,
 * cancels its running check, then calls the state's setters, which emit the signals. Running
 * checks sit beside the states under the same id, at most one per entry. Playback protection is
 * synchronized separately and touches just the states that already exist.
 */
#include "Vevozozu/history/PlaylistAudioCachePresentationStore.h"

#include <QThread>

namespace vz {

PlaylistAudioCachePresentationState::PlaylistAudioCachePresentationState(const QUuid& historyEntryID,
                                                                         QObject* parent)
    : QObject(parent), m_historyEntryID(historyEntryID)
{
}

void PlaylistAudioCachePresentationState::setAudioStatus(PlaylistAudioCachePresentationStatus status)
{
    if (m_audioStatus == status)
        return;
    m_audioStatus = status;
    emit audioStatusChanged();
}

void PlaylistAudioCachePresentationState::setPlaybackProtected(bool isProtected)
{
    if (m_isPlaybackProtected == isProtected)
        return;
    m_isPlaybackProtected = isProtected;
    emit isPlaybackProtectedChanged();
}

void PlaylistAudioCachePresentationState::raiseValidationRevision()
{
    ++m_validationRevision;
    emit validationRevisionChanged();
}

PlaylistAudioCachePresentationStore::PlaylistAudioCachePresentationStore(QObject* parent) : QObject(parent) {}

PlaylistAudioCachePresentationState*
PlaylistAudioCachePresentationStore::state(const QUuid& historyEntryID) const
{
    return m_states.value(historyEntryID, nullptr);
}

PlaylistAudioCachePresentationState*
PlaylistAudioCachePresentationStore::stateMakingIfMissing(const QUuid& id)
{
    // The reference points into the hash: a missing id gets a null slot, and the new state is
    // stored straight into it.
    auto*& state = m_states[id];
    if (!state)
        state = new PlaylistAudioCachePresentationState(id, this);
    return state;
}

void PlaylistAudioCachePresentationStore::cancelValidation(const QUuid& historyEntryID)
{
    // Taken out of the hash before it is cancelled, so hasValidationTask is already false by then.
    // An entry with no check gives a default handle, which the validity test skips.
    if (const auto task = m_validationTasks.take(historyEntryID); task.isValid())
        task.cancel();
}

void PlaylistAudioCachePresentationStore::setValidationTask(const QUuid& historyEntryID, ValidationTask task)
{
    cancelValidation(historyEntryID);
    m_validationTasks.insert(historyEntryID, std::move(task));
}

void PlaylistAudioCachePresentationStore::setAudioStatus(PlaylistAudioCachePresentationStatus status,
                                                         const QSet<QUuid>& historyEntryIDs)
{
    for (const auto& id : historyEntryIDs) {
        auto* state = stateMakingIfMissing(id);
        cancelValidation(id);
        state->setAudioStatus(status);
    }
}

void PlaylistAudioCachePresentationStore::invalidate(const QSet<QUuid>& historyEntryIDs)
{
    for (const auto& id : historyEntryIDs) {
        auto* state = stateMakingIfMissing(id);
        cancelValidation(id);
        // An entry that is already checking emits no status change here, so the raised revision is
        // what tells a view to validate again.
        state->setAudioStatus(PlaylistAudioCachePresentationStatus::checking);
        state->raiseValidationRevision();
    }
}

void PlaylistAudioCachePresentationStore::synchronizeProtectedEntryIDs(const QSet<QUuid>& protectedEntryIDs)
{
    // The old set is joined in so that entries leaving it are cleared: going from {A, B} to {B, C}
    // sets A to false, leaves B as it is and sets C to true.
    for (const auto& id : protectedEntryIDs + m_synchronizedProtectedEntryIDs)
        if (auto* state = m_states.value(id, nullptr))
            state->setPlaybackProtected(protectedEntryIDs.contains(id));
    m_synchronizedProtectedEntryIDs = protectedEntryIDs;
}

void PlaylistAudioCachePresentationStore::reset()
{
    Q_ASSERT(QThread::currentThread() == thread());
    for (const auto& task : std::as_const(m_validationTasks))
        task.cancel();
    m_validationTasks.clear();
    for (auto* state : std::as_const(m_states))
        state->deleteLater(); // a view may still hold it until the loop turns
    m_states.clear();
    m_synchronizedProtectedEntryIDs.clear();
}

} // namespace vz
