#pragma once
// The write-only seam through which the application records History changes. Nothing reads History
// back through it: the application keeps its own arrays for the views. Implementations serialise their
// operations (each call runs to completion under the store's own lock), so calls from several threads
// never interleave; the last write for an identifier wins. An update for an identifier that was never
// upserted changes nothing and succeeds. A failed operation leaves the stored records as they were.

#include "Vevozozu/history/HistoryEntry.h"
#include "Vevozozu/history/HistoryReadSession.h"
#include "shared-identity/Result.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

namespace vz {

// Why a History write failed. Only the persistent store fails; the message is the database's own
// (or the file system's, or the encoder's), and carries no sentence for the user.
struct HistoryEntryStoreError {
    enum class Kind {
        openFailed,
        prepareFailed,
        stepFailed,
        decodeFailed,
        folderCreationFailed,
        encodingFailed
    };
    Kind kind = Kind::stepFailed;
    QString message;

    bool operator==(const HistoryEntryStoreError&) const = default;
};

class HistoryEntryStoring {
public:
    virtual ~HistoryEntryStoring() = default;

    // Replaces any entry with that id as a whole; returns how long the write took, in seconds.
    virtual Result<double, HistoryEntryStoreError> upsertEntry(const HistoryEntry& entry) = 0;
    virtual Status<HistoryEntryStoreError> upsertSession(const HistoryReadSession& session) = 0;
    virtual Status<HistoryEntryStoreError> updateSession(const QUuid& id, HistoryReadSessionStatus status,
                                                         const std::optional<QDateTime>& completedAtDate,
                                                         qint64 estimatedDurationSeconds,
                                                         std::optional<double> actualDurationSeconds) = 0;
    virtual Status<HistoryEntryStoreError> markCompleted(const QUuid& id, const QDateTime& completedAtDate,
                                                         const QString& completedAt,
                                                         std::optional<double> actualDurationSeconds) = 0;
    virtual Status<HistoryEntryStoreError> updateActualDuration(const QUuid& id, double seconds) = 0;
    virtual Status<HistoryEntryStoreError>
    markInterrupted(const QUuid& id, const QString& completedAt, std::optional<qint64> resumeChunkIndex,
                    std::optional<double> approximateElapsedSeconds) = 0;
    virtual Status<HistoryEntryStoreError> markStarted(const QUuid& id, const QDateTime& startedAt,
                                                       const QString& completedAt) = 0;
    virtual Status<HistoryEntryStoreError> markSkipped(const QUuid& id, const QString& completedAt) = 0;
    virtual Status<HistoryEntryStoreError>
    updateResumePosition(const QUuid& id, std::optional<qint64> resumeChunkIndex,
                         std::optional<double> approximateElapsedSeconds) = 0;
};

} // namespace vz
