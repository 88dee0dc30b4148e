#include "Vevozozu/history/PlaylistAudioCachePolicy.h"

#include "platform/preferences/PreferenceStore.h"

#include <QLocale>

namespace vz {

namespace {

struct PolicyRow {
    PlaylistAudioCachePolicy policy;
    const char* rawValue;
    std::optional<qint64> limit;
    const char* title;
};

const std::array<PolicyRow, 6> rows{{
    {PlaylistAudioCachePolicy::twoGigabytes, "twoGigabytes", 2'000'000'000, "2 GB \u00B7 Recommended"},
    {PlaylistAudioCachePolicy::fiveGigabytes, "fiveGigabytes", 5'000'000'000, "5 GB"},
    {PlaylistAudioCachePolicy::tenGigabytes, "tenGigabytes", 10'000'000'000, "10 GB"},
    {PlaylistAudioCachePolicy::twentyFiveGigabytes, "twentyFiveGigabytes", 25'000'000'000, "25 GB"},
    {PlaylistAudioCachePolicy::smart, "smart", std::nullopt, "Smart \u2014 Protect Free Space"},
    {PlaylistAudioCachePolicy::disabled, "disabled", 0, "Don't Save Replay Audio"},
}};

const PolicyRow& row(PlaylistAudioCachePolicy policy)
{
    for (const auto& r : rows)
        if (r.policy == policy)
            return r;
    return rows.front();
}

} // namespace

QString rawValue(PlaylistAudioCachePolicy policy)
{
    return QString::fromLatin1(row(policy).rawValue);
}

std::optional<PlaylistAudioCachePolicy> playlistAudioCachePolicyFromRawValue(const QString& rawValue)
{
    for (const auto& r : rows)
        if (rawValue == QLatin1String(r.rawValue))
            return r.policy;
    return std::nullopt;
}

std::optional<qint64> sizeLimitBytes(PlaylistAudioCachePolicy policy)
{
    return row(policy).limit;
}

QString title(PlaylistAudioCachePolicy policy)
{
    return QString::fromUtf8(row(policy).title);
}

QString statusLabel(PlaylistAudioCachePolicy policy)
{
    if (policy == PlaylistAudioCachePolicy::twoGigabytes)
        return QStringLiteral("2 GB (Recommended)");
    return title(policy);
}

PlaylistAudioCachePolicy loadPlaylistAudioCachePolicy(const PreferenceStore& preferences)
{
    if (const auto stored = preferences.stringValue(PlaylistAudioCachePolicies::preferenceKey))
        if (const auto policy = playlistAudioCachePolicyFromRawValue(*stored))
            return *policy;
    return PlaylistAudioCachePolicies::defaultPolicy;
}

void save(PlaylistAudioCachePolicy policy, PreferenceStore& preferences)
{
    preferences.setString(PlaylistAudioCachePolicies::preferenceKey, rawValue(policy));
}

QString formattedByteCount(qint64 bytes)
{
    const QLocale locale;
    if (bytes > -1000 && bytes < 1000)
        return bytes == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(locale.toString(bytes));
    struct Unit {
        double size;
        const char* name;
        int decimals;
    };
    // Larger units get more decimals, as the desktop's file managers show them.
    static constexpr std::array<Unit, 3> units{{{1e3, "KB", 0}, {1e6, "MB", 1}, {1e9, "GB", 2}}};
    const Unit* unit = &units[0];
    for (const auto& u : units)
        if (double(bytes < 0 ? -bytes : bytes) >= u.size)
            unit = &u;
    QString number = locale.toString(double(bytes) / unit->size, 'f', unit->decimals);
    if (unit->decimals > 0) {
        const QString point = locale.decimalPoint();
        while (number.endsWith(u'0'))
            number.chop(1);
        if (number.endsWith(point))
            number.chop(point.size());
    }
    return number + u' ' + QLatin1String(unit->name);
}

QString PlaylistAudioCacheStatus::summaryText() const
{
    if (!configuredLimitBytes)
        return formattedByteCount(usedBytes) + QStringLiteral(" used \u2022 Smart limit");
    return formattedByteCount(usedBytes) + QStringLiteral(" of ") +
           formattedByteCount(*configuredLimitBytes) + QStringLiteral(" used");
}

} // namespace vz
