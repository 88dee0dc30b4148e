#pragma once
// One observable state per History entry describing its saved replay audio, for the views: checking,
// saved, missing or unavailable, pinned, protected by playback, and a revision that rises each time the
// audio must be validated again. Main thread only; nothing in the system reads the states back.

#include "platform/async/Task.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QUuid>
#include <memory>

namespace vz {

enum class PlaylistAudioCachePresentationStatus { checking, saved, missing, unavailable };

class PlaylistAudioCachePresentationState final : public QObject {
    Q_OBJECT
    Q_PROPERTY(int audioStatus READ audioStatusValue NOTIFY audioStatusChanged)
    Q_PROPERTY(bool keepAudio READ keepAudio NOTIFY keepAudioChanged)
    Q_PROPERTY(bool isPlaybackProtected READ isPlaybackProtected NOTIFY isPlaybackProtectedChanged)
    Q_PROPERTY(qint64 validationRevision READ validationRevision NOTIFY validationRevisionChanged)

public:
    explicit PlaylistAudioCachePresentationState(const QUuid& historyEntryID, QObject* parent = nullptr);

    const QUuid& historyEntryID() const { return m_historyEntryID; }
    PlaylistAudioCachePresentationStatus audioStatus() const { return m_audioStatus; }
    int audioStatusValue() const { return int(m_audioStatus); }
    bool keepAudio() const { return m_keepAudio; }
    bool isPlaybackProtected() const { return m_isPlaybackProtected; }
    qint64 validationRevision() const { return m_validationRevision; }

    // A write of the value already held notifies nobody.
    void setAudioStatus(PlaylistAudioCachePresentationStatus status);
    void setPlaybackProtected(bool isProtected);
    // Always notifies.
    void raiseValidationRevision();

signals:
    void audioStatusChanged();
    void keepAudioChanged();
    void isPlaybackProtectedChanged();
    void validationRevisionChanged();

private:
    const QUuid m_historyEntryID;
    PlaylistAudioCachePresentationStatus m_audioStatus = PlaylistAudioCachePresentationStatus::checking;
    bool m_keepAudio = false;
    bool m_isPlaybackProtected = false;
    qint64 m_validationRevision = 0;
};

class PlaylistAudioCachePresentationStore final : public QObject {
    Q_OBJECT

public:
    using ValidationTask = TaskHandle<PlaylistAudioCachePresentationStatus>;

    explicit PlaylistAudioCachePresentationStore(QObject* parent = nullptr);

    // The entry's state, when any operation has made one.
    PlaylistAudioCachePresentationState* state(const QUuid& historyEntryID) const;
    const QHash<QUuid, PlaylistAudioCachePresentationState*>& statesByEntryID() const { return m_states; }
    const QSet<QUuid>& synchronizedProtectedEntryIDs() const { return m_synchronizedProtectedEntryIDs; }
    bool hasValidationTask(const QUuid& historyEntryID) const
    {
        return m_validationTasks.contains(historyEntryID);
    }
    // A running check of an entry's audio, cancelled when the entry's state is next changed.
    void setValidationTask(const QUuid& historyEntryID, ValidationTask task);

    // Each entry's state made when missing; its running check cancelled.
    void setAudioStatus(PlaylistAudioCachePresentationStatus status, const QSet<QUuid>& historyEntryIDs);
    // Each entry back to checking, its revision raised by one.
    void invalidate(const QSet<QUuid>& historyEntryIDs);
    // Entries with a state follow the new set; no state is made.
    void synchronizeProtectedEntryIDs(const QSet<QUuid>& protectedEntryIDs);
    void reset();

private:
    PlaylistAudioCachePresentationState* stateMakingIfMissing(const QUuid& historyEntryID);
    void cancelValidation(const QUuid& historyEntryID);

    QHash<QUuid, PlaylistAudioCachePresentationState*> m_states; // children of the store
    QHash<QUuid, ValidationTask> m_validationTasks;
    QSet<QUuid> m_synchronizedProtectedEntryIDs;
};

} // namespace vz
