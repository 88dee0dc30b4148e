#pragma once
// The History of the timeline's reads: each entry's status ("In progress", "Played", "Interrupted",
// "Skipped") and resume point, its session's totals, and the audio each item played so far, which a
// completed entry records as its duration. Changes are made in the state's History at once and written
// to the History store by posted work; a failed store write changes nothing in memory. Main thread only;
// the state and the positions outlive it.

#include "Vevozozu/history/HistoryEntry.h"
#include "Vevozozu/history/HistoryReadSession.h"
#include "platform/async/Task.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QUuid>
#include <memory>
#include <optional>

namespace vz {

class AppState;
class HistoryEntryStoring;
class TimelinePositions;

class TimelineHistory {
public:
    struct Dependencies {
        AppState& state;
        std::shared_ptr<HistoryEntryStoring> store;
        // Where an interrupted read resumes.
        const TimelinePositions& positions;
    };
    explicit TimelineHistory(Dependencies dependencies) : d(std::move(dependencies)) {}

    // The entry a queued item plays for: its History source, else its own id.
    QUuid historyEntryID(const QUuid& queueItemID) const;
    void markHistoryEntryInProgress(const QUuid& queueItemID);
    void markHistoryEntryCompleted(const QUuid& queueItemID);
    void markHistoryEntryInterrupted(const QUuid& queueItemID,
                                     std::optional<double> approximateElapsedSeconds,
                                     std::optional<qint64> resumeChunkIndex);
    // At the item's resume position; nothing without an item.
    void interruptHistoryEntry(const std::optional<QUuid>& itemID);
    // The not-started entries of the items before the one given.
    void markHistoryEntriesSkipped(const QUuid& beforeItemID);
    void updateHistoryResumePosition(const QUuid& queueItemID, std::optional<qint64> resumeChunkIndex,
                                     std::optional<double> approximateElapsedSeconds);
    // At the chunk's start, the chunk clamped to the item's.
    void recordHistoryResumePosition(const QUuid& itemID, qint64 chunkIndex);
    // The session's totals from its entries; its status derived from them unless one is given.
    void refreshHistoryReadSession(const QUuid& id, std::optional<HistoryReadSessionStatus> status,
                                   const std::optional<QDateTime>& startedAt);
    std::optional<HistoryReadSession> historySession(const QUuid& id) const;
    // Entries saved with a zero duration get the measured one.
    Task<void> repairHistoryDurations(QHash<QUuid, double> durations);

    // The audio each item played so far.
    void addMeasuredPlaybackDuration(double seconds, const QUuid& itemID);
    void setMeasuredPlaybackDuration(double seconds, const QUuid& itemID);
    std::optional<double> measuredPlaybackDuration(const QUuid& itemID) const;
    void forgetMeasuredPlaybackDurations(const QSet<QUuid>& itemIDs);
    void forgetMeasuredPlaybackDurations() { m_measuredDurations.clear(); }

private:
    void placeHistoryEntry(const HistoryEntry& entry, qsizetype index);
    void placeHistorySession(const HistoryReadSession& session, qsizetype index);
    // Runs a History store write later; its failure is dropped.
    template <class Write> void persist(Write write);

    Dependencies d;
    QHash<QUuid, double> m_measuredDurations;
};

} // namespace vz
