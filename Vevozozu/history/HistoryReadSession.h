#pragma once
// The reads that were read as one session, and the session's status.

#include "Vevozozu/history/HistoryEntry.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <array>
#include <optional>

#include <nlohmann/json.hpp>

namespace vz {

enum class HistoryReadSessionStatus { inProgress, completed, interrupted };
inline constexpr std::array<HistoryReadSessionStatus, 3> allHistoryReadSessionStatuses{
    HistoryReadSessionStatus::inProgress, HistoryReadSessionStatus::completed,
    HistoryReadSessionStatus::interrupted};

QString rawValue(HistoryReadSessionStatus status);
std::optional<HistoryReadSessionStatus> historyReadSessionStatusFromRawValue(const QString& rawValue);
inline size_t qHash(HistoryReadSessionStatus status, size_t seed = 0)
{
    return ::qHash(rawValue(status), seed);
}
nlohmann::json toJson(HistoryReadSessionStatus status);
Result<HistoryReadSessionStatus, QString> historyReadSessionStatusFromJson(const nlohmann::json& json);

struct HistoryReadSession {
    QUuid id;
    QString title;
    QDateTime startedAt;
    std::optional<QDateTime> completedAtDate;
    HistoryReadSessionStatus status = HistoryReadSessionStatus::inProgress;
    qint64 estimatedDurationSeconds = 0;
    std::optional<double> actualDurationSeconds;
    bool isFavorite = false;

    bool operator==(const HistoryReadSession&) const = default;

    // Absent values clear their fields; id, title, startedAt and isFavorite stay.
    HistoryReadSession settingStatus(HistoryReadSessionStatus status,
                                     const std::optional<QDateTime>& completedAtDate,
                                     qint64 estimatedDurationSeconds,
                                     std::optional<double> actualDurationSeconds) const;
};

size_t qHash(const HistoryReadSession& session, size_t seed = 0);

// The status of a session from its entries (those whose sessionID is the session's id): interrupted
// when any is, completed when every one is completed or skipped (also when there are none).
HistoryReadSessionStatus derivedSessionStatus(const QUuid& sessionID, const QList<HistoryEntry>& entries);

} // namespace vz
