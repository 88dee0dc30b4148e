#pragma once
// The thresholds and priors of the adaptive playback controller, named in one record. The values
// are the controller's own; a caller may hand it another record (a bench, an experiment), and the
// learned profiles stay comparable only while the standard one is used.

#include <QtGlobal>

namespace vz {

struct AdaptivePlaybackTuning {
    // Start gate: the reserve that must be buffered before audio starts.
    double trustedMinimumReserveSeconds = 0.75;
    double untrustedMinimumReserveSeconds = 1.45;
    double starvedMinimumReserveSeconds = 2.0; // after a starvation in this read
    qint64 untrustedContiguousChunks = 2;      // ready chunks needed while the model is untrusted
    double untrustedUncertaintySeconds = 0.35;
    double minimumSchedulingOverheadSeconds = 0.1;
    // The next look while the gate is closed: half the missing reserve, within these bounds.
    double reevaluationWaitShare = 0.5;
    double minimumReevaluationSeconds = 0.05;
    double maximumReevaluationSeconds = 0.25;

    // Trust in the fitted model: enough warm samples, and their spread small enough.
    qint64 trustMinimumWarmSamples = 5;
    double trustMaximumSynthesisSigma = 0.35;

    // Delivery prediction.
    double confidenceZ = 1.65;
    double confidenceZPerRecentStarvation = 0.15;
    qint64 countedRecentStarvations = 4;
    double coldSynthesisSigmaFloor = 0.35;
    // A synthesis running past its prediction is given this much longer.
    double overrunRemainingShare = 0.25;
    double minimumOverrunRemainingSeconds = 0.05;
    double overrunGrowthShare = 0.5;
    double maximumOverrunRemainingSeconds = 120;

    // Synthesis time priors before the read has measured enough.
    double priorSynthesisBaseSeconds = 0.35;
    double priorSynthesisSecondsPerCharacter = 0.024;
    double coldSynthesisFactor = 1.6;
    double concurrencySlowdownPerWorker = 1.3; // without measured rates
    double otherConcurrencySampleWeight = 0.3;
    double minimumSynthesisSeconds = 0.05;
    double priorAudioSecondsPerCharacter = 0.05;
    double minimumAudioSeconds = 0.1;

    // Worker decisions.
    double settleSeconds = 2;       // after a worker change, before the next adaptive one
    double shrinkHoldSeconds = 2;   // safe to shrink for this long before shrinking
    double comfortHoldSeconds = 3;  // comfortable for this long before exploring lower
    double shrinkMarginSeconds = 5; // reserve above the need that makes a worker spare
    double startupExploreDeficitSeconds = 5;
    double comfortMarginMinimumSeconds = 8;
    double comfortMarginShare = 0.5;
    double growthGainSeconds = 0.25; // a further worker must bring the need down by this much
    double defaultSlotLatencySeconds = 0.5;
    double minimumSlotFloorSeconds = 0.5;
    double fasterThroughputRatio = 1.05;
    double initialWorkerThroughputShare = 0.95;

    // Learning.
    double cleanSessionMinimumPlayedSeconds = 8;

    bool operator==(const AdaptivePlaybackTuning&) const = default;
};

} // namespace vz
