/*
 * Decides during speech playback whether enough audio is in reserve to play and how many synthesis
 * workers should run. The record methods take in submissions, finished chunks, waits and playback
 * events, and turn clean timings into profile observations. From these a model is built on demand
 * and cached, predicting synthesis and audio time by text length, and invalidate drops it when the
 * data behind it changes. decide simulates the coming deliveries with that model, derives the
 * reserve needed to avoid a gap, and passes it to the worker choice. The code takes no locks, and
 * even predicting fills caches, so calls must not overlap.
 */
#include "Vevozozu/chunking/AdaptivePlaybackController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace vz {

namespace {

// Marks an empty slot in the per-position caches. Predictions are raised to the tuning's minimums
// before they are stored, so a real entry does not collide with it as long as those minimums are
// not negative.
constexpr double kNotCached = -1;

// The median of the measured slot waits, the tuning's default before any.
double typicalSlotLatency(std::vector<double> measured, double fallback)
{
    if (measured.empty())
        return fallback;
    // The vector is a copy, so sorting it leaves the caller's window in order of arrival. With an
    // even count the upper middle value is taken: 0.1, 0.2, 0.4 and 0.9 give 0.4.
    std::sort(measured.begin(), measured.end());
    return measured[measured.size() / 2];
}

enum WorkerReason {
    hold,
    growForReserve,
    shrinkComfortable,
    undoHarmfulConcurrency,
    exploreLower,
    revertExploration,
    allReadyReason
};

QString workerReasonText(int code)
{
    // The codes travel as plain ints inside a pair, so a value without its own case reads as
    // "hold".
    switch (code) {
    case growForReserve:
        return QStringLiteral("grow_for_reserve");
    case shrinkComfortable:
        return QStringLiteral("shrink_comfortable");
    case undoHarmfulConcurrency:
        return QStringLiteral("undo_harmful_concurrency");
    case exploreLower:
        return QStringLiteral("explore_lower");
    case revertExploration:
        return QStringLiteral("revert_exploration");
    case allReadyReason:
        return QStringLiteral("all_ready");
    default:
        return QStringLiteral("hold");
    }
}

struct Weighted {
    double value;
    double weight;
};

// Returns the value at which the running weight reaches half the total. Values 1, 2 and 10 with
// weights 1, 1 and 0.5 have a half of 1.25, which is reached at 2, so the outlier has little pull.
// The caller's vector is filtered and sorted in place.
std::optional<double> weightedMedian(std::vector<Weighted>& pairs)
{
    // Written as a negated comparison so that a NaN weight is dropped too. Callers rely on this
    // filter: scaling by a zero text length yields an infinite or NaN value, which ends here.
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                               [](const Weighted& p) { return !(p.weight > 0) || !std::isfinite(p.value); }),
                pairs.end());
    if (pairs.empty())
        return std::nullopt;
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const Weighted& a, const Weighted& b) { return a.value < b.value; });
    double total = 0;
    for (const auto& p : pairs)
        total += p.weight;
    if (!(total > 0))
        return std::nullopt;
    double running = 0;
    for (const auto& p : pairs) {
        running += p.weight;
        if (running >= total / 2)
            return p.value;
    }
    return pairs.back().value;
}

// Equals the smaller length divided by the larger: 50 against 100 weighs 0.5 in either order, and
// equal lengths weigh 1. A zero length gives 0 or NaN, which weightedMedian discards.
double lengthWeight(double a, double b)
{
    return std::exp(-std::abs(std::log(a / b)));
}

// Keeps the newest entries up to the given size, with the oldest at the front.
void pushWindow(std::vector<double>& window, double value, std::size_t size)
{
    window.push_back(value);
    if (window.size() > size)
        window.erase(window.begin(), window.begin() + std::ptrdiff_t(window.size() - size));
}

} // namespace

AdaptivePlaybackController::AdaptivePlaybackController(Configuration configuration,
                                                       const AdaptivePlaybackProfile& profile)
    : m_configuration(std::move(configuration)),
      m_profile(profile.version == AdaptivePlaybackProfile::currentVersion ? profile
                                                                           : AdaptivePlaybackProfile::fresh())
{
    // At least one worker is assumed from here on, for instance as the upper bound of a clamp that
    // starts at 1.
    m_configuration.maxWorkers = std::max<qint64>(m_configuration.maxWorkers, 1);
    const auto& chunks = m_configuration.chunks;
    for (int i = 0; i < chunks.size(); ++i) {
        // If an index occurs twice, the later position replaces the earlier one in the map. The
        // list then also counts as unsorted, because the indices must rise strictly for the binary
        // search.
        m_positions.insert(chunks[i].index, i);
        if (i > 0 && chunks[i].index <= chunks[i - 1].index)
            m_sortedIndices = false;
    }
    m_chunks.resize(size_t(chunks.size()));
    m_audioByPosition.assign(size_t(chunks.size()), kNotCached);
    // Four slots per chunk, for predictions with one to four workers.
    m_warmSynthesisByPosition.assign(size_t(chunks.size()), {kNotCached, kNotCached, kNotCached, kNotCached});
}

std::optional<int> AdaptivePlaybackController::positionOf(qint64 index) const
{
    auto it = m_positions.constFind(index);
    if (it == m_positions.constEnd())
        return std::nullopt;
    return *it;
}

// In an unsorted list the binary search would be meaningless, so the scan starts at 0. Callers
// that loop from here must therefore still compare each chunk's index themselves. When no chunk
// qualifies in a sorted list, the result is the chunk count and such loops do nothing.
int AdaptivePlaybackController::firstPositionAtOrAfter(qint64 index) const
{
    const auto& chunks = m_configuration.chunks;
    if (!m_sortedIndices)
        return 0;
    return int(std::lower_bound(chunks.begin(), chunks.end(), index,
                                [](const Chunk& c, qint64 i) { return c.index < i; }) -
               chunks.begin());
}

// Has to follow a change to the observations, the ready audio, the provisional samples or the
// session residuals, since the model and all the cached predictions are derived from them. It also
// ends the life of references that model() returned earlier.
void AdaptivePlaybackController::invalidate()
{
    m_cachedModel.reset();
    m_synthesisCache.clear();
    m_audioCache.clear();
    std::fill(m_audioByPosition.begin(), m_audioByPosition.end(), kNotCached);
    std::fill(m_warmSynthesisByPosition.begin(), m_warmSynthesisByPosition.end(),
              std::array<double, 4>{kNotCached, kNotCached, kNotCached, kNotCached});
}

void AdaptivePlaybackController::recordSubmission(qint64 index, qint64 concurrency, bool cold, double at)
{
    const auto pos = positionOf(index);
    if (!pos || !std::isfinite(at))
        return;
    // A repeated submission of the same chunk replaces the earlier one, so its time is measured
    // from the latest start.
    m_chunks[size_t(*pos)].submission = Submission{at, std::max<qint64>(concurrency, 1), cold};
}

// Averages how many chunks were in work between the two times, counting this one as 1. Over a span
// of 10 s, another chunk that overlaps for 6 s gives 1.6, which rounds to 2. The result is held
// between 1 and 3. A chunk without a completion time counts as running until the end of the span.
qint64 AdaptivePlaybackController::effectiveConcurrency(int position, double from, double to) const
{
    if (!(to - from > 0))
        return 1;
    double overlap = 0;
    for (size_t j = 0; j < m_chunks.size(); ++j) {
        const auto& other = m_chunks[j];
        if (int(j) == position || !other.submission)
            continue;
        const double start = other.submission->startedAt;
        const double end = other.completedAt.value_or(to);
        const double o = std::min(end, to) - std::max(from, start);
        if (o > 0)
            overlap += o;
    }
    return std::clamp<qint64>(qint64(std::round(overlap / (to - from) + 1)), 1, 3);
}

void AdaptivePlaybackController::recordChunkReady(qint64 index, double audioSeconds, double completedAt)
{
    const auto pos = positionOf(index);
    if (!pos || !std::isfinite(audioSeconds) || !(audioSeconds > 0) || !std::isfinite(completedAt))
        return;
    ChunkState& state = m_chunks[size_t(*pos)];
    // The first delivery counts. A repeated one would otherwise add a second observation for the
    // same chunk.
    if (state.readyAudio)
        return;
    state.readyAudio = audioSeconds;
    invalidate();
    if (m_progress.hasStarted)
        ++m_progress.readyAfterStart;
    // Audio without a known submission still informs the audio model through readyAudio, but there
    // is no start time to measure synthesis from.
    if (!state.submission)
        return;
    state.completedAt = completedAt;
    const Submission submission = *state.submission;
    const double synthesis = completedAt - submission.startedAt;
    if (!std::isfinite(synthesis) || !(synthesis > 0))
        return;
    const Chunk& chunk = m_configuration.chunks[*pos];
    const qint64 c = effectiveConcurrency(*pos, submission.startedAt, completedAt);
    // Set before the pause check, so a chunk whose timing is spoiled by a pause still counts as
    // evidence that synthesis got past the kickoff.
    if (chunk.role != Role::kickoff)
        m_freshNonKickoffCompleted = true;

    // A pause without an end is still running and overlaps whatever finishes after it began.
    // Intervals that merely touch do not overlap.
    const bool overlapsPause = std::any_of(
        m_progress.pauseIntervals.begin(), m_progress.pauseIntervals.end(), [&](const Progress::Pause& p) {
            return p.start < completedAt && (!p.end || *p.end > submission.startedAt);
        });
    if (overlapsPause) {
        // A pause stretches the measurement: keep a warm one only as a provisional hint.
        if (!submission.cold) {
            m_provisionalSamples.push_back({double(chunk.textLength), synthesis, audioSeconds, c, 1});
            invalidate();
        }
        return;
    }

    // The prediction must come before the observation is added to the profile. Otherwise the chunk
    // would help to predict its own time and the residual would come out too small.
    const double predicted = predictSynthesisSeconds(chunk.textLength, submission.cold, c);
    // This reference points into the cached model, so its last use has to come before the
    // invalidate at the end.
    const Model& m = model();
    // Without a cold sample for a cold chunk, or at least two warm ones, the prediction rests on
    // tuning defaults or a single sample, and its error would say little about the model.
    const bool basis = (submission.cold && !m.cold.empty()) || m.warm.size() > 1;
    std::optional<double> residual;
    if (basis && predicted > 0) {
        // The log of measured over predicted: 6 s against 3 s gives about 0.69, and a positive
        // value means slower than expected. The log makes twice as slow and twice as fast equally
        // large errors.
        const double r = std::log(synthesis / predicted);
        if (std::isfinite(r))
            residual = r;
    }
    // Cold starts are kept out of the session residuals, from which the model derives the current
    // drift.
    if (residual && !submission.cold)
        m_sessionResiduals.push_back(*residual);

    AdaptivePlaybackObservation observation{chunk.textLength, chunk.role,  synthesis, audioSeconds, c,
                                            submission.cold,  std::nullopt};
    // Trust is judged on the stored residuals: one against a model of a sample or two says how sparse
    // that model was, not how well the model predicts now (until enough are stored, trust is judged
    // on the current model's leave-one-out residuals).
    if (residual && qint64(m.warm.size()) >= tuning().trustMinimumWarmSamples)
        observation.logResidual = std::clamp(*residual, -10.0, 10.0);
    // From now on the chunk's audio reaches the model through the profile observation. Without the
    // flag, model() would add it a second time from readyAudio.
    state.observed = true;
    m_profile.add(observation);
    // The profile copy held here and the pending event carry the same change, so that whoever
    // takes the events can repeat it on another copy.
    m_pendingEvents.push_back(AdaptivePlaybackProfileEvent::observed(observation));
    invalidate();
}

// For audio that is there without a measured synthesis. It feeds the audio model and the reserve,
// but leaves the synthesis timings alone.
void AdaptivePlaybackController::recordRetainedChunk(qint64 index, double audioSeconds)
{
    const auto pos = positionOf(index);
    if (!pos || !std::isfinite(audioSeconds) || !(audioSeconds > 0) || m_chunks[size_t(*pos)].readyAudio)
        return;
    m_chunks[size_t(*pos)].readyAudio = audioSeconds;
    invalidate();
    if (m_progress.hasStarted)
        ++m_progress.readyAfterStart;
}

void AdaptivePlaybackController::recordSlotAcquisition(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return;
    const bool anySubmission = std::any_of(m_chunks.begin(), m_chunks.end(),
                                           [](const ChunkState& s) { return s.submission.has_value(); });
    // Waits before the first submission go to the runtime window, which keeps them out of the
    // median that decideWorkers uses as the cost of getting another slot.
    if (!anySubmission) {
        recordRuntimeAcquisition(seconds);
        return;
    }
    pushWindow(m_slotAcquisitionSeconds, seconds, 4);
}

void AdaptivePlaybackController::recordRuntimeAcquisition(double seconds)
{
    if (std::isfinite(seconds) && seconds >= 0)
        pushWindow(m_runtimeAcquisitionSeconds, seconds, 4);
}

void AdaptivePlaybackController::recordSchedulingOverhead(double seconds)
{
    // The window is longer than for slot waits because decide takes its maximum: one slow pass
    // stays in force until eight newer readings have pushed it out.
    if (std::isfinite(seconds) && seconds >= 0)
        pushWindow(m_recentSchedulingOverheadSeconds, seconds, 8);
}

// Tracks playback as a small state machine. The play clock runs while playingSince is set, and
// playedSeconds collects the finished stretches. The profile hears of a session at most once as
// starved and at most once as clean, and a starved one is not reported as clean.
void AdaptivePlaybackController::record(PlaybackEvent event, double t)
{
    auto stopPlayClock = [&] {
        // A time before the start of the stretch adds nothing rather than taking away from what
        // was played.
        if (m_progress.playingSince)
            m_progress.playedSeconds += std::max(t - *m_progress.playingSince, 0.0);
        m_progress.playingSince.reset();
    };
    switch (event) {
    case PlaybackEvent::playing:
        m_progress.hasStarted = true;
        m_progress.isStarved = false;
        // A repeated event leaves a running clock alone, so the stretch so far is not lost. While
        // paused, the clock is left for the resumed event to start.
        if (!m_progress.isPaused && !m_progress.playingSince)
            m_progress.playingSince = t;
        break;
    case PlaybackEvent::paused:
        // A second pause must not open another interval, as resuming closes just the last one.
        if (m_progress.isPaused)
            return;
        m_progress.isPaused = true;
        stopPlayClock();
        m_progress.pauseIntervals.push_back({t, std::nullopt});
        break;
    case PlaybackEvent::resumed:
        if (!m_progress.isPaused)
            return;
        m_progress.isPaused = false;
        if (!m_progress.pauseIntervals.empty() && !m_progress.pauseIntervals.back().end)
            m_progress.pauseIntervals.back().end = t;
        // After a starvation the clock stays stopped on resume, because nothing is playing yet.
        // The next playing event clears the starved state and starts it.
        if (m_progress.hasStarted && !m_progress.isStarved)
            m_progress.playingSince = t;
        break;
    case PlaybackEvent::starved:
        // Running dry while paused or after the end is not a failure of delivery, so it must not
        // count against the profile.
        if (m_progress.isPaused || m_progress.sessionFinished)
            return;
        stopPlayClock();
        m_progress.isStarved = true;
        if (!m_progress.starvedSinceStart) {
            m_progress.starvedSinceStart = true;
            m_profile.apply(AdaptivePlaybackProfileEvent::starvation());
            m_pendingEvents.push_back(AdaptivePlaybackProfileEvent::starvation());
        }
        break;
    case PlaybackEvent::stopped:
        stopPlayClock();
        // Closes a pause that was still open, so it does not seem to overlap chunks that start
        // after the stop.
        if (!m_progress.pauseIntervals.empty() && !m_progress.pauseIntervals.back().end)
            m_progress.pauseIntervals.back().end = t;
        if (m_progress.sessionFinished)
            return;
        m_progress.sessionFinished = true;
        // Without a chunk that became ready after the start, all the audio was there beforehand
        // and smooth playback proves nothing about delivery. The minimum played time rules out
        // sessions too short to tell.
        if (!m_progress.starvedSinceStart && m_progress.readyAfterStart >= 1 &&
            m_progress.playedSeconds >= tuning().cleanSessionMinimumPlayedSeconds) {
            m_profile.apply(AdaptivePlaybackProfileEvent::cleanSession());
            m_pendingEvents.push_back(AdaptivePlaybackProfileEvent::cleanSession());
        }
        break;
    }
}

// The factor that turns a synthesis time measured with "to" workers into one with "from" workers.
// Measured rates win when both counts have one. Otherwise the tuning's slowdown is applied per
// worker: if that were 1.3, going from 1 to 3 workers would give 1.69.
double AdaptivePlaybackController::concurrencyFactor(qint64 from, qint64 to) const
{
    if (from == to)
        return 1;
    const auto* a = m_profile.measuredRate(from);
    const auto* b = m_profile.measuredRate(to);
    if (a && b)
        return std::exp(a->meanLogRealTimeFactor - b->meanLogRealTimeFactor);
    return std::pow(tuning().concurrencySlowdownPerWorker, double(from - to));
}

// Scales each sample to the wanted length and concurrency, then takes the weighted median. The
// overhead counts as extra characters on both sides: with an overhead of 20, a sample of 80
// characters in 5 s predicts 200 * 5 / 100 = 10 s for 180 characters, where plain scaling would
// give 11.25 s. Recent samples of similar length and the same concurrency weigh most.
std::optional<double> AdaptivePlaybackController::estimate(const std::vector<Sample>& samples,
                                                           qint64 concurrency, double length) const
{
    if (samples.empty())
        return std::nullopt;
    // The overhead comes from the cached model, so callers have to run model() first. Without it
    // the overhead silently counts as 0.
    const double o = m_cachedModel ? m_cachedModel->overheadCharacters : 0;
    std::vector<Weighted> pairs;
    pairs.reserve(samples.size());
    for (const Sample& s : samples) {
        const double value =
            (length + o) * s.synthesis / (o + s.length) * concurrencyFactor(concurrency, s.concurrency);
        double weight = s.recency * lengthWeight(length, s.length);
        if (s.concurrency != concurrency)
            weight *= tuning().otherConcurrencySampleWeight;
        pairs.push_back({value, weight});
    }
    return weightedMedian(pairs);
}

// Fits time = a + b * length by weighted least squares and returns a / b, the fixed cost per chunk
// expressed in characters. A fixed cost of 1 s at 0.05 s per character is 20. It returns 0,
// meaning purely proportional time, when there are fewer than four samples, the lengths are too
// alike, or the fit makes no sense.
double AdaptivePlaybackController::overheadCharacters(const std::vector<Sample>& warm) const
{
    if (warm.size() < 4)
        return 0;
    auto [shortest, longest] = std::minmax_element(
        warm.begin(), warm.end(), [](const Sample& a, const Sample& b) { return a.length < b.length; });
    if (longest->length < 1.5 * shortest->length)
        return 0;
    double S = 0, Sx = 0, Sy = 0, Sxy = 0, Sxx = 0;
    for (const Sample& s : warm) {
        // Times are first brought to one worker, since differences in concurrency would otherwise
        // distort the slope.
        const double x = s.length, y = s.synthesis / concurrencyFactor(s.concurrency, 1), w = s.recency;
        S += w;
        Sx += w * x;
        Sy += w * y;
        Sxy += w * x * y;
        Sxx += w * x * x;
    }
    const double D = S * Sxx - Sx * Sx;
    if (!(D > 0))
        return 0;
    const double b = (S * Sxy - Sx * Sy) / D;
    // A flat or falling line would mean that longer text costs no more, and dividing by such a
    // slope would be useless.
    if (!(b > 0))
        return 0;
    const double a = (Sy - Sx * b) / S;
    if (!std::isfinite(a))
        return 0;
    return std::clamp(a / b, 0.0, 200.0);
}

// Predicts each warm sample from all the others and returns the log errors. It scales like
// estimate but takes the overhead as an argument, because it runs while the model is still being
// built and not yet cached.
std::vector<double> AdaptivePlaybackController::leaveOneOutResiduals(const std::vector<Sample>& warm,
                                                                     double o) const
{
    std::vector<double> out;
    std::vector<Weighted> pairs;
    for (size_t i = 0; i < warm.size(); ++i) {
        pairs.clear();
        const Sample& s = warm[i];
        for (size_t k = 0; k < warm.size(); ++k) {
            if (k == i)
                continue;
            const Sample& other = warm[k];
            const double value = (o + s.length) * other.synthesis / (o + other.length) *
                                 concurrencyFactor(s.concurrency, other.concurrency);
            double weight = other.recency * lengthWeight(s.length, other.length);
            if (other.concurrency != s.concurrency)
                weight *= tuning().otherConcurrencySampleWeight;
            pairs.push_back({value, weight});
        }
        const auto median = weightedMedian(pairs);
        if (median && *median > 0)
            out.push_back(std::log(s.synthesis / *median));
    }
    return out;
}

const AdaptivePlaybackController::Model& AdaptivePlaybackController::model()
{
    if (m_cachedModel)
        return *m_cachedModel;
    Model m;
    const auto& observations = m_profile.observations;
    const qsizetype n = observations.size();
    bool warmNonKickoff = false;
    std::vector<double> residuals;
    for (qsizetype i = 0; i < n; ++i) {
        const auto& o = observations[i];
        // Observations are ordered from oldest to newest, and the weight halves every 16 places:
        // the newest has 1, the one 16 before it 0.5.
        const Sample s{double(o.textLength), o.synthesisSeconds, o.audioSeconds, o.concurrency,
                       std::pow(2.0, -double(n - 1 - i) / 16.0)};
        (o.cold ? m.cold : m.warm).push_back(s);
        m.audio.push_back(s);
        if (o.role != Role::kickoff) {
            m.hasNonKickoffSample = true;
            if (!o.cold)
                warmNonKickoff = true;
        }
        if (!o.cold && o.logResidual)
            residuals.push_back(*o.logResidual);
    }
    // Adds chunks whose audio length is known but which made no observation, such as retained ones
    // or those timed across a pause. Their synthesis time of 0 is a filler, as the audio list is
    // used for lengths and audio alone.
    for (size_t p = 0; p < m_chunks.size(); ++p) {
        const auto& state = m_chunks[p];
        if (state.readyAudio && !state.observed)
            m.audio.push_back(
                {double(m_configuration.chunks[qsizetype(p)].textLength), 0, *state.readyAudio, 1, 1});
    }
    m.provisional = m_provisionalSamples;

    m.overheadCharacters = overheadCharacters(m.warm);
    if (residuals.size() > 32)
        residuals.erase(residuals.begin(), residuals.end() - 32);
    // With four or fewer stored residuals, the current samples are tested against each other
    // instead, provided there are at least five.
    if (residuals.size() <= 4 && m.warm.size() > 4)
        residuals = leaveOneOutResiduals(m.warm, m.overheadCharacters);
    const bool enoughResiduals = residuals.size() > 4;

    double variance = 0.04;
    std::vector<double> sizes;
    if (!residuals.empty()) {
        double sum = 0;
        for (double r : residuals) {
            const double c = std::clamp(r, -1.0, 1.0);
            sum += c * c;
            sizes.push_back(std::abs(c));
        }
        // The default variance of 0.04, a sigma of 0.2, joins in as one extra residual, so a few
        // lucky hits cannot shrink the result to nothing. Seven residuals of 0.1 give (0.07 +
        // 0.04) / 8, a sigma of about 0.12.
        variance = (sum + 0.04) / double(residuals.size() + 1);
    }
    m.synthesisSigma = std::max(std::sqrt(variance), 0.05);
    m.typicalSpread = m.synthesisSigma;
    if (!sizes.empty()) {
        // 1.4826 times the median size is the sigma of normal residuals, and one burst of other
        // work on the machine (a chunk taking several times its prediction) does not move it.
        std::nth_element(sizes.begin(), sizes.begin() + std::ptrdiff_t(sizes.size() / 2), sizes.end());
        m.typicalSpread = std::max(1.4826 * sizes[sizes.size() / 2], 0.05);
    }

    // Drift is how much slower this session runs than the profile predicts, taken from its last
    // two to four warm chunks. The statistical margin is subtracted first and negative results
    // become 0, so drift can slow predictions but not speed them up. Four residuals of 0.5 with a
    // sigma of 0.2 give exp(0.5 - 0.165), about 1.4.
    const size_t k = std::min<size_t>(4, m_sessionResiduals.size());
    if (k >= 2) {
        double mean = 0;
        for (size_t i = m_sessionResiduals.size() - k; i < m_sessionResiduals.size(); ++i)
            mean += std::clamp(m_sessionResiduals[i], -1.5, 1.5);
        mean /= double(k);
        m.drift = std::exp(std::max(mean - 1.65 * m.synthesisSigma / std::sqrt(double(k)), 0.0));
    }

    // Provisional samples count as evidence just while there are fewer than two warm ones,
    // matching their use in predictSynthesisSeconds.
    double nb = m.warm.size() > 1 ? double(m.warm.size()) : double(m.warm.size() + m.provisional.size());
    nb = std::clamp(nb, 1.0, 32.0);
    // Allows for the typical prediction itself being off, which shrinks with the number of
    // samples: a sigma of 0.2 gives 0.33 with one sample and about 0.08 with 16.
    m.synthesisBias = std::max(m.synthesisSigma * 1.65 / std::sqrt(nb), 0.015);
    // Trust is judged on the median-based spread and not on the sigma, so that a single very slow
    // chunk cannot take it away. A warm chunk outside the kickoff is also required.
    m.trusted = qint64(m.warm.size()) >= tuning().trustMinimumWarmSamples && enoughResiduals &&
                warmNonKickoff && m.typicalSpread <= tuning().trustMaximumSynthesisSigma;

    // Collects pointers into m.audio, so that list must not grow until the calculation below is
    // done. The filter also keeps the logarithms finite.
    std::vector<const Sample*> spread;
    for (const Sample& s : m.audio)
        if (s.length >= 20 && s.audio > 0)
            spread.push_back(&s);
    if (spread.size() < 2) {
        m.audioSigma = 0.08;
        m.audioBias = 0.03;
    } else {
        double sw = 0, swx = 0;
        for (const Sample* s : spread) {
            sw += s->recency;
            swx += s->recency * std::log(s->audio / s->length);
        }
        const double mu = swx / sw;
        double sv = 0;
        for (const Sample* s : spread) {
            const double d = std::log(s->audio / s->length) - mu;
            sv += s->recency * d * d;
        }
        const double v = sv / sw;
        const double count = double(spread.size());
        // As for synthesis, a default joins in as one extra sample: 0.0064 is the square of the
        // 0.08 used when there are too few samples.
        m.audioSigma = std::max(std::sqrt((v * count + 0.0064) / (count + 1)), 0.04);
        m.audioBias = std::max(m.audioSigma * 1.65 / std::sqrt(std::min(count, 32.0)), 0.01);
    }
    m_cachedModel = std::move(m);
    return *m_cachedModel;
}

// Picks the best evidence there is. A warm prediction uses warm samples, then cold ones divided by
// the cold factor, then the tuning's prior. A cold prediction uses cold samples, then the warm
// estimate or the prior times that factor.
double AdaptivePlaybackController::predictSynthesisSeconds(qint64 length, bool cold, qint64 concurrency)
{
    const PredictionKey key{length, concurrency, cold};
    if (auto it = m_synthesisCache.find(key); it != m_synthesisCache.end())
        return it->second;
    // Must run before the estimates, which read the overhead from the cached model.
    const Model& m = model();
    const double L = double(length);
    std::optional<double> warm = estimate(m.warm, concurrency, L);
    if (m.warm.size() < 2) {
        // Timings taken across a pause tend to be too long, so they may raise a thin warm estimate
        // but not lower it.
        if (auto provisional = estimate(m.provisional, concurrency, L))
            warm = std::max(*provisional, warm.value_or(0));
    }
    const std::optional<double> coldEstimate = estimate(m.cold, concurrency, L);
    const auto& t = tuning();
    const double prior = (t.priorSynthesisBaseSeconds + t.priorSynthesisSecondsPerCharacter * L) *
                         concurrencyFactor(concurrency, 1);
    double result;
    if (!cold)
        result = warm ? *warm : coldEstimate ? *coldEstimate / t.coldSynthesisFactor : prior;
    else
        result = coldEstimate ? *coldEstimate : t.coldSynthesisFactor * (warm ? *warm : prior);
    result = std::max(result, t.minimumSynthesisSeconds);
    m_synthesisCache.emplace(key, result);
    return result;
}

// Scales the audio of known chunks in proportion to text length and takes the weighted median.
// There is no overhead term here, as there is for synthesis.
double AdaptivePlaybackController::predictAudioSeconds(qint64 length)
{
    if (auto it = m_audioCache.find(length); it != m_audioCache.end())
        return it->second;
    const Model& m = model();
    const double L = double(length);
    std::vector<Weighted> pairs;
    pairs.reserve(m.audio.size());
    for (const Sample& s : m.audio)
        pairs.push_back({s.audio * L / s.length, s.recency * lengthWeight(L, s.length)});
    const double result = std::max(weightedMedian(pairs).value_or(tuning().priorAudioSecondsPerCharacter * L),
                                   tuning().minimumAudioSeconds);
    m_audioCache.emplace(length, result);
    return result;
}

double AdaptivePlaybackController::warmSynthesisAt(int position, qint64 workers)
{
    if (workers >= 1 && workers <= 4) {
        // The reference stays valid across the prediction, which neither resizes this table nor
        // invalidates it.
        double& slot = m_warmSynthesisByPosition[size_t(position)][size_t(workers - 1)];
        if (slot == kNotCached)
            slot = predictSynthesisSeconds(m_configuration.chunks[position].textLength, false, workers);
        return slot;
    }
    return predictSynthesisSeconds(m_configuration.chunks[position].textLength, false, workers);
}

double AdaptivePlaybackController::audioAt(int position)
{
    double& slot = m_audioByPosition[size_t(position)];
    if (slot == kNotCached)
        slot = predictAudioSeconds(m_configuration.chunks[position].textLength);
    return slot;
}

// Seconds of audio produced per second by all workers together: two workers that each need 0.8 s
// per second of audio give 2.5. An unmeasured count gives 0, so callers check for a measured rate
// first.
double AdaptivePlaybackController::throughput(qint64 workers) const
{
    const auto* rate = m_profile.measuredRate(workers);
    return rate ? double(workers) * std::exp(-rate->meanLogRealTimeFactor) : 0;
}

// Demands a clear lead, set by the tuning ratio, before one count is called faster. Without
// measurements for both counts the answer is no.
bool AdaptivePlaybackController::isFaster(qint64 k, qint64 j) const
{
    return m_profile.measuredRate(k) && m_profile.measuredRate(j) &&
           throughput(k) > tuning().fasterThroughputRatio * throughput(j);
}

// Growth is ruled out when both counts are measured and one more worker brings no more throughput.
// An unmeasured count stays open to be tried.
bool AdaptivePlaybackController::growthRuledOut(qint64 g) const
{
    return m_profile.measuredRate(g + 1) && m_profile.measuredRate(g) && throughput(g + 1) <= throughput(g);
}

// Starts with the fewest workers that come close to the best measured throughput. With a share of
// 0.9 and throughputs of 1.5, 1.9 and 2.0 for one to three workers, the limit is 1.8 and the
// answer 2. If the allowed count itself has no measured rate, it is returned as it is.
qint64 AdaptivePlaybackController::initialWorkerCount(qint64 limit)
{
    const qint64 b = std::min(m_configuration.maxWorkers, limit);
    const qint64 result = std::max<qint64>(b, 1);
    if (b > 1 && m_profile.measuredRate(result)) {
        m_initialWorkerCountWasMeasured = true;
        qint64 best = 0;
        for (qint64 k = 1; k <= result; ++k)
            if (m_profile.measuredRate(k) && (best == 0 || throughput(k) > throughput(best)))
                best = k;
        for (qint64 k = 1; k <= result; ++k)
            if (m_profile.measuredRate(k) &&
                throughput(k) >= tuning().initialWorkerThroughputShare * throughput(best))
                return k;
        return result;
    }
    m_initialWorkerCountWasMeasured = false;
    return result;
}

// Simulates when each outstanding chunk will arrive with the given number of workers. The deficit
// is how much audio must be in hand now so that playback, which needs the chunks in order, does
// not run dry. Arrival times count from now, and chunks that already have audio get none.
AdaptivePlaybackController::Deliveries
AdaptivePlaybackController::predictDeliveries(const DecisionInput& input, qint64 workers)
{
    const Model& m = model();
    const auto& tune = tuning();
    const double drift = m.drift, sigma = m.synthesisSigma, synthesisBias = m.synthesisBias;
    const double audioSigma = m.audioSigma, audioBias = m.audioBias;
    const qint64 W = std::clamp<qint64>(workers, 1, m_configuration.maxWorkers);
    const int first = firstPositionAtOrAfter(input.nextIndex);
    const int count = int(m_chunks.size());
    const double now = std::isfinite(input.now) ? input.now : 0;

    Deliveries out;
    out.readyTimes.assign(m_chunks.size(), std::nullopt);
    std::vector<double> variances(m_chunks.size(), 0);
    struct Lane {
        double time;
        double variance;
    };
    std::vector<Lane> lanes;
    for (int p = first; p < count; ++p) {
        const ChunkState& s = m_chunks[size_t(p)];
        if (!s.submission || s.readyAudio || m_configuration.chunks[p].index < input.nextIndex)
            continue;
        const double predicted = predictSynthesisSeconds(m_configuration.chunks[p].textLength,
                                                         s.submission->cold, s.submission->concurrency) *
                                 drift;
        const double sig = s.submission->cold ? std::max(sigma, tune.coldSynthesisSigmaFloor) : sigma;
        const double elapsed = std::max(now - s.submission->startedAt, 0.0);
        // A chunk past its predicted time is not assumed to be about to finish. If the share were
        // 0.1, the minimum 1 s and the growth 0.5, a chunk predicted at 10 s and running for 14 s
        // would be given max(1, 1) + 2 = 3 s more, up to the cap. The longer it overruns, the
        // longer it is expected to take.
        const double remaining = predicted > elapsed
                                     ? predicted - elapsed
                                     : std::min(std::max(tune.overrunRemainingShare * predicted,
                                                         tune.minimumOverrunRemainingSeconds) +
                                                    tune.overrunGrowthShare * (elapsed - predicted),
                                                tune.maximumOverrunRemainingSeconds);
        const double variance = (predicted * sig) * (predicted * sig);
        out.readyTimes[size_t(p)] = remaining;
        variances[size_t(p)] = variance;
        lanes.push_back({remaining, variance});
    }
    std::stable_sort(lanes.begin(), lanes.end(),
                     [](const Lane& a, const Lane& b) { return a.time < b.time; });
    // With more chunks in work than wanted workers, the lanes that finish first are dropped: those
    // slots would not be filled again. With fewer, the missing lanes are free at once.
    if (lanes.size() > size_t(W))
        lanes.erase(lanes.begin(), lanes.end() - W);
    while (lanes.size() < size_t(W))
        lanes.push_back({0, 0});

    // Recent starvations widen the safety margin, up to a limited number of them.
    const double z = tune.confidenceZ +
                     tune.confidenceZPerRecentStarvation *
                         double(std::min<qint64>(m_profile.recentStarvations, tune.countedRecentStarvations));
    // D is the latest arrival so far and V its variance, A the audio gained since the first gap
    // and Va its variance, M the largest deficit. For two chunks arriving at 4 s and 9 s with 6 s
    // of audio each, and margins left out, the deficits are 4 - 0 and 9 - 6, so 4 s must be in
    // reserve.
    double D = 0, V = 0, A = 0, Va = 0, M = 0;
    bool missingSeen = false;
    for (int p = first; p < count; ++p) {
        if (m_configuration.chunks[p].index < input.nextIndex)
            continue;
        const ChunkState& s = m_chunks[size_t(p)];
        if (s.readyAudio) {
            // Ready audio before the first gap is left out, because the caller compares the
            // deficit with the reserve it already has. Ready audio behind a gap becomes playable
            // once the gap is filled, so it counts.
            if (missingSeen)
                A += *s.readyAudio;
            continue;
        }
        double t, v;
        if (s.submission) {
            t = out.readyTimes[size_t(p)].value_or(0);
            v = variances[size_t(p)];
        } else {
            // A waiting chunk goes to the lane that is free first, in playing order, and is taken
            // as a warm synthesis. Uncertainty adds up along a lane, so later chunks have wider
            // margins.
            auto lane = std::min_element(lanes.begin(), lanes.end(),
                                         [](const Lane& a, const Lane& b) { return a.time < b.time; });
            const double q = warmSynthesisAt(p, W) * drift;
            t = lane->time + q;
            lane->time = t;
            lane->variance += (q * sigma) * (q * sigma);
            v = lane->variance;
            out.readyTimes[size_t(p)] = t;
        }
        // A chunk that finishes before an earlier one still has to wait for it, so the usable
        // arrival time does not go backwards.
        const double d = std::max(D, t);
        const double variance = (V <= v && t >= D) ? v : V;
        const double deficit =
            d + z * std::sqrt(Va + variance) + d * synthesisBias + audioBias * std::max(A - d, 0.0) - A;
        // Taken before this chunk's own audio is added: a chunk cannot cover the wait for its own
        // arrival.
        M = std::max(M, deficit);
        const double a = audioAt(p);
        A += a;
        Va += (a * audioSigma) * (a * audioSigma);
        D = d;
        V = variance;
        missingSeen = true;
    }
    out.deficit = std::max(M, 0.0);
    return out;
}

std::optional<int> AdaptivePlaybackController::nextUndeliveredPosition(qint64 from) const
{
    for (int p = firstPositionAtOrAfter(from); p < int(m_chunks.size()); ++p)
        if (m_configuration.chunks[p].index >= from && !m_chunks[size_t(p)].readyAudio)
            return p;
    return std::nullopt;
}

// Compares the audio made with the time it takes, for the chunk of median length among those still
// to play: 2 workers, 6 s of audio and 10 s of synthesis give 1.2. Below 1 the workers cannot keep
// up. With nothing left to play it is infinite.
double AdaptivePlaybackController::throughputRatio(qint64 workers, qint64 from)
{
    std::vector<int> positions;
    for (int p = 0; p < int(m_chunks.size()); ++p)
        if (m_configuration.chunks[p].index >= from)
            positions.push_back(p);
    if (positions.empty())
        return std::numeric_limits<double>::infinity();
    std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
        return m_configuration.chunks[a].textLength < m_configuration.chunks[b].textLength;
    });
    const int p = positions[positions.size() / 2];
    return double(workers) * audioAt(p) / (warmSynthesisAt(p, workers) * model().drift);
}

// Returns the wanted worker count with its reason. Apart from the early returns of 1, it moves at
// most one step from the active count, and the first matching rule wins: undo harm, then grow,
// then try or accept fewer. It keeps timers between calls, so conditions must hold for a while
// before workers are taken away.
std::pair<qint64, int> AdaptivePlaybackController::decideWorkers(const DecisionInput& input, double required,
                                                                 double need, double available,
                                                                 double uncertainty)
{
    const qint64 g = input.activeWorkers;
    const qint64 max = m_configuration.maxWorkers;
    const double now = input.now;
    if (input.allReady)
        return {1, allReadyReason};
    if (max < 2)
        return {1, hold};

    // Settling is timed from when the active count is seen to change, not from when the change was
    // asked for, as the workers may follow later.
    if (m_workers.lastObservedWorkers && *m_workers.lastObservedWorkers != g) {
        m_workers.lastChangeAt = now;
        m_workers.safeToShrinkSince.reset();
        m_workers.comfortableSince.reset();
    }
    m_workers.lastObservedWorkers = g;
    // A trial of one worker fewer ends as soon as the active count is no longer exactly one below
    // where it began.
    if (m_workers.exploringBelow && *m_workers.exploringBelow != g + 1)
        m_workers.exploringBelow.reset();

    const auto& t = tuning();
    const bool settled = !m_workers.lastChangeAt || now - *m_workers.lastChangeAt >= t.settleSeconds;
    const double slotLatency = typicalSlotLatency(m_slotAcquisitionSeconds, t.defaultSlotLatencySeconds);
    const double slotFloor = std::max(slotLatency, t.minimumSlotFloorSeconds);
    const bool exploring = m_workers.exploringBelow == g + 1;
    // A trial begun because startup was too slow blocks growth until the lower count has a
    // measured rate. Otherwise the low reserve would undo it at once.
    const bool holdGrowth = exploring && m_workers.explorationHoldsGrowth && !m_profile.measuredRate(g);
    auto deficitWith = [&](qint64 k) { return predictDeliveries(input, k).deficit; };
    // Holding this way also restarts the shrink timer, unlike the plain hold inside shrinkCheck
    // that lets the timer run on.
    auto holdDecision = [&]() -> std::pair<qint64, int> {
        m_workers.safeToShrinkSince.reset();
        return {g, hold};
    };
    auto shrinkCheck = [&]() -> std::pair<qint64, int> {
        if (isFaster(g, g - 1))
            return holdDecision();
        // Asks whether the reserve would still suffice with one worker fewer, simulated anew, with
        // a margin to spare. This has to stay true over successive calls for the whole hold time.
        if (std::max(required, uncertainty + deficitWith(g - 1)) + t.shrinkMarginSeconds >= available)
            return holdDecision();
        if (!m_workers.safeToShrinkSince)
            m_workers.safeToShrinkSince = now;
        if (now - *m_workers.safeToShrinkSince < t.shrinkHoldSeconds)
            return {g, hold};
        if (!m_profile.measuredRate(g - 1)) {
            m_workers.exploringBelow = g;
            m_workers.explorationHoldsGrowth = false;
        }
        return {g - 1, shrinkComfortable};
    };

    // Comes before the growth rules, so a low reserve cannot add workers while one fewer is
    // measured to be faster.
    if (settled && g >= 2 && isFaster(g - 1, g))
        return {g - 1, undoHarmfulConcurrency};

    if (g < max) {
        if (exploring && isFaster(g + 1, g))
            return {g + 1, revertExploration};
        // A reserve that is already short does not wait for the settling time.
        if (available < required && !holdGrowth && !growthRuledOut(g))
            return {g + 1, growForReserve};
        // The reserve still suffices but is within one slot wait of the limit. A worker is added
        // early if it is measured to be faster, or if the predicted need, including the wait for
        // its slot, falls by more than the set gain.
        if (settled && !holdGrowth && available < required + slotFloor && !growthRuledOut(g) &&
            (isFaster(g + 1, g) ||
             slotLatency + uncertainty + deficitWith(g + 1) < need - t.growthGainSeconds))
            return {g + 1, growForReserve};
        // Past this point g is at least 2, as max is at least 2 as well. The rules below rely on
        // that when they use g - 1.
        if (g <= 1) {
            m_workers.comfortableSince.reset();
            m_workers.safeToShrinkSince.reset();
            return {g, hold};
        }
    }

    // The lower count has no measured rate yet, so trying it out can be worthwhile. That happens
    // after a long enough comfortable stretch, or before playback starts when the deficit is large
    // and the current workers cannot keep up.
    if (m_profile.measuredRate(g) && !m_profile.measuredRate(g - 1)) {
        const double need1 = std::max(required, uncertainty + deficitWith(g - 1));
        const bool comfortable =
            input.playing && input.clockAuthoritative && available >= required + slotFloor &&
            available > need1 + std::max(need1 * t.comfortMarginShare, t.comfortMarginMinimumSeconds);
        if (comfortable) {
            if (!m_workers.comfortableSince)
                m_workers.comfortableSince = now;
        } else {
            m_workers.comfortableSince.reset();
        }
        if (!settled)
            return holdDecision();
        const bool startupExplore = !m_progress.hasStarted && !input.paused &&
                                    required - available > t.startupExploreDeficitSeconds &&
                                    throughputRatio(g, input.nextIndex) < 1;
        if (startupExplore ||
            (m_workers.comfortableSince && now - *m_workers.comfortableSince >= t.comfortHoldSeconds)) {
            m_workers.exploringBelow = g;
            // Remembers which kind of trial this is: one from a comfortable reserve lets growth
            // resume at once if the reserve runs short.
            m_workers.explorationHoldsGrowth = startupExplore;
            m_workers.comfortableSince.reset();
            return {g - 1, exploreLower};
        }
        if (available > required + t.shrinkMarginSeconds)
            return shrinkCheck();
        return holdDecision();
    }
    m_workers.comfortableSince.reset();
    if (available > required + t.shrinkMarginSeconds && settled)
        return shrinkCheck();
    return holdDecision();
}

// Works in a fixed order: clean the input, simulate, derive the required reserve, choose the
// workers, then settle playback. The worker choice is made while paused too, which keeps its
// timers going.
AdaptivePlaybackController::Decision AdaptivePlaybackController::decide(const DecisionInput& given)
{
    // Non-finite readings never reach the arithmetic below (or the caller's timers).
    DecisionInput input = given;
    auto finiteOrZero = [](double v) { return std::isfinite(v) ? std::max(v, 0.0) : 0.0; };
    input.bufferedSeconds = finiteOrZero(input.bufferedSeconds);
    input.scheduledSeconds = finiteOrZero(input.scheduledSeconds);
    if (!std::isfinite(input.now))
        input.now = 0;
    input.activeWorkers = std::max<qint64>(input.activeWorkers, 1);
    // While playing without a reliable clock, the amount of audio left is unknown and counts as
    // none.
    const double available =
        (input.playing && !input.clockAuthoritative) ? 0 : input.scheduledSeconds + input.bufferedSeconds;
    const bool allReady = input.allReady || !nextUndeliveredPosition(input.nextIndex);
    const Model& m = model();
    const bool trusted = m.trusted;
    const bool postKickoffEvidence = m.hasNonKickoffSample || m_freshNonKickoffCompleted;
    const auto& t = tuning();
    // Uses the worst recent overhead, and at least the tuning's minimum, so one slow pass is
    // planned for again.
    double overhead = t.minimumSchedulingOverheadSeconds;
    for (double o : m_recentSchedulingOverheadSeconds)
        overhead = std::max(overhead, o);
    const double uncertainty =
        overhead + (trusted ? 0 : t.untrustedUncertaintySeconds) + m_profile.cautionSeconds;

    const Deliveries deliveries = predictDeliveries(input, input.activeWorkers);
    const double need = uncertainty + deliveries.deficit;
    const double base = allReady ? 0 : need;

    Decision d;
    if (const auto next = nextUndeliveredPosition(input.nextIndex))
        d.nextDeliverySeconds = deliveries.readyTimes[size_t(*next)];

    const double minimumReserve =
        allReady ? 0 : (trusted ? t.trustedMinimumReserveSeconds : t.untrustedMinimumReserveSeconds);
    // Until the predictions are trusted, several chunks in a row must be ready, which guards
    // against a reserve that merely looks sufficient.
    const qint64 requiredCount = (allReady || trusted) ? 1 : t.untrustedContiguousChunks;
    double required;
    // After a starvation in this session a separate floor replaces the usual minimum reserve. The
    // predicted need still applies when it is larger.
    if (m_progress.starvedSinceStart && !allReady)
        required = base > t.starvedMinimumReserveSeconds ? base : t.starvedMinimumReserveSeconds;
    else
        required = std::max(base, minimumReserve);

    const auto [workers, workerCode] = decideWorkers(input, required, need, available, uncertainty);

    // The first matching reason wins. All audio being ready comes before the checks on evidence,
    // chunk count and reserve, so short texts start without them.
    if (input.paused) {
        d.reason = QStringLiteral("paused");
    } else if (allReady && input.readyCount >= 1) {
        d.reason = QStringLiteral("all_audio_ready");
        d.allowPlayback = true;
    } else if (!postKickoffEvidence) {
        d.reason = QStringLiteral("awaiting_post_kickoff_evidence");
    } else if (input.readyCount < requiredCount) {
        d.reason = QStringLiteral("awaiting_contiguous_audio");
    } else if (input.playing && !input.clockAuthoritative) {
        d.reason = QStringLiteral("audio_clock_unavailable");
    } else if (required > available) {
        d.reason = QStringLiteral("awaiting_delivery_reserve");
    } else {
        d.reason = QStringLiteral("delivery_reserve_satisfied");
        d.allowPlayback = true;
    }
    if (!d.allowPlayback && d.nextDeliverySeconds) {
        // Looks again after a share of the missing time rather than all of it, since deliveries
        // may come sooner than predicted: 4 s short with a share of 0.5 gives 2 s. The clamp also
        // covers refusals for other reasons, where the reserve is sufficient and the difference
        // negative.
        const double wait = (required - available) * t.reevaluationWaitShare;
        d.reevaluateAfterSeconds =
            std::isfinite(wait) ? std::clamp(wait, t.minimumReevaluationSeconds, t.maximumReevaluationSeconds)
                                : t.maximumReevaluationSeconds;
    }

    d.desiredWorkers = workers;
    d.workerReason = workerReasonText(workerCode);
    d.requiredReserve = required;
    d.availableReserve = available;
    d.uncertainty = uncertainty;
    d.predictionsTrusted = trusted;
    return d;
}

} // namespace vz
