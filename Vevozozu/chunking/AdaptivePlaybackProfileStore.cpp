#include "Vevozozu/chunking/AdaptivePlaybackProfileStore.h"

#include <QCryptographicHash>
#include <algorithm>

#include <nlohmann/json.hpp>

namespace vz {

using nlohmann::json;

AdaptivePlaybackProfileStore::AdaptivePlaybackProfileStore(std::shared_ptr<PreferenceStore> defaults)
    : m_defaults(std::move(defaults))
{
}

QString AdaptivePlaybackProfileStore::keyHash(const QString& key)
{
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString AdaptivePlaybackProfileStore::backendID(const QString& key)
{
    const qsizetype bar = key.indexOf(u'|');
    return bar < 0 ? key : key.left(bar);
}

quint64 AdaptivePlaybackProfileStore::nextAccessStamp(const QList<Entry>& entries)
{
    quint64 largest = 0;
    for (const auto& e : entries)
        largest = std::max(largest, e.lastAccess);
    return largest + 1;
}

QList<AdaptivePlaybackProfileStore::Entry> AdaptivePlaybackProfileStore::loadEntries() const
{
    if (!m_defaults)
        return m_memoryEntries;
    const auto data = m_defaults->dataValue(defaultsKey);
    if (!data)
        return {};
    const json list = json::parse(data->begin(), data->end(), nullptr, false);
    if (!list.is_array())
        return {};
    QList<Entry> entries;
    for (const auto& item : list) {
        if (!item.is_object())
            return {};
        auto hash = item.find("keyHash"), backend = item.find("backendID"), profile = item.find("profile"),
             access = item.find("lastAccess");
        if (hash == item.end() || !hash->is_string() || backend == item.end() || !backend->is_string() ||
            profile == item.end() || access == item.end() || !access->is_number_unsigned())
            return {};
        auto decoded = profileFromJson(*profile);
        if (!decoded)
            return {};
        entries.push_back({QString::fromStdString(hash->get<std::string>()),
                           QString::fromStdString(backend->get<std::string>()), *decoded,
                           access->get<quint64>()});
    }
    return entries;
}

void AdaptivePlaybackProfileStore::saveEntries(const QList<Entry>& entries)
{
    if (!m_defaults) {
        m_memoryEntries = entries;
        return;
    }
    json list = json::array();
    for (const auto& e : entries)
        list.push_back({{"keyHash", e.keyHash.toStdString()},
                        {"backendID", e.backendID.toStdString()},
                        {"profile", toJson(e.profile)},
                        {"lastAccess", e.lastAccess}});
    // The standard JSON writer would turn NaN into null, which the strict reader rejects,
    // and one such value would lose every stored profile: write nothing instead.
    if (!isFiniteJson(list))
        return;
    const std::string text = list.dump();
    m_defaults->setData(defaultsKey, QByteArray(text.data(), qsizetype(text.size())));
}

QSet<QString> AdaptivePlaybackProfileStore::loadMigratedBackends() const
{
    if (!m_defaults)
        return m_memoryMigratedBackends;
    const auto list = m_defaults->stringListValue(migrationKey);
    return list ? QSet<QString>(list->begin(), list->end()) : QSet<QString>{};
}

void AdaptivePlaybackProfileStore::saveMigratedBackends(const QSet<QString>& backends)
{
    if (!m_defaults) {
        m_memoryMigratedBackends = backends;
        return;
    }
    QStringList sorted(backends.begin(), backends.end());
    std::sort(sorted.begin(), sorted.end());
    m_defaults->setStringList(migrationKey, sorted);
}

AdaptivePlaybackProfile AdaptivePlaybackProfileStore::touchingProfile(const QString& key)
{
    const QString hash = keyHash(key);
    QList<Entry> entries = loadEntries();
    auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.keyHash == hash; });
    if (it == entries.end())
        return AdaptivePlaybackProfile::fresh();
    if (it->profile.version != AdaptivePlaybackProfile::currentVersion) {
        entries.erase(it);
        saveEntries(entries);
        return AdaptivePlaybackProfile::fresh();
    }
    it->lastAccess = nextAccessStamp(entries);
    it->profile = it->profile.sanitized();
    const AdaptivePlaybackProfile result = it->profile;
    saveEntries(entries);
    return result;
}

AdaptivePlaybackProfile AdaptivePlaybackProfileStore::profile(const QString& key,
                                                              bool migratingLegacyStarvation)
{
    AdaptivePlaybackProfile result = touchingProfile(key);
    const QString backend = backendID(key);
    QSet<QString> migrated = loadMigratedBackends();
    if (migrated.contains(backend))
        return result;
    migrated.insert(backend);
    saveMigratedBackends(migrated);
    if (migratingLegacyStarvation) {
        record({AdaptivePlaybackProfileEvent::starvation()}, key);
        result = touchingProfile(key);
    }
    return result;
}

void AdaptivePlaybackProfileStore::store(const AdaptivePlaybackProfile& profile, const QString& key)
{
    const QString hash = keyHash(key);
    QList<Entry> entries = loadEntries();
    entries.removeIf([&](const Entry& e) { return e.keyHash == hash; });
    AdaptivePlaybackProfile clean = profile.sanitized();
    clean.version = AdaptivePlaybackProfile::currentVersion;
    const quint64 stamp = nextAccessStamp(entries);
    entries.push_back({hash, backendID(key), clean, stamp});
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.lastAccess > b.lastAccess; });
    if (entries.size() > maximumEntries)
        entries.resize(maximumEntries);
    saveEntries(entries);
}

void AdaptivePlaybackProfileStore::record(const QList<AdaptivePlaybackProfileEvent>& events,
                                          const QString& key)
{
    if (events.isEmpty())
        return;
    AdaptivePlaybackProfile profile = touchingProfile(key);
    for (const auto& event : events)
        profile.apply(event);
    store(profile, key);
}

qint64 AdaptivePlaybackProfileStore::resetGeneration(const QString& backendID) const
{
    return m_allResetGeneration + m_backendResetGenerations.value(backendID, 0);
}

AdaptivePlaybackProfileSummary AdaptivePlaybackProfileStore::summary(const QString& backendID) const
{
    QList<AdaptivePlaybackProfile> profiles;
    for (const auto& e : loadEntries())
        if (e.backendID == backendID && e.profile.version == AdaptivePlaybackProfile::currentVersion)
            profiles.push_back(e.profile.sanitized());
    return AdaptivePlaybackProfileSummary(profiles);
}

void AdaptivePlaybackProfileStore::reset(const QString& backendID)
{
    QList<Entry> entries = loadEntries();
    entries.removeIf([&](const Entry& e) { return e.backendID == backendID; });
    saveEntries(entries);
    QSet<QString> migrated = loadMigratedBackends();
    migrated.insert(backendID);
    saveMigratedBackends(migrated);
    m_backendResetGenerations[backendID] += 1;
}

void AdaptivePlaybackProfileStore::resetAll()
{
    QSet<QString> migrated = loadMigratedBackends();
    for (const auto& e : loadEntries())
        migrated.insert(e.backendID);
    m_memoryEntries.clear();
    if (m_defaults) {
        m_defaults->remove(defaultsKey);
        m_defaults->remove(obsoleteMigrationKey);
    }
    saveMigratedBackends(migrated);
    m_allResetGeneration += 1;
}

} // namespace vz
