#pragma once
// What has been learned about synthesis speed for one profile key (engine, voice, speed,
// chunker version, machine), and the rules by which observations and outcomes change it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace vz {

// The role of a chunk in a read; stored as "kickoff", "recovery" or "sustained".
enum class AdaptivePlaybackRole { kickoff, recovery, sustained };

QString roleName(AdaptivePlaybackRole role);
std::optional<AdaptivePlaybackRole> roleFromName(const QString& name);

struct AdaptivePlaybackObservation {
    qint64 textLength = 1;
    AdaptivePlaybackRole role = AdaptivePlaybackRole::sustained;
    double synthesisSeconds = 0;
    double audioSeconds = 0;
    qint64 concurrency = 1;
    bool cold = false;
    std::optional<double> logResidual;

    bool operator==(const AdaptivePlaybackObservation&) const = default;
};

struct AdaptivePlaybackConcurrencyRate {
    qint64 concurrency = 1;
    qint64 sampleCount = 0;
    double meanLogRealTimeFactor = 0;

    bool operator==(const AdaptivePlaybackConcurrencyRate&) const = default;
};

struct AdaptivePlaybackProfileEvent {
    enum class Kind { observation, starvation, cleanSession };
    Kind kind = Kind::starvation;
    std::optional<AdaptivePlaybackObservation> observation; // only for Kind::observation

    static AdaptivePlaybackProfileEvent observed(AdaptivePlaybackObservation o)
    {
        return {Kind::observation, o};
    }
    static AdaptivePlaybackProfileEvent starvation() { return {Kind::starvation, std::nullopt}; }
    static AdaptivePlaybackProfileEvent cleanSession() { return {Kind::cleanSession, std::nullopt}; }

    bool operator==(const AdaptivePlaybackProfileEvent&) const = default;
};

struct AdaptivePlaybackProfile {
    static constexpr qint64 currentVersion = 2;
    static constexpr int coldLimit = 12;
    static constexpr int warmKickoffLimit = 12;
    static constexpr int warmRecoveryLimit = 12;
    static constexpr int warmSustainedLimit = 48;

    qint64 version = currentVersion;
    QList<AdaptivePlaybackObservation> observations;
    QList<AdaptivePlaybackConcurrencyRate> concurrencyRates;
    double cautionSeconds = 0.2;
    qint64 recentStarvations = 0;
    qint64 cleanSessions = 0;

    bool operator==(const AdaptivePlaybackProfile&) const = default;

    static AdaptivePlaybackProfile fresh() { return {}; }

    void add(const AdaptivePlaybackObservation& observation);
    void apply(const AdaptivePlaybackProfileEvent& event);
    AdaptivePlaybackProfile sanitized() const;

    // The rate at a worker count when it has more than two samples.
    const AdaptivePlaybackConcurrencyRate* measuredRate(qint64 concurrency) const;
};

struct AdaptivePlaybackProfileSummary {
    qint64 profileCount = 0;
    qint64 coldObservationCount = 0;
    qint64 kickoffObservationCount = 0;
    qint64 recoveryObservationCount = 0;
    qint64 sustainedObservationCount = 0;
    double cautionSeconds = 0.2;
    qint64 recentStarvations = 0;
    qint64 cleanSessions = 0;
    QList<qint64> measuredConcurrencyLevels;
    std::optional<bool> initialWorkerCountWasMeasured;

    AdaptivePlaybackProfileSummary() = default;
    explicit AdaptivePlaybackProfileSummary(const QList<AdaptivePlaybackProfile>& profiles);
    bool operator==(const AdaptivePlaybackProfileSummary&) const = default;
};

// JSON form. Decoding is strict (every key but "logResidual" present with the right type);
// encoding refuses non-finite numbers, so a bad value can never poison the stored list.
nlohmann::json toJson(const AdaptivePlaybackObservation& o);
nlohmann::json toJson(const AdaptivePlaybackConcurrencyRate& r);
nlohmann::json toJson(const AdaptivePlaybackProfile& p);
std::optional<AdaptivePlaybackObservation> observationFromJson(const nlohmann::json& j);
std::optional<AdaptivePlaybackConcurrencyRate> rateFromJson(const nlohmann::json& j);
std::optional<AdaptivePlaybackProfile> profileFromJson(const nlohmann::json& j);
bool isFiniteJson(const nlohmann::json& j);

} // namespace vz
