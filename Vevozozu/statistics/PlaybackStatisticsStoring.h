#pragma once
// The statistics store as the recorder and the application state hold it: four operations, each carried
// out one at a time per store. A failure is thrown as a PlaybackStatisticsStoreFailure.

#include "Vevozozu/statistics/PlaybackStatisticsCalendar.h"
#include "Vevozozu/statistics/PlaybackStatisticsRecords.h"
#include "platform/async/Errors.h"
#include "platform/async/Task.h"

namespace vz {

// A record's refusal; neither case has a sentence of its own.
enum class PlaybackStatisticsStoreError { invalidPlayedDuration, duplicateRecordID };

// The SQLite store's failures, each with SQLite's message.
struct SQLitePlaybackStatisticsStoreError {
    enum class Kind { openFailed, prepareFailed, stepFailed };
    Kind kind = Kind::stepFailed;
    QString message;
    // The step was refused because a record with this identifier is already stored.
    bool duplicateRecordID = false;
    bool operator==(const SQLitePlaybackStatisticsStoreError& other) const
    {
        return kind == other.kind && message == other.message;
    }
};

// What a store throws. Its message is the description the application shows: the generic sentence with
// the error's name and, for SQLite, SQLite's own message, so a locked or damaged file says so.
class PlaybackStatisticsStoreFailure : public DomainError {
public:
    static inline const QString storeDomain = QStringLiteral("Vevozozu.PlaybackStatisticsStoreError");
    static inline const QString sqliteDomain = QStringLiteral("Vevozozu.SQLitePlaybackStatisticsStoreError");

    explicit PlaybackStatisticsStoreFailure(PlaybackStatisticsStoreError error);
    explicit PlaybackStatisticsStoreFailure(const SQLitePlaybackStatisticsStoreError& error);

    // The record was refused because one with its identifier is stored: a retry of it has nothing to do.
    bool isDuplicateRecordID() const { return m_duplicateRecordID; }

private:
    bool m_duplicateRecordID = false;
};

class PlaybackStatisticsStoring {
public:
    virtual ~PlaybackStatisticsStoring() = default;

    // Refuses a duration that is not finite and above 0 before anything else, and a stored identifier.
    virtual Task<void> insert(PlaybackStatisticsRecord record) = 0;
    // Whether any record is stored, whatever its date.
    virtual Task<bool> hasRecords() = 0;
    // The store keeps no clock and no calendar: the caller passes both.
    virtual Task<PlaybackStatisticsSummary> summary(PlaybackStatisticsPeriod period, QDateTime now,
                                                    PlaybackStatisticsCalendar calendar) = 0;
    virtual Task<void> deleteAllRecords() = 0;
};

// Finite and greater than 0.
bool isValidPlayedDuration(double seconds);

} // namespace vz
