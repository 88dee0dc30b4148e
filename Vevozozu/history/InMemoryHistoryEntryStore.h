#pragma once
// The History store the application installs: the latest version of every entry and session written,
// kept for the life of the process. Never fails.

#include "Vevozozu/history/HistoryEntryStoring.h"

#include <QHash>
#include <functional>
#include <mutex>

namespace vz {

class InMemoryHistoryEntryStore final : public HistoryEntryStoring {
public:
    // The clock times upsertEntry(); a monotonic one by default.
    using Clock = std::function<double()>;
    explicit InMemoryHistoryEntryStore(Clock secondsClock = {});

    Result<double, HistoryEntryStoreError> upsertEntry(const HistoryEntry& entry) override;
    Status<HistoryEntryStoreError> upsertSession(const HistoryReadSession& session) override;
    Status<HistoryEntryStoreError> updateSession(const QUuid& id, HistoryReadSessionStatus status,
                                                 const std::optional<QDateTime>& completedAtDate,
                                                 qint64 estimatedDurationSeconds,
                                                 std::optional<double> actualDurationSeconds) override;
    Status<HistoryEntryStoreError> markCompleted(const QUuid& id, const QDateTime& completedAtDate,
                                                 const QString& completedAt,
                                                 std::optional<double> actualDurationSeconds) override;
    Status<HistoryEntryStoreError> updateActualDuration(const QUuid& id, double seconds) override;
    Status<HistoryEntryStoreError> markInterrupted(const QUuid& id, const QString& completedAt,
                                                   std::optional<qint64> resumeChunkIndex,
                                                   std::optional<double> approximateElapsedSeconds) override;
    Status<HistoryEntryStoreError> markStarted(const QUuid& id, const QDateTime& startedAt,
                                               const QString& completedAt) override;
    Status<HistoryEntryStoreError> markSkipped(const QUuid& id, const QString& completedAt) override;
    Status<HistoryEntryStoreError>
    updateResumePosition(const QUuid& id, std::optional<qint64> resumeChunkIndex,
                         std::optional<double> approximateElapsedSeconds) override;

    // Copies of what is stored, for tests and diagnostics.
    QHash<QUuid, HistoryEntry> entries() const;
    QHash<QUuid, HistoryReadSession> sessions() const;

private:
    template <class Change> Status<HistoryEntryStoreError> changeEntry(const QUuid& id, Change&& change);

    Clock m_clock;
    mutable std::mutex m_lock;
    QHash<QUuid, HistoryEntry> m_entries;
    QHash<QUuid, HistoryReadSession> m_sessions;
};

} // namespace vz
