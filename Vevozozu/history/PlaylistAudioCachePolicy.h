#pragma once
// How much replay audio to keep, the result of one maintenance run and the status the settings show.

#include <QSet>
#include <QString>
#include <QUuid>
#include <array>
#include <optional>

namespace vz {

class PreferenceStore;

enum class PlaylistAudioCachePolicy {
    twoGigabytes,
    fiveGigabytes,
    tenGigabytes,
    twentyFiveGigabytes,
    smart,
    disabled
};
inline constexpr std::array<PlaylistAudioCachePolicy, 6> allPlaylistAudioCachePolicies{
    PlaylistAudioCachePolicy::twoGigabytes, PlaylistAudioCachePolicy::fiveGigabytes,
    PlaylistAudioCachePolicy::tenGigabytes, PlaylistAudioCachePolicy::twentyFiveGigabytes,
    PlaylistAudioCachePolicy::smart,        PlaylistAudioCachePolicy::disabled};

namespace PlaylistAudioCachePolicies {
inline const QString preferenceKey = QStringLiteral("playlistAudioCachePolicy");
inline constexpr PlaylistAudioCachePolicy defaultPolicy = PlaylistAudioCachePolicy::twoGigabytes;
// Low-disk protection starts at this much free space or less, and a run frees up to the margin.
inline constexpr qint64 lowDiskThresholdBytes = 10'000'000'000;
inline constexpr qint64 lowDiskRecoveryTargetBytes = 12'000'000'000;
} // namespace PlaylistAudioCachePolicies

QString rawValue(PlaylistAudioCachePolicy policy);
std::optional<PlaylistAudioCachePolicy> playlistAudioCachePolicyFromRawValue(const QString& rawValue);
inline size_t qHash(PlaylistAudioCachePolicy policy, size_t seed = 0)
{
    return ::qHash(int(policy), seed);
}
// Decimal bytes; none for smart, 0 for disabled.
std::optional<qint64> sizeLimitBytes(PlaylistAudioCachePolicy policy);
QString title(PlaylistAudioCachePolicy policy);
// The name in status texts; differs from the picker's title only for the recommended limit.
QString statusLabel(PlaylistAudioCachePolicy policy);

// The stored raw value; anything else, or nothing, is the default.
PlaylistAudioCachePolicy loadPlaylistAudioCachePolicy(const PreferenceStore& preferences);
void save(PlaylistAudioCachePolicy policy, PreferenceStore& preferences);

struct PlaylistAudioCacheMaintenanceResult {
    qint64 usedBytes = 0;                 // left after the run, protected and pinned entries included
    std::optional<qint64> availableBytes; // measured once, raised by each deletion
    std::optional<qint64> configuredLimitBytes;
    bool lowDiskProtectionActive = false;
    bool persistentCachingAllowed = false;
    QSet<QUuid> deletedEntryIDs;

    bool operator==(const PlaylistAudioCacheMaintenanceResult&) const = default;
};

struct PlaylistAudioCacheStatus {
    qint64 usedBytes = 0;
    std::optional<qint64> configuredLimitBytes;
    std::optional<qint64> availableBytes;
    bool lowDiskProtectionActive = false;
    bool persistentCachingAllowed = true;

    bool operator==(const PlaylistAudioCacheStatus&) const = default;

    // "1.2 GB used • Smart limit", or "1.2 GB of 2 GB used".
    QString summaryText() const;
};

// Decimal units (1 KB = 1000 bytes): bytes, KB, MB or GB.
QString formattedByteCount(qint64 bytes);

} // namespace vz
