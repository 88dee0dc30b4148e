#include "Vevozozu/statistics/PlaybackStatisticsStoring.h"

#include <cmath>

namespace vz {

namespace {

const QString genericSentence = QStringLiteral("The operation couldn’t be completed.");

QString storeErrorName(PlaybackStatisticsStoreError error)
{
    switch (error) {
    case PlaybackStatisticsStoreError::invalidPlayedDuration:
        return QStringLiteral("invalidPlayedDuration");
    case PlaybackStatisticsStoreError::duplicateRecordID:
        break;
    }
    return QStringLiteral("duplicateRecordID");
}

QString sqliteErrorName(SQLitePlaybackStatisticsStoreError::Kind kind)
{
    switch (kind) {
    case SQLitePlaybackStatisticsStoreError::Kind::openFailed:
        return QStringLiteral("openFailed");
    case SQLitePlaybackStatisticsStoreError::Kind::prepareFailed:
        return QStringLiteral("prepareFailed");
    case SQLitePlaybackStatisticsStoreError::Kind::stepFailed:
        break;
    }
    return QStringLiteral("stepFailed");
}

} // namespace

PlaybackStatisticsStoreFailure::PlaybackStatisticsStoreFailure(PlaybackStatisticsStoreError error)
    : DomainError(
          storeDomain, int(error),
          QStringLiteral("%1 (PlaybackStatisticsStoreError.%2)").arg(genericSentence, storeErrorName(error))),
      m_duplicateRecordID(error == PlaybackStatisticsStoreError::duplicateRecordID)
{
}

PlaybackStatisticsStoreFailure::PlaybackStatisticsStoreFailure(
    const SQLitePlaybackStatisticsStoreError& error)
    : DomainError(sqliteDomain, int(error.kind),
                  QStringLiteral("%1 (SQLitePlaybackStatisticsStoreError.%2: %3)")
                      .arg(genericSentence, sqliteErrorName(error.kind), error.message)),
      m_duplicateRecordID(error.duplicateRecordID)
{
}

bool isValidPlayedDuration(double seconds)
{
    return std::isfinite(seconds) && seconds > 0;
}

} // namespace vz
