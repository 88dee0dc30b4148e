/*
 * Builds the chunk list for replaying a group of reads, oldest first, mixing saved audio with
 * chunks still to be synthesised. For each read it checks the settings, cuts the text, asks the
 * cache what is usable, and then appends one playback chunk per text chunk. Two numberings run
 * side by side: the cache counts chunks within a read, the plan across the group. The plan is
 * local until the end, so any early return discards it whole.
 */
#include "Vevozozu/read-policies/OriginalReplayPlan.h"

#include "Vevozozu/read-policies/HistoryReplayChecks.h"
#include "Vevozozu/read-policies/ReadStartTexts.h"
#include "Vevozozu/voices/catalog/BackendCatalog.h"

#include <QHash>
#include <cmath>

namespace vz {

bool isOriginalReplayManifestMissing(PlaylistAudioCaching* cache, const QUuid& historyEntryID,
                                     qint64 chunkIndex)
{
    if (!cache)
        return true;
    // The URL itself is not wanted here; the lookup serves as a probe for its error. A failure of
    // another kind gives false, because it doesn't show that nothing was saved.
    const auto url = cache->outputURL(historyEntryID, chunkIndex);
    return !url && url.error().is(PlaylistAudioCacheStoreError::manifestNotFound);
}

// An empty optional means this group does not qualify, while a failure carries an error from the
// cache, so callers must tell the two apart.
PlaylistAudioCacheResult<std::optional<OriginalReplayCachePlan>>
originalReplayCachePlan(PlaylistAudioCaching* cache, const QList<HistoryEntry>& entries,
                        const QUuid& requestID, bool persistentCachingAllowed)
{
    using Answer = std::optional<OriginalReplayCachePlan>;
    if (entries.isEmpty())
        return Answer{};
    const HistoryEntry& reference = entries.back(); // the oldest read
    if (!hasTrustworthySettings(reference) || !BackendDefinition::isCatalogued(reference.backendID))
        return Answer{};
    const PlaylistSynthesisSnapshot& ref = *reference.synthesisSnapshot;
    const ReadNowPlaybackPolicy policy = defaultReadNowPlaybackPolicy();

    OriginalReplayCachePlan plan;
    // The chunk number across the group. Reads of 3 and 2 chunks get 0 to 2 and 3 to 4.
    qint64 running = 0;
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        const HistoryEntry& entry = *it;
        if (!hasTrustworthySettings(entry))
            return Answer{};
        const PlaylistSynthesisSnapshot& snapshot = *entry.synthesisSnapshot;
        if (*snapshot.settingsPayload != *ref.settingsPayload || snapshot.backendID != ref.backendID ||
            snapshot.voiceID != ref.voiceID || snapshot.settingsSignature != ref.settingsSignature ||
            snapshot.chunkerVersion != ref.chunkerVersion || entry.backendID != snapshot.backendID ||
            entry.voiceID != snapshot.voiceID)
            return Answer{};
        const QString text = entry.fullText.trimmed();
        if (text.isEmpty())
            return Answer{};
        const QList<ReadNowChunk> chunks = policy.chunks(text, entry.backendID);
        if (chunks.isEmpty())
            return Answer{};

        // Stays empty without a cache, and then every chunk is planned as fresh.
        std::optional<HistoryOriginalCacheValidation> saved;
        if (cache) {
            auto answer = cache->validatedOriginalCache(entry, chunks, requestID);
            if (!answer)
                return fail(answer.error());
            saved = std::move(answer.value());
        }
        if (!saved && !isOriginalReplayManifestMissing(cache, entry.id, chunks.front().index))
            return Answer{}; // saved audio of another read: not to be overwritten by a guess

        // Filled under the ids from makePlaybackChunks but looked up by the policy's chunk index,
        // so both cuts have to number a read's chunks alike. An index without an entry falls back
        // to 0.5 seconds.
        QHash<qint64, double> estimates;
        for (const auto& chunk :
             makePlaybackChunks(text, entry.backendID, double(estimatedSpeechDurationSeconds(text))))
            estimates.insert(chunk.id, chunk.estimatedDurationSeconds);
        // Keyed by the chunk index within this read. A saved chunk that the filter drops is
        // planned as a fresh one below.
        QHash<qint64, PreparedAudioChunk> reusable;
        if (saved)
            for (const auto& chunk :
                 filterPreparedChunks(saved->retainedChunks, saved->wordTimingRecoveryChunkIndexes))
                reusable.insert(chunk.chunkIndex, chunk);
        // Only a read with no missing chunk and none awaiting word timing gets a validated total;
        // otherwise the sum would cover just part of it.
        if (saved && saved->missingChunkIndexes.isEmpty() &&
            saved->wordTimingRecoveryChunkIndexes.isEmpty()) {
            double total = 0;
            for (const auto& chunk : reusable)
                total += chunk.durationSeconds;
            // An unusable sum leaves out the total but does not reject the plan.
            if (std::isfinite(total) && total >= 0)
                plan.validatedTotalDurationByEntryID.insert(entry.id, total);
        }

        for (const ReadNowChunk& chunk : chunks) {
            QueueItemPlaybackChunk played;
            played.id = running;
            played.text = chunk.text;
            if (const auto found = reusable.constFind(chunk.index); found != reusable.cend()) {
                // The estimate has a floor of 0.25 seconds while the actual duration keeps the
                // measured value: a chunk of 0.1 seconds gets 0.25 and 0.1.
                played.estimatedDurationSeconds = std::max(found->durationSeconds, 0.25);
                played.actualDurationSeconds = found->durationSeconds;
                played.retainedAudioURL = found->audioURL;
                played.retainedSampleRate = found->sampleRate;
                played.retainedWordTiming = found->wordTiming;
            } else {
                played.estimatedDurationSeconds = estimates.value(chunk.index, 0.5);
            }
            plan.playbackChunks.append(std::move(played));
            // Targets are recorded for reusable chunks as well as for missing ones.
            if (persistentCachingAllowed && cache) {
                auto url = cache->outputURL(entry.id, chunk.index);
                if (!url)
                    return fail(url.error());
                // The key is the group number, the target the read's own index. After a first read
                // of 3 chunks, the second read's first chunk has key 3 but keeps its own index in
                // the target.
                plan.writeTargetsByChunkIndex.insert(running, {entry.id, chunk.index, url.value()});
            }
            ++running;
        }
    }
    if (plan.playbackChunks.isEmpty())
        return Answer{};
    plan.synthesisSettingsPayload = *ref.settingsPayload;
    plan.backendID = ref.backendID;
    plan.voiceID = ref.voiceID;
    // Names are not compared between the reads, so the oldest read's name stands for the group.
    plan.backendName = reference.backendName;
    return Answer{std::move(plan)};
}

qint64 wholeSecondsOf(const QList<QueueItemPlaybackChunk>& chunks)
{
    double total = 0;
    for (const auto& chunk : chunks)
        total += chunk.actualDurationSeconds.value_or(chunk.estimatedDurationSeconds);
    // Rounds up, so 2.1 seconds become 3, and an empty list gives 1.
    return std::max<qint64>(qint64(std::ceil(total)), 1);
}

} // namespace vz
