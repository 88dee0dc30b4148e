// The store's checks of saved audio against a read: keeping or renewing a manifest before audio is
// written, and sorting a saved read into chunks to play, to synthesise again and to re-time.

#include "Vevozozu/history/PlaylistAudioCacheStore.h"

#include "Vevozozu/chunking/ReadNowPlaybackPolicy.h"
#include "Vevozozu/history/detail/WordTimingAcceptance.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vz {

namespace {

// Stored values used without measuring the file: a positive rate and a duration that is not
// negative, where a duration of exactly 0 counts only once verified.
bool hasTrustedDuration(const PlaylistAudioManifestChunk& chunk)
{
    return chunk.sampleRate && std::isfinite(*chunk.sampleRate) && *chunk.sampleRate > 0 &&
           chunk.durationSeconds && std::isfinite(*chunk.durationSeconds) && *chunk.durationSeconds >= 0 &&
           (*chunk.durationSeconds != 0 || chunk.durationWasVerified == true);
}

constexpr qint64 wordTimingRecoveryBudget = 2;

} // namespace

PlaylistAudioCacheStatusResult
PlaylistAudioCacheStore::prepareManifest(const QUuid& historyEntryID,
                                         const PlaylistSynthesisSnapshot& snapshot,
                                         const QList<QueueItemPlaybackChunk>& chunks)
{
    std::lock_guard guard(*m_manifestLock);
    const QString folder = entryFolderPath(historyEntryID);
    if (!isInside(folder))
        return fail(
            PlaylistAudioCacheFailure::store(PlaylistAudioCacheStoreError::outputPathOutsideHistoryLibrary));

    if (const auto loaded = loadManifest(historyEntryID); loaded.manifest) {
        const auto& kept = *loaded.manifest;
        const bool same =
            kept.historyEntryID == historyEntryID && kept.snapshot == snapshot &&
            kept.chunks.size() == chunks.size() &&
            std::equal(kept.chunks.begin(), kept.chunks.end(), chunks.begin(),
                       [](const auto& a, const auto& b) { return a.index == b.id && a.text == b.text; });
        if (same)
            return Unit{};
    }

    // Starting over drops every saved file of the entry, also those of unchanged chunks.
    if (m_fileManager->attributes(folder))
        if (auto removed = m_fileManager->removeItem(folder); !removed)
            return fail(PlaylistAudioCacheFailure::platform(removed.error()));
    if (auto created = m_fileManager->createDirectory(folder); !created)
        return fail(PlaylistAudioCacheFailure::platform(created.error()));

    PlaylistAudioManifest fresh;
    fresh.historyEntryID = historyEntryID;
    fresh.snapshot = snapshot;
    for (const auto& chunk : chunks)
        fresh.chunks.append(
            {chunk.id, chunk.text, PlaylistAudioManifestChunk::relativePathForIndex(chunk.id)});
    return saveManifest(fresh, historyEntryID);
}

PlaylistAudioCacheResult<std::optional<HistoryOriginalCacheValidation>>
PlaylistAudioCacheStore::validateOriginalCache(const QUuid& historyEntryID,
                                               const PlaylistSynthesisSnapshot& snapshot,
                                               const QList<ReadNowChunk>& chunks, const QUuid& requestID)
{
    std::lock_guard guard(*m_manifestLock);
    auto loaded = loadManifest(historyEntryID);
    if (!loaded.manifest)
        return std::optional<HistoryOriginalCacheValidation>{};
    PlaylistAudioManifest manifest = std::move(*loaded.manifest);
    if (manifest.historyEntryID != historyEntryID || manifest.snapshot != snapshot ||
        manifest.chunks.size() != chunks.size())
        return std::optional<HistoryOriginalCacheValidation>{};

    QHash<qint64, QString> requestedTexts;
    for (const auto& chunk : chunks)
        requestedTexts.insert(chunk.index, chunk.text);
    const bool isKokoroRead = isTindrelBackend(snapshot.backendID);

    QList<qsizetype> order(manifest.chunks.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return manifest.chunks[a].index < manifest.chunks[b].index;
    });

    HistoryOriginalCacheValidation result;
    bool changed = false;
    const ChunkFolders folders = chunkFolders(historyEntryID);
    for (const qsizetype position : order) {
        PlaylistAudioManifestChunk& chunk = manifest.chunks[position];
        const auto requested = requestedTexts.constFind(chunk.index);
        if (requested == requestedTexts.constEnd() || *requested != chunk.text)
            return std::optional<HistoryOriginalCacheValidation>{};
        const auto path = chunkFilePath(folders, chunk);
        if (!path)
            return fail(path.error());
        if (const auto item = m_fileManager->attributes(*path); !item || !item->isRegularFile) {
            result.missingChunkIndexes.insert(chunk.index);
            continue;
        }
        // The file is opened every time: a chunk whose file no longer opens as audio is synthesised
        // again rather than scheduled, whatever the manifest says of it.
        const auto probe = probeAudioFile(QUrl::fromLocalFile(*path));
        if (!probe) {
            result.missingChunkIndexes.insert(chunk.index);
            continue;
        }
        if (!hasTrustedDuration(chunk)) {
            chunk.sampleRate = probe->sampleRate;
            chunk.durationSeconds = probe->durationSeconds;
            chunk.durationWasVerified = true;
            changed = true;
        }
        std::optional<WordTimingTimeline> timing;
        if (chunk.wordTiming &&
            detail::acceptsWordTiming(*chunk.wordTiming, *requested, *chunk.sampleRate, probe))
            timing = chunk.wordTiming;
        if (!timing && isKokoroRead &&
            chunk.wordTimingRegenerationAttempts.value_or(0) < wordTimingRecoveryBudget) {
            if (chunk.wordTiming) {
                chunk.wordTiming.reset();
                changed = true;
            }
            result.wordTimingRecoveryChunkIndexes.insert(chunk.index);
        }
        result.retainedChunks.append({requestID, chunk.index, QUrl::fromLocalFile(*path), *chunk.sampleRate,
                                      *chunk.durationSeconds, std::nullopt, timing, std::nullopt});
    }
    if (changed)
        if (auto saved = saveManifest(manifest, historyEntryID); !saved)
            return fail(saved.error());
    return std::optional(result);
}

PlaylistAudioCacheResult<std::optional<HistoryOriginalCacheValidation>>
PlaylistAudioCacheStore::validatedOriginalCache(const HistoryEntry& entry, const QList<ReadNowChunk>& chunks,
                                                const QUuid& requestID)
{
    // A snapshot whose settings do not digest to its own signature says nothing reliable about the audio.
    const auto& snapshot = entry.synthesisSnapshot;
    if (!snapshot || !snapshot->settingsPayload)
        return std::optional<HistoryOriginalCacheValidation>{};
    const auto& payload = *snapshot->settingsPayload;
    if (payload.backendID != snapshot->backendID || payload.voiceID != snapshot->voiceID ||
        settingsSignature(payload) != snapshot->settingsSignature)
        return std::optional<HistoryOriginalCacheValidation>{};
    return validateOriginalCache(entry.id, *snapshot, chunks, requestID);
}

} // namespace vz
