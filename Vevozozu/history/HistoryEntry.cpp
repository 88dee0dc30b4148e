#include "Vevozozu/history/HistoryEntry.h"

#include "Vevozozu/history/detail/RawValues.h"
#include "Vevozozu/history/detail/RecordHashing.h"

namespace vz {

namespace {

constexpr detail::RawValueTable<HistoryEntryStatus, 5> statusRawValues{{
    {HistoryEntryStatus::notStarted, "notStarted"},
    {HistoryEntryStatus::inProgress, "inProgress"},
    {HistoryEntryStatus::completed, "completed"},
    {HistoryEntryStatus::interrupted, "interrupted"},
    {HistoryEntryStatus::skipped, "skipped"},
}};

} // namespace

QString rawValue(HistoryEntryStatus status)
{
    return detail::rawValueIn(statusRawValues, status);
}

std::optional<HistoryEntryStatus> historyEntryStatusFromRawValue(const QString& rawValue)
{
    return detail::fromRawValueIn(statusRawValues, rawValue);
}

nlohmann::json toJson(HistoryEntryStatus status)
{
    return rawValue(status).toStdString();
}

Result<HistoryEntryStatus, QString> historyEntryStatusFromJson(const nlohmann::json& json)
{
    return detail::fromJsonIn(statusRawValues, json, "a History entry status");
}

HistoryEntry HistoryEntry::markingStarted(const QDateTime& date, const QString& label) const
{
    HistoryEntry e = *this;
    e.status = HistoryEntryStatus::inProgress;
    e.completedAt = label;
    e.startedAt = date;
    return e;
}

HistoryEntry HistoryEntry::markingCompleted(const QDateTime& date, const QString& label,
                                            std::optional<double> actualDuration) const
{
    HistoryEntry e = *this;
    e.status = HistoryEntryStatus::completed;
    e.completedAt = label;
    e.completedAtDate = date;
    e.actualDurationSeconds = actualDuration;
    e.resumeChunkIndex.reset();
    e.approximateElapsedSeconds.reset();
    return e;
}

HistoryEntry HistoryEntry::markingInterrupted(const QString& label, std::optional<qint64> chunkIndex,
                                              std::optional<double> elapsedSeconds) const
{
    HistoryEntry e = *this;
    e.status = HistoryEntryStatus::interrupted;
    e.completedAt = label;
    e.resumeChunkIndex = chunkIndex;
    e.approximateElapsedSeconds = elapsedSeconds;
    return e;
}

HistoryEntry HistoryEntry::markingSkipped(const QString& label) const
{
    HistoryEntry e = *this;
    e.status = HistoryEntryStatus::skipped;
    e.completedAt = label;
    e.resumeChunkIndex.reset();
    e.approximateElapsedSeconds.reset();
    return e;
}

HistoryEntry HistoryEntry::settingActualDuration(double seconds) const
{
    HistoryEntry e = *this;
    e.actualDurationSeconds = seconds;
    return e;
}

HistoryEntry HistoryEntry::settingResumePosition(std::optional<qint64> chunkIndex,
                                                 std::optional<double> elapsedSeconds) const
{
    HistoryEntry e = *this;
    e.resumeChunkIndex = chunkIndex;
    e.approximateElapsedSeconds = elapsedSeconds;
    return e;
}

size_t qHash(const HistoryEntry& e, size_t seed)
{
    using detail::hashOptional;
    seed = qHashMulti(seed, e.id, e.title, e.backendID, e.voiceID, e.voiceName, e.backendName, e.source,
                      e.fullText);
    seed = hashOptional(e.originalSourceText, seed);
    seed = hashOptional(e.sourceContext, seed);
    seed = ::qHash(e.startedAt, seed);
    seed = hashOptional(e.completedAtDate, seed);
    seed = qHashMulti(seed, e.status, e.completedAt, e.estimatedDurationSeconds);
    seed = detail::hashOptionalDouble(e.actualDurationSeconds, seed);
    seed = hashOptional(e.resumeChunkIndex, seed);
    seed = detail::hashOptionalDouble(e.approximateElapsedSeconds, seed);
    seed = hashOptional(e.synthesisSnapshot, seed);
    seed = ::qHash(e.isFavorite, seed);
    seed = hashOptional(e.sessionID, seed);
    return hashOptional(e.sessionOrder, seed);
}

} // namespace vz
