#include "Vevozozu/history/HistoryReadSession.h"

#include "Vevozozu/history/detail/RawValues.h"
#include "Vevozozu/history/detail/RecordHashing.h"

namespace vz {

namespace {

constexpr detail::RawValueTable<HistoryReadSessionStatus, 3> sessionStatusRawValues{{
    {HistoryReadSessionStatus::inProgress, "inProgress"},
    {HistoryReadSessionStatus::completed, "completed"},
    {HistoryReadSessionStatus::interrupted, "interrupted"},
}};

} // namespace

QString rawValue(HistoryReadSessionStatus status)
{
    return detail::rawValueIn(sessionStatusRawValues, status);
}

std::optional<HistoryReadSessionStatus> historyReadSessionStatusFromRawValue(const QString& rawValue)
{
    return detail::fromRawValueIn(sessionStatusRawValues, rawValue);
}

nlohmann::json toJson(HistoryReadSessionStatus status)
{
    return rawValue(status).toStdString();
}

Result<HistoryReadSessionStatus, QString> historyReadSessionStatusFromJson(const nlohmann::json& json)
{
    return detail::fromJsonIn(sessionStatusRawValues, json, "a History session status");
}

HistoryReadSession HistoryReadSession::settingStatus(HistoryReadSessionStatus newStatus,
                                                     const std::optional<QDateTime>& completionDate,
                                                     qint64 estimatedSeconds,
                                                     std::optional<double> actualSeconds) const
{
    HistoryReadSession s = *this;
    s.status = newStatus;
    s.completedAtDate = completionDate;
    s.estimatedDurationSeconds = estimatedSeconds;
    s.actualDurationSeconds = actualSeconds;
    return s;
}

size_t qHash(const HistoryReadSession& s, size_t seed)
{
    seed = qHashMulti(seed, s.id, s.title, s.startedAt);
    seed = detail::hashOptional(s.completedAtDate, seed);
    seed = qHashMulti(seed, s.status, s.estimatedDurationSeconds);
    seed = detail::hashOptionalDouble(s.actualDurationSeconds, seed);
    return ::qHash(s.isFavorite, seed);
}

HistoryReadSessionStatus derivedSessionStatus(const QUuid& sessionID, const QList<HistoryEntry>& entries)
{
    bool allDone = true;
    for (const auto& entry : entries) {
        if (entry.sessionID != sessionID)
            continue;
        if (entry.status == HistoryEntryStatus::interrupted)
            return HistoryReadSessionStatus::interrupted;
        allDone = allDone && (entry.status == HistoryEntryStatus::completed ||
                              entry.status == HistoryEntryStatus::skipped);
    }
    return allDone ? HistoryReadSessionStatus::completed : HistoryReadSessionStatus::inProgress;
}

} // namespace vz
