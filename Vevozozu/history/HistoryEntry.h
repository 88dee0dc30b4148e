#pragma once
// One read of the running session, and its status. A plain value: the transformations below return
// changed copies, and the History stores and the application apply the same ones.

#include "Vevozozu/chunking/ReadSourceCoding.h"
#include "Vevozozu/history/PlaylistSynthesisSnapshot.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <array>
#include <optional>

#include <nlohmann/json.hpp>

namespace vz {

enum class HistoryEntryStatus { notStarted, inProgress, completed, interrupted, skipped };
inline constexpr std::array<HistoryEntryStatus, 5> allHistoryEntryStatuses{
    HistoryEntryStatus::notStarted, HistoryEntryStatus::inProgress, HistoryEntryStatus::completed,
    HistoryEntryStatus::interrupted, HistoryEntryStatus::skipped};

QString rawValue(HistoryEntryStatus status);
// Exact raw values only ("Completed" is none).
std::optional<HistoryEntryStatus> historyEntryStatusFromRawValue(const QString& rawValue);
inline size_t qHash(HistoryEntryStatus status, size_t seed = 0)
{
    return ::qHash(rawValue(status), seed);
}
nlohmann::json toJson(HistoryEntryStatus status);
Result<HistoryEntryStatus, QString> historyEntryStatusFromJson(const nlohmann::json& json);

// The outcome labels the application writes with each transformation.
namespace HistoryEntryLabel {
inline const QString inProgress = QStringLiteral("In progress");
inline const QString played = QStringLiteral("Played");
inline const QString interrupted = QStringLiteral("Interrupted");
inline const QString skipped = QStringLiteral("Skipped");
} // namespace HistoryEntryLabel

struct HistoryEntry {
    QUuid id; // also the name of the read's replay-audio folder
    QString title;
    QString backendID;
    QString voiceID;
    QString voiceName;
    QString backendName;
    ContentSource source = ContentSource::typedText;
    QString fullText;
    std::optional<QString> originalSourceText;
    std::optional<ReadSourceContext> sourceContext;
    QDateTime startedAt;
    std::optional<QDateTime> completedAtDate;
    HistoryEntryStatus status = HistoryEntryStatus::notStarted;
    QString completedAt; // the outcome label
    qint64 estimatedDurationSeconds = 0;
    std::optional<double> actualDurationSeconds;
    std::optional<qint64> resumeChunkIndex;
    std::optional<double> approximateElapsedSeconds;
    std::optional<PlaylistSynthesisSnapshot> synthesisSnapshot;
    bool isFavorite = false;
    std::optional<QUuid> sessionID;
    std::optional<qint64> sessionOrder;

    bool operator==(const HistoryEntry&) const = default;

    HistoryEntry markingStarted(const QDateTime& date, const QString& label) const;
    // No duration clears a measured one; the resume position is cleared.
    HistoryEntry markingCompleted(const QDateTime& date, const QString& label,
                                  std::optional<double> actualDurationSeconds) const;
    // The given resume position replaces the stored one, absent values included.
    HistoryEntry markingInterrupted(const QString& label, std::optional<qint64> resumeChunkIndex,
                                    std::optional<double> approximateElapsedSeconds) const;
    HistoryEntry markingSkipped(const QString& label) const;
    HistoryEntry settingActualDuration(double seconds) const;
    HistoryEntry settingResumePosition(std::optional<qint64> resumeChunkIndex,
                                       std::optional<double> approximateElapsedSeconds) const;
};

// Every field in order; optionals feed presence first, doubles their bit pattern with -0 as +0.
size_t qHash(const HistoryEntry& entry, size_t seed = 0);

} // namespace vz
