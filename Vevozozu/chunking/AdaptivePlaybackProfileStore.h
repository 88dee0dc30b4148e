#pragma once
// The learned profiles of every profile key, kept under the SHA-256 of the key in the
// preferences (or only in memory), with LRU eviction beyond 32, a one-time migration of
// older starvation history, and reset generations that let a running read notice a reset.

#include "Vevozozu/chunking/AdaptivePlaybackProfile.h"
#include "platform/preferences/PreferenceStore.h"

#include <QHash>
#include <QSet>
#include <memory>

namespace vz {

class AdaptivePlaybackProfileStoring {
public:
    virtual ~AdaptivePlaybackProfileStoring() = default;
    virtual AdaptivePlaybackProfile profile(const QString& key, bool migratingLegacyStarvation) = 0;
    virtual void record(const QList<AdaptivePlaybackProfileEvent>& events, const QString& key) = 0;
    virtual qint64 resetGeneration(const QString& backendID) const = 0;
    virtual AdaptivePlaybackProfileSummary summary(const QString& backendID) const = 0;
    virtual void reset(const QString& backendID) = 0;
    virtual void resetAll() = 0;
};

class AdaptivePlaybackProfileStore : public AdaptivePlaybackProfileStoring {
public:
    static constexpr int maximumEntries = 32;
    inline static const QString defaultsKey = QStringLiteral("adaptivePlaybackProfiles.v1");
    inline static const QString migrationKey =
        QStringLiteral("adaptivePlaybackLegacyStarvationMigratedBackends.v1");
    inline static const QString obsoleteMigrationKey =
        QStringLiteral("adaptivePlaybackLegacyStarvationMigrated.v1");

    struct Entry {
        QString keyHash;
        QString backendID;
        AdaptivePlaybackProfile profile;
        quint64 lastAccess = 0;
        bool operator==(const Entry&) const = default;
    };

    // Without preferences the store lives in memory only.
    explicit AdaptivePlaybackProfileStore(std::shared_ptr<PreferenceStore> defaults = nullptr);

    AdaptivePlaybackProfile profile(const QString& key, bool migratingLegacyStarvation) override;
    void record(const QList<AdaptivePlaybackProfileEvent>& events, const QString& key) override;
    qint64 resetGeneration(const QString& backendID) const override;
    AdaptivePlaybackProfileSummary summary(const QString& backendID) const override;
    void reset(const QString& backendID) override;
    void resetAll() override;

    static QString keyHash(const QString& key);
    static QString backendID(const QString& key);
    // For diagnostics and tests: the entries as stored.
    QList<Entry> loadEntries() const;

private:
    AdaptivePlaybackProfile touchingProfile(const QString& key);
    void store(const AdaptivePlaybackProfile& profile, const QString& key);
    void saveEntries(const QList<Entry>& entries);
    QSet<QString> loadMigratedBackends() const;
    void saveMigratedBackends(const QSet<QString>& backends);
    static quint64 nextAccessStamp(const QList<Entry>& entries);

    std::shared_ptr<PreferenceStore> m_defaults;
    QList<Entry> m_memoryEntries;
    QSet<QString> m_memoryMigratedBackends;
    QHash<QString, qint64> m_backendResetGenerations;
    qint64 m_allResetGeneration = 0;
};

} // namespace vz
