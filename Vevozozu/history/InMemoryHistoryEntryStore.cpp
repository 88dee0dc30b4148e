#include "Vevozozu/history/InMemoryHistoryEntryStore.h"

#include "Vevozozu/history/detail/SecondsClock.h"

namespace vz {

InMemoryHistoryEntryStore::InMemoryHistoryEntryStore(Clock secondsClock)
    : m_clock(secondsClock ? std::move(secondsClock) : detail::monotonicSecondsClock())
{
}

Result<double, HistoryEntryStoreError> InMemoryHistoryEntryStore::upsertEntry(const HistoryEntry& entry)
{
    std::lock_guard guard(m_lock);
    const double start = m_clock();
    m_entries.insert(entry.id, entry);
    return m_clock() - start;
}

Status<HistoryEntryStoreError> InMemoryHistoryEntryStore::upsertSession(const HistoryReadSession& session)
{
    std::lock_guard guard(m_lock);
    m_sessions.insert(session.id, session);
    return Unit{};
}

Status<HistoryEntryStoreError> InMemoryHistoryEntryStore::updateSession(
    const QUuid& id, HistoryReadSessionStatus status, const std::optional<QDateTime>& completedAtDate,
    qint64 estimatedDurationSeconds, std::optional<double> actualDurationSeconds)
{
    std::lock_guard guard(m_lock);
    if (auto it = m_sessions.find(id); it != m_sessions.end())
        *it = it->settingStatus(status, completedAtDate, estimatedDurationSeconds, actualDurationSeconds);
    return Unit{};
}

template <class Change>
Status<HistoryEntryStoreError> InMemoryHistoryEntryStore::changeEntry(const QUuid& id, Change&& change)
{
    std::lock_guard guard(m_lock);
    if (auto it = m_entries.find(id); it != m_entries.end())
        *it = change(*it);
    return Unit{};
}

Status<HistoryEntryStoreError> InMemoryHistoryEntryStore::markCompleted(const QUuid& id,
                                                                        const QDateTime& completedAtDate,
                                                                        const QString& completedAt,
                                                                        std::optional<double> actual)
{
    return changeEntry(
        id, [&](const HistoryEntry& e) { return e.markingCompleted(completedAtDate, completedAt, actual); });
}

Status<HistoryEntryStoreError> InMemoryHistoryEntryStore::updateActualDuration(const QUuid& id,
                                                                               double seconds)
{
    return changeEntry(id, [&](const HistoryEntry& e) { return e.settingActualDuration(seconds); });
}

Status<HistoryEntryStoreError> InMemoryHistoryEntryStore::markInterrupted(const QUuid& id,
                                                                          const QString& completedAt,
                                                                          std::optional<qint64> chunkIndex,
                                                                          std::optional<double> elapsed)
{
    return changeEntry(
        id, [&](const HistoryEntry& e) { return e.markingInterrupted(completedAt, chunkIndex, elapsed); });
}

Status<HistoryEntryStoreError> InMemoryHistoryEntryStore::markStarted(const QUuid& id,
                                                                      const QDateTime& startedAt,
                                                                      const QString& completedAt)
{
    return changeEntry(id, [&](const HistoryEntry& e) { return e.markingStarted(startedAt, completedAt); });
}

Status<HistoryEntryStoreError> InMemoryHistoryEntryStore::markSkipped(const QUuid& id,
                                                                      const QString& completedAt)
{
    return changeEntry(id, [&](const HistoryEntry& e) { return e.markingSkipped(completedAt); });
}

Status<HistoryEntryStoreError>
InMemoryHistoryEntryStore::updateResumePosition(const QUuid& id, std::optional<qint64> chunkIndex,
                                                std::optional<double> elapsed)
{
    return changeEntry(id,
                       [&](const HistoryEntry& e) { return e.settingResumePosition(chunkIndex, elapsed); });
}

QHash<QUuid, HistoryEntry> InMemoryHistoryEntryStore::entries() const
{
    std::lock_guard guard(m_lock);
    return m_entries;
}

QHash<QUuid, HistoryReadSession> InMemoryHistoryEntryStore::sessions() const
{
    std::lock_guard guard(m_lock);
    return m_sessions;
}

} // namespace vz
