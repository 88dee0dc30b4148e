#pragma once
// The per-read timing model of playback: records submissions, ready audio and playback events,
// fits a small model of synthesis and audio time from them and the learned profile, and from
// that decides when audio may start and how many synthesis workers to run. Main thread only;
// every time it receives is a monotonic uptime reading in seconds taken by the caller.

#include "Vevozozu/chunking/AdaptivePlaybackProfile.h"
#include "Vevozozu/chunking/AdaptivePlaybackTuning.h"

#include <QHash>
#include <array>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vz {

class AdaptivePlaybackController {
public:
    using Role = AdaptivePlaybackRole;

    struct Chunk {
        qint64 index = 0;
        qint64 textLength = 1; // UTF-16 code units
        Role role = Role::sustained;
        bool operator==(const Chunk&) const = default;
    };

    struct Configuration {
        QString backendID;
        QString profileKey;
        qint64 maxWorkers = 1;
        QList<Chunk> chunks; // ascending index
        AdaptivePlaybackTuning tuning;
    };

    enum class PlaybackEvent { playing, paused, resumed, starved, stopped };

    struct Sample {
        double length = 0;
        double synthesis = 0;
        double audio = 0;
        qint64 concurrency = 1;
        double recency = 1;
    };

    struct Model {
        std::vector<Sample> warm, cold, provisional, audio;
        double synthesisSigma = 0.2;
        // The residuals' spread without their outliers, which trust is judged on; the reserve
        // still takes synthesisSigma, outliers and all.
        double typicalSpread = 0.2;
        double audioSigma = 0.08;
        double synthesisBias = 0.33;
        double drift = 1;
        double audioBias = 0.03;
        bool trusted = false;
        bool hasNonKickoffSample = false;
        double overheadCharacters = 0;
    };

    struct DecisionInput {
        qint64 nextIndex = 0;
        qint64 readyCount = 0;
        double bufferedSeconds = 0;
        double scheduledSeconds = 0;
        bool clockAuthoritative = false;
        qint64 activeWorkers = 1;
        bool playing = false;
        bool paused = false;
        bool allReady = false;
        double now = 0;
    };

    struct Decision {
        bool allowPlayback = false;
        qint64 desiredWorkers = 1;
        std::optional<double> reevaluateAfterSeconds;
        double requiredReserve = 0;
        double availableReserve = 0;
        std::optional<double> nextDeliverySeconds;
        double uncertainty = 0;
        QString reason;
        QString workerReason;
        bool predictionsTrusted = false;
        bool operator==(const Decision&) const = default;
    };

    AdaptivePlaybackController(Configuration configuration, const AdaptivePlaybackProfile& profile);

    void recordSubmission(qint64 index, qint64 concurrency, bool cold, double at);
    void recordChunkReady(qint64 index, double audioSeconds, double completedAt);
    void recordRetainedChunk(qint64 index, double audioSeconds);
    void recordSlotAcquisition(double seconds);
    void recordRuntimeAcquisition(double seconds);
    void recordSchedulingOverhead(double seconds);
    void record(PlaybackEvent event, double at);

    const Model& model();
    double predictSynthesisSeconds(qint64 length, bool cold, qint64 concurrency);
    double predictAudioSeconds(qint64 length);

    qint64 initialWorkerCount(qint64 limit);
    Decision decide(const DecisionInput& input);

    // Predicted ready times (seconds from now, by position in the configuration) of the chunks
    // not yet ready, and the largest predicted deficit, for a worker count.
    struct Deliveries {
        std::vector<std::optional<double>> readyTimes;
        double deficit = 0;
    };
    Deliveries predictDeliveries(const DecisionInput& input, qint64 workers);

    const Configuration& configuration() const { return m_configuration; }
    const AdaptivePlaybackTuning& tuning() const { return m_configuration.tuning; }
    const AdaptivePlaybackProfile& profile() const { return m_profile; }
    const QList<AdaptivePlaybackProfileEvent>& pendingEvents() const { return m_pendingEvents; }
    QList<AdaptivePlaybackProfileEvent> takePendingEvents() { return std::exchange(m_pendingEvents, {}); }
    std::optional<bool> initialWorkerCountWasMeasured() const { return m_initialWorkerCountWasMeasured; }
    double playedSeconds() const { return m_progress.playedSeconds; }
    bool hasStarted() const { return m_progress.hasStarted; }
    const std::vector<double>& sessionResiduals() const { return m_sessionResiduals; }
    std::size_t provisionalSampleCount() const { return m_provisionalSamples.size(); }
    const std::vector<double>& slotAcquisitionSeconds() const { return m_slotAcquisitionSeconds; }
    const std::vector<double>& runtimeAcquisitionSeconds() const { return m_runtimeAcquisitionSeconds; }
    const std::vector<double>& recentSchedulingOverheadSeconds() const
    {
        return m_recentSchedulingOverheadSeconds;
    }
    std::optional<qint64> exploringBelow() const { return m_workers.exploringBelow; }

private:
    struct Submission {
        double startedAt = 0;
        qint64 concurrency = 1;
        bool cold = false;
    };
    // What the read knows of one configured chunk, by position.
    struct ChunkState {
        std::optional<Submission> submission;
        std::optional<double> readyAudio;
        std::optional<double> completedAt;
        bool observed = false;
    };
    struct PredictionKey {
        qint64 length;
        qint64 concurrency;
        bool cold;
        bool operator==(const PredictionKey&) const = default;
    };
    struct PredictionKeyHash {
        std::size_t operator()(const PredictionKey& k) const noexcept
        {
            return std::size_t(k.length) * 1000003u ^ std::size_t(k.concurrency) * 31u ^ std::size_t(k.cold);
        }
    };

    std::optional<int> positionOf(qint64 index) const;
    int firstPositionAtOrAfter(qint64 index) const;
    void invalidate();
    qint64 effectiveConcurrency(int position, double from, double to) const;
    double concurrencyFactor(qint64 from, qint64 to) const;
    std::optional<double> estimate(const std::vector<Sample>& samples, qint64 concurrency,
                                   double length) const;
    double overheadCharacters(const std::vector<Sample>& warm) const;
    std::vector<double> leaveOneOutResiduals(const std::vector<Sample>& warm, double overhead) const;
    double warmSynthesisAt(int position, qint64 workers);
    double audioAt(int position);

    double throughput(qint64 workers) const;
    bool isFaster(qint64 k, qint64 j) const;
    bool growthRuledOut(qint64 g) const;
    std::optional<int> nextUndeliveredPosition(qint64 from) const;
    std::pair<qint64, int> decideWorkers(const DecisionInput& input, double required, double need,
                                         double available, double uncertainty);
    double throughputRatio(qint64 workers, qint64 from);

    Configuration m_configuration;
    QHash<qint64, int> m_positions;
    bool m_sortedIndices = true;
    AdaptivePlaybackProfile m_profile;
    QList<AdaptivePlaybackProfileEvent> m_pendingEvents;
    std::vector<ChunkState> m_chunks;
    std::vector<Sample> m_provisionalSamples;
    std::vector<double> m_sessionResiduals;
    bool m_freshNonKickoffCompleted = false;
    // The read's playback as its events told it.
    struct Progress {
        struct Pause {
            double start;
            std::optional<double> end;
        };
        std::vector<Pause> pauseIntervals;
        bool isPaused = false;
        bool hasStarted = false;
        bool isStarved = false;
        std::optional<double> playingSince;
        double playedSeconds = 0;
        qint64 readyAfterStart = 0;
        bool starvedSinceStart = false;
        bool sessionFinished = false;
    };
    Progress m_progress;
    // Where the worker count search stands: the last change, the hold before a shrink, the exploration
    // of one worker fewer.
    struct WorkerSearch {
        std::optional<double> lastChangeAt;
        std::optional<qint64> lastObservedWorkers;
        std::optional<double> safeToShrinkSince;
        std::optional<qint64> exploringBelow;
        std::optional<double> comfortableSince;
        bool explorationHoldsGrowth = false;
    };
    WorkerSearch m_workers;
    std::vector<double> m_slotAcquisitionSeconds;
    std::vector<double> m_runtimeAcquisitionSeconds;
    std::vector<double> m_recentSchedulingOverheadSeconds;
    std::optional<bool> m_initialWorkerCountWasMeasured;
    std::optional<Model> m_cachedModel;
    std::unordered_map<PredictionKey, double, PredictionKeyHash> m_synthesisCache;
    std::unordered_map<qint64, double> m_audioCache;
    // Per-position copies of the two caches, so a decision walks the chunks without hashing.
    std::vector<double> m_audioByPosition;
    std::vector<std::array<double, 4>> m_warmSynthesisByPosition;
};

} // namespace vz
