#pragma once
// The older per-engine playback performance profiles, kept as JSON in the user preferences under
// "backendPlaybackProfile." + engine identifier. Nothing writes them any more: each playback session
// reads whether a stored sample starved (the adaptive profile takes that over once per engine), and the
// buffering resets delete them. A value that does not decode reads as the engine's default profile.

#include "Vevozozu/playback-coordinator/CoordinatorRecordSources.h"
#include "shared-identity/Result.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace vz {

class PreferenceStore;

enum class PlaybackReadLengthBucket { medium, long_ };
enum class BackendPlaybackTerminationKind { completed, stopped, interrupted, failed };
enum class BackendPlaybackSampleQuality {
    completed,
    partialUseful,
    partialTooShort,
    pausedContaminated,
    interrupted,
    failedLagging,
    failedStartup,
    failedOperational
};

struct BackendPlaybackPerformanceSample {
    PlaybackReadLengthBucket readLengthBucket = PlaybackReadLengthBucket::medium;
    BackendPlaybackSampleQuality quality = BackendPlaybackSampleQuality::completed;
    BackendPlaybackTerminationKind terminationKind = BackendPlaybackTerminationKind::completed;
    double startupBufferedSeconds = 0;
    double averageEarlyHeadroomSeconds = 0;
    std::optional<double> minimumEarlyHeadroomSeconds;
    double observedPlaybackSeconds = 0;
    std::optional<qint64> postStartupReadyChunkCount;
    bool hadPause = false;
    bool didPlaybackLag = false;
    bool didPlaybackStarve = false; // an absent key reads as false
    qint64 totalChunks = 0;
    QDateTime capturedAt; // seconds since 2001-01-01 in JSON

    bool operator==(const BackendPlaybackPerformanceSample&) const = default;
};

struct BackendPlaybackBucketProfile {
    double targetStartupBufferedSeconds = 0;
    QList<BackendPlaybackPerformanceSample> recentSamples;
    qint64 consecutiveCleanRuns = 0;
    qint64 consecutiveNegativeRuns = 0;
    bool requiresConservativeGate = false;

    bool operator==(const BackendPlaybackBucketProfile&) const = default;
};

struct BackendPlaybackPerformanceProfile {
    QString backendID;
    BackendPlaybackBucketProfile mediumRead;
    BackendPlaybackBucketProfile longRead;

    static BackendPlaybackPerformanceProfile defaultProfile(const QString& backendID);
    // Whether any sample of either bucket (medium first) starved.
    bool legacyStarvationObserved() const;

    bool operator==(const BackendPlaybackPerformanceProfile&) const = default;

    nlohmann::ordered_json toJson() const;
    static Result<BackendPlaybackPerformanceProfile, QString> fromJson(const nlohmann::json& json);
};

class BackendPlaybackPerformanceStoring : public CoordinatorPerformanceStoring {
public:
    virtual BackendPlaybackPerformanceProfile profile(const QString& backendID) const = 0;
    // The coordinator's view: didPlaybackStarve of each sample, medium bucket first.
    QList<bool> recentStarvationSamples(const QString& backendID) const final;
};

class BackendPlaybackPerformanceStore final : public BackendPlaybackPerformanceStoring {
public:
    static inline const QString defaultKeyPrefix = QStringLiteral("backendPlaybackProfile.");

    explicit BackendPlaybackPerformanceStore(std::shared_ptr<PreferenceStore> defaults,
                                             QString defaultsKeyPrefix = defaultKeyPrefix);

    BackendPlaybackPerformanceProfile profile(const QString& backendID) const override;
    void removeProfile(const QString& backendID) override;
    // Every key that begins with the whole prefix, dot included, known engine or not.
    void removeAllProfiles() override;

private:
    std::shared_ptr<PreferenceStore> m_defaults;
    QString m_defaultsKeyPrefix;
};

// Stores nothing: every engine has its default profile.
class EphemeralBackendPlaybackPerformanceStore final : public BackendPlaybackPerformanceStoring {
public:
    BackendPlaybackPerformanceProfile profile(const QString& backendID) const override
    {
        return BackendPlaybackPerformanceProfile::defaultProfile(backendID);
    }
    void removeProfile(const QString&) override {}
    void removeAllProfiles() override {}
};

} // namespace vz
