/*
 * Builds the text table that explains how a read was buffered and started, with the read before it
 * in a second column. The inputs are first gathered from the application state into plain values;
 * compareReads then decides which read is the current one and which the previous, and one function
 * per group of rows turns the two into text. The small helpers return an absent value when they
 * have no data, and the row functions replace that with a sentence for the first column but leave
 * the second column empty. Nothing is stored between calls, so each call describes the moment the
 * inputs were taken.
 */
#include "Vevozozu/diagnostics/PredictiveBufferingDiagnosticRows.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/ReadTiming.h"
#include "Vevozozu/app-state/groups/Voices.h"

#include <QStringList>

namespace vz {

namespace {

using Snapshot = ReadNowAdaptivePlaybackSnapshot;
using Row = PredictiveBufferingDiagnosticsRow;
// Joins the parts of a cell, and also the engine and voice names in engineLabel.
const QString separator = QStringLiteral(" \u2022 ");

QString d(double seconds)
{
    return QString::asprintf("%.2fs", seconds);
}
QString mb(double megabytes)
{
    return QString::asprintf("%.0f MB", megabytes);
}
// Only the plus sign has to be added, as a negative number prints its own minus: 12.3 gives "+12
// MB" and -3.6 gives "-4 MB".
QString signedMB(double difference)
{
    return (difference >= 0 ? QStringLiteral("+") : QString()) + mb(difference);
}
QString joined(const QStringList& items)
{
    return items.join(separator);
}
// Zero takes the plural form, as in "0 chunks ready".
QString plural(qint64 n, const QString& one, const QString& many)
{
    return n == 1 ? QStringLiteral("1 ") + one : QString::number(n) + QLatin1Char(' ') + many;
}

QString reasonText(const QString& code)
{
    static const QHash<QString, QString> texts{
        {"paused", "paused"},
        {"all_audio_ready", "all audio is ready"},
        {"awaiting_post_kickoff_evidence", "needs evidence beyond the first chunk (new profile)"},
        {"awaiting_contiguous_audio", "needs more chunks ready in reading order"},
        {"audio_clock_unavailable", "audio clock unavailable, so scheduled audio is not counted"},
        {"delivery_reserve_satisfied", "reserve is safe"},
        {"awaiting_delivery_reserve", "building enough reserve to cover the forecast"},
    };
    // A code that is not in the table is still shown, with its underscores turned into spaces:
    // "some_new_code" becomes "some new code". The copy is needed because replace changes the
    // string in place and code is const.
    return texts.value(code, QString(code).replace(QLatin1Char('_'), QLatin1Char(' ')));
}

// The worker codes have a table of their own. Note the near twins: "all_ready" belongs here,
// "all_audio_ready" to the start reasons above, and bufferRow and forecastRow test for both.
QString workerReasonText(const QString& code)
{
    static const QHash<QString, QString> texts{
        {"hold", "holding steady"},
        {"grow_for_reserve", "added a worker to build reserve"},
        {"shrink_comfortable", "released a worker, reserve is comfortable"},
        {"undo_harmful_concurrency", "removed a worker, fewer measured faster"},
        {"explore_lower", "trying fewer workers to measure them"},
        {"revert_exploration", "restored a worker, fewer measured slower"},
        {"all_ready", "all audio ready"},
    };
    return texts.value(code, QString(code).replace(QLatin1Char('_'), QLatin1Char(' ')));
}

// One of the three is enough. finishedView uses this to tell a snapshot that can explain the start
// from one that only marks the end of a read.
bool carriesDecision(const Snapshot& s)
{
    return s.predictiveReason || s.startupRecord || s.profileSummary;
}

// One read as the rows see it.
struct ReadView {
    // Feeds the stage, start decision, workers, underruns and learned profile.
    std::optional<Snapshot> decision;
    // Feeds the first chunk, the engine breakdown and the first sound breakdown.
    std::optional<Snapshot> timing;
};

// The terminal snapshot is the later word on decisions, but only if it carries one. If it holds no
// reason, start record or profile, the timing snapshot is used, and the bare terminal snapshot
// serves only when there is no timing snapshot.
ReadView finishedView(const PreviousPlaybackDiagnostics& entry)
{
    ReadView v;
    if (entry.terminalSnapshot && carriesDecision(*entry.terminalSnapshot))
        v.decision = entry.terminalSnapshot;
    else if (entry.timingSnapshot)
        v.decision = entry.timingSnapshot;
    else
        v.decision = entry.terminalSnapshot;
    // The preference is reversed here: the timing snapshot comes first, whatever the terminal one
    // contains. With neither present, both members stay absent and the rows fall back to their
    // default texts.
    v.timing = entry.timingSnapshot ? entry.timingSnapshot : entry.terminalSnapshot;
    return v;
}

std::optional<QString> startDecisionText(const std::optional<Snapshot>& s, bool inFlight)
{
    if (!s)
        return std::nullopt;
    // A start record means that playback began, so it wins over the current reason, which may
    // describe a later state. Required 2.5, available 3.1, two chunks and a wait of 1.25 give
    // "Started once reserve was safe", "needed 2.50s, had 3.10s", "2 chunks ready" and "waited
    // 1.25s", followed by the state of the predictions.
    if (const auto& r = s->startupRecord) {
        QStringList items;
        if (r->reason == QLatin1String("delivery_reserve_satisfied"))
            items << QStringLiteral("Started once reserve was safe");
        else if (r->reason == QLatin1String("all_audio_ready"))
            items << QStringLiteral("All audio was ready");
        else
            items << QStringLiteral("Started (") + reasonText(r->reason) + QLatin1Char(')');
        // With all audio at hand no later delivery has to be covered, so the reserve figures are
        // left out.
        if (r->reason != QLatin1String("all_audio_ready"))
            items << QStringLiteral("needed ") + d(r->requiredReserveSeconds) + QStringLiteral(", had ") +
                         d(r->availableReserveSeconds);
        items << plural(r->readyCount, QStringLiteral("chunk ready"), QStringLiteral("chunks ready"));
        items << QStringLiteral("waited ") + d(r->waitSeconds);
        items << (r->predictionsTrusted ? QStringLiteral("predictions trusted")
                                        : QStringLiteral("predictions learning"));
        return joined(items);
    }
    // Without a start record the read has not started. The same reason is worded as a present wait
    // for a live read and as a past one for a read that is over; the second column passes false
    // for this.
    if (const auto& reason = s->predictiveReason) {
        QStringList items;
        items << (inFlight ? QStringLiteral("Waiting: ") : QStringLiteral("Did not start, was waiting: ")) +
                     reasonText(*reason);
        // The reserve is shown only where it bears on the wait, which excludes a paused read and
        // one with all audio ready, and only if both figures are known.
        if (*reason != QLatin1String("paused") && *reason != QLatin1String("all_audio_ready") &&
            s->requiredReserveSeconds && s->availableReserveSeconds)
            items << QStringLiteral("needs ") + d(*s->requiredReserveSeconds) + QStringLiteral(", has ") +
                         d(*s->availableReserveSeconds);
        return joined(items);
    }
    // Neither a record nor a reason: appendReadRows chooses the sentence, since it knows whether a
    // read exists at all.
    return std::nullopt;
}

QString workerText(const Snapshot& s)
{
    QStringList items;
    items << QString::number(s.activeWorkerCount) + QStringLiteral(" of ") +
                 QString::number(s.preferredWorkerCount) + QStringLiteral(" active");
    if (s.workerReason)
        items << QStringLiteral("reason: ") + workerReasonText(*s.workerReason);
    // This tests whether the flag is present, not whether it is true. An absent flag adds nothing,
    // a false one adds "start: default".
    if (s.profileSummary && s.profileSummary->initialWorkerCountWasMeasured)
        items << (*s.profileSummary->initialWorkerCountWasMeasured ? QStringLiteral("start: measured best")
                                                                   : QStringLiteral("start: default"));
    return joined(items);
}

QString underrunText(const Snapshot& s, bool inFlight)
{
    if (s.starvationCount < 1)
        return QStringLiteral("None");
    QStringList items;
    items << plural(s.starvationCount, QStringLiteral("underrun"), QStringLiteral("underruns"));
    items << d(s.starvationDurationSeconds) + QStringLiteral(" silent");
    // Fewer recoveries than underruns means that the last gap is still open. With 3 underruns, 2
    // recoveries and 4.2 seconds of silence, a live read shows "3 underruns", "4.20s silent", "2
    // recovered" and "rebuffering now"; once it is over, the last part becomes "ended while
    // rebuffering". A count of 0 recovered is not printed.
    if (s.recoveryCount < s.starvationCount) {
        if (s.recoveryCount >= 1)
            items << QString::number(s.recoveryCount) + QStringLiteral(" recovered");
        items << (inFlight ? QStringLiteral("rebuffering now") : QStringLiteral("ended while rebuffering"));
    } else {
        items << QStringLiteral("recovered after safe reserve");
    }
    return joined(items);
}

std::optional<QString> firstChunkText(const std::optional<Snapshot>& s)
{
    // The guard names the same three figures as the parts below, so the joined text is never
    // empty.
    if (!s || (!s->firstChunkBuildSeconds && !s->firstChunkDurationSeconds && !s->firstChunkSynthesisSeconds))
        return std::nullopt;
    QStringList items;
    if (s->firstChunkBuildSeconds)
        items << QStringLiteral("ready ") + d(*s->firstChunkBuildSeconds);
    if (s->firstChunkDurationSeconds)
        items << QStringLiteral("audio ") + d(*s->firstChunkDurationSeconds);
    if (s->firstChunkSynthesisSeconds)
        items << QStringLiteral("synth ") + d(*s->firstChunkSynthesisSeconds);
    // Synthesis time divided by the length of the audio it made: 0.5 seconds for 2 seconds of
    // audio gives "RTF 0.25", and a value below 1 means that the chunk was made faster than it
    // plays. The test against 0 avoids a division by zero.
    if (s->firstChunkSynthesisSeconds && s->firstChunkDurationSeconds && *s->firstChunkDurationSeconds > 0)
        items << QStringLiteral("RTF ") + QString::asprintf("%.2f", *s->firstChunkSynthesisSeconds /
                                                                        *s->firstChunkDurationSeconds);
    return joined(items);
}

// Presence decides, not the value: a first figure of 0 still wins over the second.
template <class T, class U>
std::optional<double> either(const std::optional<T>& first, const std::optional<U>& second)
{
    if (first)
        return double(*first);
    if (second)
        return double(*second);
    return std::nullopt;
}
// The whole-number counterpart of either, for chunk numbers and hit counts, which would otherwise
// pass through a double.
template <class T, class U>
std::optional<qint64> eitherIndex(const std::optional<T>& first, const std::optional<U>& second)
{
    if (first)
        return qint64(*first);
    if (second)
        return qint64(*second);
    return std::nullopt;
}

// The session's largest memory peaks, overall and by cache miss and hit, with the chunk of each.
void appendMemoryPeaks(QStringList& items, const BackendChunkDiagnostics& b, const StartupAudioMetrics& m)
{
    // Each figure is looked up on its own, in the chunk's diagnostics first and in the start-up
    // metrics where those lack it. For finished reads the metrics are empty, so only the
    // diagnostics count.
    const auto sessionPeak = either(b.sessionMaxMLXPeakMB, m.sessionMaxBackendMLXPeakMB);
    const auto sessionPeakIndex =
        eitherIndex(b.sessionMaxMLXPeakChunkIndex, m.sessionMaxBackendMLXPeakChunkIndex);
    const auto sessionPeakStage = b.sessionPeakStage ? b.sessionPeakStage : m.sessionMaxBackendMLXPeakStage;
    if (sessionPeak) {
        QString item = QStringLiteral("MLX peak ") + mb(*sessionPeak);
        if (sessionPeakIndex)
            item += QStringLiteral(" on chunk ") + QString::number(*sessionPeakIndex);
        // The stage is mentioned only together with a chunk number and only for this one stage
        // name. An absent stage compares unequal and adds nothing.
        if (sessionPeakIndex && sessionPeakStage == QStringLiteral("backend_generate_mlx"))
            item += QStringLiteral(" during generate");
        items << item;
    } else if (b.mlxPeakMBAfterGenerate) {
        // With no session-wide peak, the figure taken after this chunk's generate step stands in,
        // without a chunk number.
        items << QStringLiteral("MLX peak ") + mb(*b.mlxPeakMBAfterGenerate);
    }
    // Adds one labelled peak, or nothing if the value is absent; an index without a value is
    // ignored.
    auto peak = [&](const char* label, std::optional<double> value, std::optional<qint64> index) {
        if (!value)
            return;
        QString item = QLatin1String(label) + mb(*value);
        if (index)
            item += QStringLiteral(" on chunk ") + QString::number(*index);
        items << item;
    };
    peak("cache miss peak ", either(b.sessionMaxCacheMissMLXPeakMB, m.sessionMaxCacheMissBackendMLXPeakMB),
         eitherIndex(b.sessionMaxCacheMissMLXPeakChunkIndex, m.sessionMaxCacheMissBackendMLXPeakChunkIndex));
    peak("cache hit peak ", either(b.sessionMaxCacheHitMLXPeakMB, m.sessionMaxCacheHitBackendMLXPeakMB),
         eitherIndex(b.sessionMaxCacheHitMLXPeakChunkIndex, m.sessionMaxCacheHitBackendMLXPeakChunkIndex));
}

std::optional<QString> engineBreakdown(const std::optional<Snapshot>& s,
                                       const std::optional<StartupAudioMetrics>& metrics)
{
    // Without engine diagnostics for the first chunk there is no breakdown, even if start-up
    // metrics are at hand.
    if (!s || !s->firstChunkBackendDiagnostics)
        return std::nullopt;
    const BackendChunkDiagnostics& b = *s->firstChunkBackendDiagnostics;
    // Replacing absent metrics by empty ones lets the lookups below read m without testing it each
    // time.
    const StartupAudioMetrics m = metrics.value_or(StartupAudioMetrics{});
    QStringList items;
    // Skips absent figures but prints a measured zero as "0.00s", so the reader can tell the two
    // apart.
    auto seconds = [&](const char* label, const std::optional<double>& v) {
        if (v)
            items << QLatin1String(label) + d(*v);
    };
    seconds("CoreML base ", b.coreMLBaseSeconds);
    seconds("Kanade ", b.kanadeConversionSeconds);
    seconds("source load ", b.sourceLoadSeconds);
    seconds("ref load ", b.referenceLoadSeconds);
    seconds("write ", b.outputWriteSeconds);
    seconds("engine total ", b.totalBackendSeconds);
    seconds("audio ", b.generatedDurationSeconds);
    if (b.textCharacterCount)
        items << QStringLiteral("text ") + QString::number(*b.textCharacterCount) + QStringLiteral(" chars");
    if (b.outputSampleRate)
        items << QStringLiteral("output ") + QString::asprintf("%.0f", *b.outputSampleRate) +
                     QStringLiteral(" Hz");

    appendMemoryPeaks(items, b, m);
    const auto reuseIndex = eitherIndex(b.sessionFirstPreparedReferenceReuseChunkIndex,
                                        m.sessionFirstPreparedReferenceReuseChunkIndex);
    const auto reuseHits =
        eitherIndex(b.sessionPreparedReferenceReuseHitCount, m.sessionPreparedReferenceReuseHitCount);
    // The hit count is an addition to the chunk number and is dropped without it. Chunk 2 with 5
    // hits reads "prepared ref reused starting chunk 2 (5 hits)".
    if (reuseIndex) {
        QString item = QStringLiteral("prepared ref reused starting chunk ") + QString::number(*reuseIndex);
        if (reuseHits)
            item += QStringLiteral(" (") + QString::number(*reuseHits) + QStringLiteral(" hits)");
        items << item;
    }
    // The three readings are shown as one progression, such as "worker RSS 900 MB->1400 MB->1350
    // MB", so all of them must be present.
    if (b.workerResidentMBBefore && b.workerResidentMBAfterGenerate && b.workerResidentMBAfterWrite)
        items << QStringLiteral("worker RSS ") + mb(*b.workerResidentMBBefore) + QStringLiteral("->") +
                     mb(*b.workerResidentMBAfterGenerate) + QStringLiteral("->") +
                     mb(*b.workerResidentMBAfterWrite);
    seconds("ref prep ", b.referencePreparationSeconds);
    seconds("ref audio ", b.referenceAudioDurationSeconds);
    if (b.referenceCodeFrameCount)
        items << QStringLiteral("ref codes ") + QString::number(*b.referenceCodeFrameCount) +
                     QStringLiteral(" frames");
    if (b.preparedInputPrefillTokenCount)
        items << QStringLiteral("prefill ") + QString::number(*b.preparedInputPrefillTokenCount) +
                     QStringLiteral(" tokens");
    if (b.targetTextTokenCount)
        items << QStringLiteral("target ") + QString::number(*b.targetTextTokenCount) +
                     QStringLiteral(" tokens");
    // An optional flag has three states here: recomputed, reused, or not reported, which adds
    // nothing. The flags for reference codes, cache and daemon below work the same way.
    if (b.speakerEmbeddingRecomputed)
        items << (*b.speakerEmbeddingRecomputed ? QStringLiteral("speaker embed recomputed")
                                                : QStringLiteral("speaker embed reused"));
    if (b.referenceSpeechCodesRecomputed)
        items << (*b.referenceSpeechCodesRecomputed ? QStringLiteral("ref codes recomputed")
                                                    : QStringLiteral("ref codes reused"));
    // Left out when the reuse across the session was reported above. Otherwise a miss on the first
    // chunk could stand next to "prepared ref reused starting chunk 2" and seem to contradict it.
    if (b.referenceCacheHit && !reuseIndex)
        items << (*b.referenceCacheHit ? QStringLiteral("prepared ref reuse hit")
                                       : QStringLiteral("prepared ref reuse miss"));
    // Growth of the app's memory over the decode step: 300 before and 312 after give "+12 MB".
    if (metrics && m.firstChunkAppResidentMBAfterDecode && m.firstChunkAppResidentMBBeforeDecode)
        items << QStringLiteral("app decode ") +
                     signedMB(*m.firstChunkAppResidentMBAfterDecode - *m.firstChunkAppResidentMBBeforeDecode);
    // Starts from the reading after decode, so the decode growth is not counted a second time.
    if (metrics && m.firstChunkAppResidentMBAfterSchedule && m.firstChunkAppResidentMBAfterDecode)
        items << QStringLiteral("app schedule ") + signedMB(*m.firstChunkAppResidentMBAfterSchedule -
                                                            *m.firstChunkAppResidentMBAfterDecode);
    // Unlike the flags around it, an absent value and a false one are both silent here.
    if (b.longGeneration.value_or(false))
        items << QStringLiteral("long generation");
    if (b.kokoroUsedDaemon)
        items << (*b.kokoroUsedDaemon ? QStringLiteral("daemon used") : QStringLiteral("daemon not used"));
    if (b.kokoroVoice)
        items << *b.kokoroVoice;
    if (b.kokoroSpeed)
        items << QStringLiteral("speed ") + QString::asprintf("%.0f", *b.kokoroSpeed);
    // Diagnostics may be present with no field filled in. Returning nothing then lets the row show
    // its fallback sentence instead of an empty cell.
    if (items.isEmpty())
        return std::nullopt;
    return joined(items);
}

// appendFirstSoundRows fills this by position for the previous read, so the order of the members
// is part of its use.
struct FirstSoundInputs {
    std::optional<Snapshot> timing;
    std::optional<double> schedulingLatency;
    std::optional<double> handoff;
    std::optional<StartupAudioMetrics> metrics;
    bool preparedBeforePlay = false;
    // The first sound row's measurement, which the breakdown must not contradict.
    std::optional<double> detectedLatency;
};

std::optional<QString> firstSoundBreakdown(const FirstSoundInputs& in)
{
    const auto& s = in.timing;
    // The guard looks at the snapshot alone: metrics, a handoff or a latency without any of these
    // eight figures give no breakdown.
    if (!s || (!s->workerPreparationSeconds && !s->firstChunkBuildSeconds && !s->startupGateWaitSeconds &&
               !s->audioEngineStartSeconds && !s->firstChunkDecodeSeconds && !s->firstChunkScheduleSeconds &&
               !s->firstChunkScheduledSeconds && !s->firstAudibleOutputSeconds))
        return std::nullopt;
    const StartupAudioMetrics m = in.metrics.value_or(StartupAudioMetrics{});
    QStringList items;
    if (in.handoff)
        items << QStringLiteral("app ") + d(*in.handoff);
    if (s->workerPreparationSeconds)
        items << QStringLiteral("workers ") + d(*s->workerPreparationSeconds);
    if (s->firstChunkBuildSeconds)
        items << QStringLiteral("first chunk ") + d(*s->firstChunkBuildSeconds);
    if (s->startupGateWaitSeconds)
        items << QStringLiteral("start wait ") + d(*s->startupGateWaitSeconds);
    // The live metrics take precedence over the snapshot here and in the scheduled and audible
    // parts below. A finished read has no metrics, so its snapshot supplies them.
    if (const auto engine = either(m.audioEngineStartSeconds, s->audioEngineStartSeconds))
        items << QStringLiteral("engine +") + d(*engine);
    // A read prepared before Play ends its breakdown here. The scheduled, audible and scheduled
    // event parts are left out, whatever figures exist for them.
    if (in.preparedBeforePlay) {
        items << QStringLiteral("prepared before Play");
        return joined(items);
    }
    if (const auto scheduled = either(m.firstChunkScheduledSeconds, s->firstChunkScheduledSeconds))
        items << QStringLiteral("scheduled +") + d(*scheduled);
    // The wording keeps two measurements apart: "audible +" is the figure of the metrics or
    // snapshot, "audible after" the latency that the First sound row shows. "Not detected" is
    // claimed only when both are absent, so the two rows agree.
    if (const auto audible = either(m.firstAudibleOutputSeconds, s->firstAudibleOutputSeconds))
        items << QStringLiteral("audible +") + d(*audible);
    else if (in.detectedLatency)
        items << QStringLiteral("audible after ") + d(*in.detectedLatency);
    else
        items << QStringLiteral("audible not detected");
    // What is left of the scheduling latency after the stages listed before it. A handoff of 0.10,
    // workers 0.20, first chunk 0.80 and start wait 0.30 add up to 1.40; a latency of 1.55 then
    // gives "scheduled event +0.15s". Absent stages count as 0, and the result is held at 0 when
    // the stages add up to more than the latency.
    if (in.schedulingLatency) {
        const double before = in.handoff.value_or(0) + s->workerPreparationSeconds.value_or(0) +
                              s->firstChunkBuildSeconds.value_or(0) + s->startupGateWaitSeconds.value_or(0);
        items << QStringLiteral("scheduled event +") + d(std::max(0.0, *in.schedulingLatency - before));
    }
    return joined(items);
}

} // namespace

// The flag for the predictions is separate from the summary, because a stored profile has none:
// the caller then passes an absent value and that part is omitted.
QString learnedProfileDescription(const AdaptivePlaybackProfileSummary& s,
                                  std::optional<bool> predictionsTrusted)
{
    const qint64 total = s.coldObservationCount + s.kickoffObservationCount + s.recoveryObservationCount +
                         s.sustainedObservationCount;
    // Observations alone do not decide this. A profile with no observations but one clean read is
    // not fresh and goes on to show "0 observations" with the rest.
    if (total == 0 && s.recentStarvations == 0 && s.cleanSessions == 0)
        return QStringLiteral("none (fresh)");
    QStringList items;
    QString observations = plural(total, QStringLiteral("observation"), QStringLiteral("observations"));
    QStringList counts;
    // The braced list needs one element type, so the four counts must share a type. Counts of 0
    // are skipped: cold 1, kickoff 4, recovery 0 and sustained 7 give 12 observations with three
    // parts in the brackets.
    for (const auto& [label, n] :
         {std::pair{"cold ", s.coldObservationCount}, std::pair{"kickoff ", s.kickoffObservationCount},
          std::pair{"recovery ", s.recoveryObservationCount},
          std::pair{"sustained ", s.sustainedObservationCount}}) {
        if (n > 0)
            counts << QLatin1String(label) + QString::number(n);
    }
    if (!counts.isEmpty())
        observations += QStringLiteral(" (") + joined(counts) + QLatin1Char(')');
    items << observations;
    if (predictionsTrusted)
        items << (*predictionsTrusted ? QStringLiteral("trusted") : QStringLiteral("learning"));
    // Shown even when it is 0, unlike the counts that follow.
    items << QStringLiteral("caution ") + d(s.cautionSeconds);
    if (s.recentStarvations > 0)
        items << plural(s.recentStarvations, QStringLiteral("recent underrun"),
                        QStringLiteral("recent underruns"));
    if (s.cleanSessions > 0)
        items << plural(s.cleanSessions, QStringLiteral("clean read"), QStringLiteral("clean reads"));
    if (!s.measuredConcurrencyLevels.isEmpty()) {
        QStringList levels;
        for (qint64 level : s.measuredConcurrencyLevels)
            levels << QString::number(level);
        items << QStringLiteral("workers measured at ") + levels.join(QStringLiteral(", "));
    }
    // A single profile is the plain case and is not mentioned.
    if (s.profileCount > 1)
        items << QString::number(s.profileCount) + QStringLiteral(" voice profiles");
    return joined(items);
}

namespace {

// The read the rows describe (the one in flight, else the last finished one) and the read before it,
// which the second column shows.
struct ReadsCompared {
    // The three references point into the caller's inputs, and finished and before point into the
    // history list. The inputs must outlive this object, and the history must not change while it
    // is in use.
    const PredictiveBufferingDiagnosticInputs& in;
    const QList<PreviousPlaybackDiagnostics>& history;
    const std::optional<Snapshot>& live;
    bool inFlight = false;
    ReadView current;
    const PreviousPlaybackDiagnostics* finished = nullptr; // this read when not in flight
    const PreviousPlaybackDiagnostics* before = nullptr;
    std::optional<ReadView> previous;
    // Engine and voice of this read.
    QString engine;
    // Absent when the known voice cannot be tied to the engine of this read.
    std::optional<QString> voice;
};

ReadsCompared compareReads(const PredictiveBufferingDiagnosticInputs& in)
{
    // Fills the three leading reference members by position. They are bound to in and not to the
    // local r, so they stay valid in the returned object.
    ReadsCompared r{in, in.playbackDiagnosticsHistory, in.adaptivePlaybackSnapshot};
    r.inFlight = in.hasReadInFlight;
    const bool inFlight = r.inFlight;
    const auto& history = r.history;
    const auto& live = r.live;
    if (inFlight) {
        // The history is read newest first. With entries A and B, a live read is compared with A;
        // when nothing is in flight, A becomes the current read and B the previous one. A live
        // read has one snapshot, which serves as both views and may still be absent.
        r.current = {live, live};
        r.before = history.isEmpty() ? nullptr : &history[0];
    } else {
        r.finished = history.isEmpty() ? nullptr : &history[0];
        r.before = history.size() > 1 ? &history[1] : nullptr;
        if (r.finished)
            r.current = finishedView(*r.finished);
    }
    // Set exactly when before is set, which is why later code dereferences previous after testing
    // before alone.
    r.previous = r.before ? std::optional(finishedView(*r.before)) : std::nullopt;

    if (inFlight) {
        // The snapshot knows best which engine is running. Before there is one, the active engine
        // is used, and before that the selected one.
        r.engine = live ? live->backendID : in.activePlaybackBackendID.value_or(in.selectedBackendID);
        if (in.activePlaybackBackendID) {
            // The active voice belongs to the active engine. If the snapshot names a different
            // engine, no voice is shown rather than one from the wrong engine.
            if (*in.activePlaybackBackendID == r.engine)
                r.voice = in.activePlaybackVoiceID;
        } else if (in.selectedBackendID == r.engine) {
            // The selection can differ from the engine that is reading, so the selected voice is
            // used only if the engines match.
            r.voice = in.selectedVoiceID;
        }
    } else if (r.finished) {
        r.engine = r.finished->backendID;
        r.voice = r.finished->voiceID;
    } else {
        r.engine = in.selectedBackendID;
        r.voice = in.selectedVoiceID;
    }
    return r;
}

QString engineLabel(const PredictiveBufferingDiagnosticInputs& in, const QString& backendID,
                    const std::optional<QString>& voiceID)
{
    // Both name lookups are optional; without one the raw ID is shown. An absent or empty voice
    // leaves just the engine.
    QString label = in.backendDisplayName ? in.backendDisplayName(backendID) : backendID;
    if (voiceID && !voiceID->isEmpty())
        label += separator + (in.voiceDisplayName ? in.voiceDisplayName(*voiceID, backendID) : *voiceID);
    return label;
}

std::optional<QString> stageOf(const PreviousPlaybackDiagnostics& entry, const ReadView& view)
{
    // The recorded terminal stage outranks the stage of the snapshot, which may have been taken
    // before the read ended.
    if (entry.terminalStage)
        return entry.terminalStage;
    if (view.decision)
        return view.decision->stage;
    return std::nullopt;
}

// Engine, Now, Terminal cause, Start decision.
void appendReadRows(QList<Row>& rows, const ReadsCompared& r)
{
    // After the title come this read's text and the previous read's. The fourth value is true for
    // the rows that have a previous column and false for Buffer, Forecast and Learned profile; the
    // fifth marks a warning.
    rows << Row{QStringLiteral("Engine"), engineLabel(r.in, r.engine, r.voice),
                r.before ? std::optional(engineLabel(r.in, r.before->backendID, r.before->voiceID))
                         : std::nullopt,
                true, false};

    QString now;
    // A live read without a snapshot is still starting. At rest the last read's stage is shown,
    // and "Idle" if it has none or if there is no read.
    if (r.inFlight)
        now = r.live ? r.live->stage : QStringLiteral("Starting\u2026");
    else
        now = r.finished ? stageOf(*r.finished, r.current).value_or(QStringLiteral("Idle"))
                         : QStringLiteral("Idle");
    rows << Row{QStringLiteral("Now"), now, r.before ? stageOf(*r.before, *r.previous) : std::nullopt, true,
                false};

    // A live read shows no cause, even if the read before it failed; that cause appears in the
    // second column, which stays empty when there was none.
    const QString terminalCause = (!r.inFlight && r.finished && r.finished->terminalReason)
                                      ? *r.finished->terminalReason
                                      : QStringLiteral("No terminal failure recorded");
    rows << Row{QStringLiteral("Terminal cause"), terminalCause,
                r.before ? r.before->terminalReason : std::nullopt, true, false};

    // The fallback separates three cases: a live read that has no forecast yet, an empty history,
    // and a finished read that left neither a start record nor a reason.
    QString decision = startDecisionText(r.current.decision, r.inFlight)
                           .value_or(r.inFlight            ? QStringLiteral("Waiting for the first forecast")
                                     : r.history.isEmpty() ? QStringLiteral("No reads yet")
                                                           : QStringLiteral("No start decision recorded"));
    rows << Row{QStringLiteral("Start decision"), decision,
                r.previous ? startDecisionText(r.previous->decision, false) : std::nullopt, true, false};
}

// Buffer and forecast describe only a live read.
Row bufferRow(const ReadsCompared& r)
{
    QString buffer;
    bool bufferWarning = false;
    // After a read has ended its last buffer figures would look current, so they are not shown.
    if (!r.inFlight) {
        buffer = QStringLiteral("No live read");
    } else if (!r.live) {
        buffer = QStringLiteral("Waiting for the first chunk");
    } else {
        QStringList items;
        if (r.live->scheduledReserveSeconds)
            items << d(*r.live->scheduledReserveSeconds) + QStringLiteral(" playing ahead");
        // Once every chunk is prepared and handed to the output nothing waits unscheduled: the figure
        // would read 0.00s while the whole rest of the read is buffered.
        const bool allPrepared = r.live->contiguousReadyCount == 0 &&
                                 r.live->contiguousBufferedSeconds <= 0 &&
                                 (r.live->stage == QStringLiteral("Preparing complete") ||
                                  r.live->predictiveReason == QStringLiteral("all_audio_ready") ||
                                  r.live->workerReason == QStringLiteral("all_ready"));
        // Buffered time and chunk count describe audio that is ready in reading order. A count of
        // 0 prints the time without brackets.
        QString prepared = d(r.live->contiguousBufferedSeconds) + QStringLiteral(" prepared");
        if (r.live->contiguousReadyCount == 1)
            prepared += QStringLiteral(" (1 chunk)");
        else if (r.live->contiguousReadyCount > 1)
            prepared += QStringLiteral(" (") + QString::number(r.live->contiguousReadyCount) +
                        QStringLiteral(" chunks)");
        items << (allPrepared ? QStringLiteral("all remaining audio prepared") : prepared);
        if (r.live->requiredReserveSeconds)
            items << QStringLiteral("target ") + d(*r.live->requiredReserveSeconds);
        // A warning needs a start record, since before the start a reserve below target is the
        // normal state. Available 1.2 against required 2.0 gives "below target". If the available
        // figure is absent it counts as nothing in reserve, so any target above 0 is missed.
        if (r.live->startupRecord && r.live->requiredReserveSeconds &&
            (r.live->availableReserveSeconds
                 ? *r.live->availableReserveSeconds < *r.live->requiredReserveSeconds
                 : *r.live->requiredReserveSeconds > 0)) {
            items << QStringLiteral("below target");
            bufferWarning = true;
        }
        buffer = joined(items);
    }
    return Row{QStringLiteral("Buffer"), buffer, std::nullopt, false, bufferWarning};
}

Row forecastRow(const ReadsCompared& r)
{
    QString forecast;
    if (!r.inFlight) {
        forecast = QStringLiteral("No live read");
    } else if (!r.live || !r.live->predictionUncertaintySeconds) {
        forecast = QStringLiteral("Waiting for the first forecast");
    } else {
        // Reached only with a live snapshot that has an uncertainty, which the line with the
        // plus-minus sign relies on. A typical text is "next chunk in 1.40s", "±0.30s" and
        // "predictions learning".
        QStringList items;
        // No predicted delivery has two meanings. If a reason says that all audio is ready,
        // nothing more is coming; otherwise the next chunk has not been started.
        if (r.live->predictedNextDeliverySeconds)
            items << QStringLiteral("next chunk in ") + d(*r.live->predictedNextDeliverySeconds);
        else if (r.live->predictiveReason == QStringLiteral("all_audio_ready") ||
                 r.live->workerReason == QStringLiteral("all_ready"))
            items << QStringLiteral("all remaining audio ready");
        else
            items << QStringLiteral("next chunk not started yet");
        items << QStringLiteral("\u00B1") + d(*r.live->predictionUncertaintySeconds);
        if (r.live->predictionsTrusted)
            items << (*r.live->predictionsTrusted ? QStringLiteral("predictions trusted")
                                                  : QStringLiteral("predictions learning"));
        forecast = joined(items);
    }
    return Row{QStringLiteral("Forecast"), forecast, std::nullopt, false, false};
}

// Workers, Underruns, First chunk, Engine breakdown.
void appendDecisionRows(QList<Row>& rows, const ReadsCompared& r)
{
    // The previous column needs both a previous read and a decision snapshot in it, as older
    // entries may hold neither snapshot.
    rows << Row{QStringLiteral("Workers"),
                r.current.decision ? workerText(*r.current.decision)
                                   : (r.inFlight ? QStringLiteral("Starting\u2026") : QStringLiteral("Idle")),
                r.previous && r.previous->decision ? std::optional(workerText(*r.previous->decision))
                                                   : std::nullopt,
                true, false};

    // The warning flag looks at the current read only; underruns of the previous read appear in
    // the text but do not raise it.
    rows << Row{QStringLiteral("Underruns"),
                r.current.decision
                    ? underrunText(*r.current.decision, r.inFlight)
                    : (r.inFlight ? QStringLiteral("None so far") : QStringLiteral("No reads yet")),
                r.previous && r.previous->decision ? std::optional(underrunText(*r.previous->decision, false))
                                                   : std::nullopt,
                true, r.current.decision && r.current.decision->starvationCount > 0};

    rows << Row{QStringLiteral("First chunk"),
                firstChunkText(r.current.timing).value_or(QStringLiteral("Waiting for first chunk data")),
                r.previous ? firstChunkText(r.previous->timing) : std::nullopt, true, false};

    // The inputs hold one set of start-up metrics, and it is used only for a live read. A finished
    // read and the second column get none, so they show neither the app memory growth nor figures
    // that would belong to another read.
    const std::optional<StartupAudioMetrics> liveMetrics =
        r.inFlight ? r.in.startupAudioMetrics : std::nullopt;
    rows << Row{QStringLiteral("Engine breakdown"),
                engineBreakdown(r.current.timing, liveMetrics)
                    .value_or(QStringLiteral("No engine-specific timing yet")),
                r.previous ? engineBreakdown(r.previous->timing, std::nullopt) : std::nullopt, true, false};
}

// First audio scheduled, First sound, Breakdown.
void appendFirstSoundRows(QList<Row>& rows, const ReadsCompared& r)
{
    // The text while a live read has no measurement yet.
    auto waiting = [&]() -> QString {
        // A timing owner without a start time means that Play has not been pressed, so no waiting
        // time can be counted yet.
        if (r.in.readActionTimingOwner && !r.in.readActionTimingOwner->startedAt)
            return QStringLiteral("Waiting for Play");
        // An owner that gets this far has a start time. The pending action's time is used only
        // when there is no owner.
        const std::optional<QDateTime> start = r.in.readActionTimingOwner
                                                   ? r.in.readActionTimingOwner->startedAt
                                                   : r.in.pendingReadActionStartedAt;
        // Elapsed time runs to the moment the inputs were taken: 1250 milliseconds give "Waiting
        // (1.25s so far)".
        if (start)
            return QStringLiteral("Waiting (") + d(double(start->msecsTo(r.in.now)) / 1000.0) +
                   QStringLiteral(" so far)");
        return r.in.isAwaitingReadActionTiming ? QStringLiteral("Waiting for playback to start")
                                               : QStringLiteral("Not measured for this read");
    };
    // The return type is spelled out because the two returns differ in type and could not be
    // deduced.
    auto after = [](const char* prefix, const std::optional<double>& v) -> std::optional<QString> {
        if (!v)
            return std::nullopt;
        return QLatin1String(prefix) + d(*v);
    };

    QString scheduled;
    // A live read takes its latency from the inputs, a finished one from its own history entry.
    // Mixing them would show the last read's figure for the new one.
    if (r.inFlight)
        scheduled =
            after("Scheduled after ", r.in.latestFirstAudioScheduledLatencySeconds).value_or(waiting());
    else
        scheduled = after("Scheduled after ",
                          r.finished ? r.finished->firstAudioScheduledLatencySeconds : std::nullopt)
                        .value_or(QStringLiteral("No recent timing yet"));
    rows << Row{QStringLiteral("First audio scheduled"), scheduled,
                r.before ? after("Scheduled after ", r.before->firstAudioScheduledLatencySeconds)
                         : std::nullopt,
                true, false};

    QString sound;
    // A measurement wins even if the confirmation timed out, and the timeout wins over the waiting
    // text. The 2 seconds in that text are a constant written here, not a value from the inputs.
    if (r.inFlight) {
        if (const auto detected = after("Detected after ", r.in.latestFirstAudibleOutputLatencySeconds))
            sound = *detected;
        else if (r.in.firstSoundConfirmationTimedOut)
            sound = QStringLiteral("Output not confirmed after ") + d(2);
        else
            sound = waiting();
    } else {
        sound =
            after("Detected after ", r.finished ? r.finished->firstAudibleOutputLatencySeconds : std::nullopt)
                .value_or(QStringLiteral("No recent timing yet"));
    }
    rows << Row{QStringLiteral("First sound"), sound,
                r.before ? after("Detected after ", r.before->firstAudibleOutputLatencySeconds)
                         : std::nullopt,
                true, false};

    FirstSoundInputs thisSound;
    thisSound.timing = r.current.timing;
    // Picks the same sources as the two rows above, so the breakdown works with the latencies
    // shown there. With no read at all, the timing view is absent and the fallback sentence
    // appears.
    if (r.inFlight) {
        thisSound.schedulingLatency = r.in.latestFirstAudioScheduledLatencySeconds;
        thisSound.handoff = r.in.latestActionHandoffSeconds;
        thisSound.metrics = r.in.startupAudioMetrics;
        // For a live read this comes from the timing owner and is false without one; a finished
        // read has it stored in its entry.
        thisSound.preparedBeforePlay =
            r.in.readActionTimingOwner && r.in.readActionTimingOwner->timesFromPlay;
        thisSound.detectedLatency = r.in.latestFirstAudibleOutputLatencySeconds;
    } else if (r.finished) {
        thisSound.schedulingLatency = r.finished->firstAudioScheduledLatencySeconds;
        thisSound.handoff = r.finished->handoffSeconds;
        thisSound.preparedBeforePlay = r.finished->timedFromPlay;
        thisSound.detectedLatency = r.finished->firstAudibleOutputLatencySeconds;
    }
    std::optional<QString> beforeSound;
    // Members are given by position: timing, scheduling latency, handoff, metrics, prepared flag,
    // detected latency. The metrics are left absent, as they belong to the live read.
    if (r.before)
        beforeSound = firstSoundBreakdown({r.previous->timing, r.before->firstAudioScheduledLatencySeconds,
                                           r.before->handoffSeconds, std::nullopt, r.before->timedFromPlay,
                                           r.before->firstAudibleOutputLatencySeconds});
    rows << Row{QStringLiteral("Breakdown"),
                firstSoundBreakdown(thisSound).value_or(QStringLiteral("Waiting for enough timing data")),
                beforeSound, true, false};
}

} // namespace

QList<PredictiveBufferingDiagnosticsRow>
predictiveBufferingDiagnosticRows(const PredictiveBufferingDiagnosticInputs& in)
{
    // r refers into in, which is alive for the whole call; the rows themselves hold their own
    // texts. The order of the calls below is the order of the rows.
    const ReadsCompared r = compareReads(in);
    QList<Row> rows;
    appendReadRows(rows, r);
    rows << bufferRow(r) << forecastRow(r);
    appendDecisionRows(rows, r);
    appendFirstSoundRows(rows, r);
    // The summary inside the read's decision is preferred, along with its view of the predictions.
    // Without one, the stored profile of the same engine is looked up, and with no lookup function
    // a default summary is described instead.
    QString learned;
    if (r.current.decision && r.current.decision->profileSummary)
        learned = learnedProfileDescription(*r.current.decision->profileSummary,
                                            r.current.decision->predictionsTrusted);
    else
        learned = learnedProfileDescription(r.in.learnedProfileSummary ? r.in.learnedProfileSummary(r.engine)
                                                                       : AdaptivePlaybackProfileSummary{},
                                            std::nullopt);
    rows << Row{QStringLiteral("Learned profile"), learned, std::nullopt, false, false};
    return rows;
}

// Copies what the rows need, so later changes of the state do not alter the rows of this set of
// inputs. The display name lookup is the exception, see below.
PredictiveBufferingDiagnosticInputs
PredictiveBufferingDiagnosticInputs::of(const AppState& state,
                                        std::shared_ptr<AdaptivePlaybackProfileStoring> profiles,
                                        std::optional<StartupAudioMetrics> startupAudioMetrics)
{
    PredictiveBufferingDiagnosticInputs in;
    const ReadTiming& t = state.readTiming();
    // Any one of the three marks a read action whose timing is still open.
    in.isAwaitingReadActionTiming =
        t.readActionTimingOwner() || t.pendingReadActionStartedAt() || t.awaitingReadActionTimingAttemptID();
    // An open timing counts as a read in flight although nothing is being made or played yet. The
    // new read therefore takes the first column as soon as it is asked for, and the last finished
    // one moves to the second.
    in.hasReadInFlight = state.playback().isSynthesizing() || state.playback().isPlayingAudio() ||
                         state.playback().isPlaybackPaused() || in.isAwaitingReadActionTiming;
    in.adaptivePlaybackSnapshot = t.adaptivePlaybackSnapshot();
    in.playbackDiagnosticsHistory = state.diagnostics().playbackDiagnosticsHistory();
    in.latestActionHandoffSeconds = t.latestReadActionLatencies().handoffSeconds;
    in.latestFirstAudibleOutputLatencySeconds = t.latestReadActionLatencies().firstAudibleOutputSeconds;
    in.latestFirstAudioScheduledLatencySeconds = t.latestReadActionLatencies().firstAudioScheduledSeconds;
    in.firstSoundConfirmationTimedOut = t.firstSoundConfirmationTimedOut();
    in.readActionTimingOwner = t.readActionTimingOwner();
    in.pendingReadActionStartedAt = t.pendingReadActionStartedAt();
    in.activePlaybackBackendID = state.playerProgress().activePlaybackBackendID();
    in.activePlaybackVoiceID = state.playerProgress().activePlaybackVoiceID();
    in.selectedBackendID = state.voices().selectedBackendID();
    in.selectedVoiceID = state.voices().selectedVoiceID();
    in.startupAudioMetrics = std::move(startupAudioMetrics);
    // Taken once, so the waiting texts of a table measure up to the same moment.
    in.now = state.executor().wallClock();
    const AppState* s = &state;
    // Captures a plain pointer, so the state must outlive these inputs and any copy of them that
    // is asked for a name.
    in.backendDisplayName = [s](const QString& backendID) {
        return s->engines().backendDisplayName(backendID);
    };
    // The function shares ownership of the profile store, which lives at least as long as the
    // inputs do. Without a store the function stays empty, and the row builder tests for that
    // before calling it.
    if (profiles)
        in.learnedProfileSummary = [profiles = std::move(profiles)](const QString& backendID) {
            return profiles->summary(backendID);
        };
    return in;
}

} // namespace vz
