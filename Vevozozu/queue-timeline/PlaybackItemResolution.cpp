/*
 * Turns a queue item into the one a read can play: engine, voice, labels, full text and, where
 * needed, freshly cut chunks. The settings are chosen first from app state; a static step then
 * loads the text and cuts it from that choice alone, so the same step serves the direct path and
 * the store lane. Separately, an item whose voice was invalidated has its audio cache prepared for
 * its current voice before its invalidation mark is dropped. Failures to load text come back as
 * results, or as status texts with false in the voice step.
 */
#include "Vevozozu/queue-timeline/PlaybackItemResolution.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/queue-timeline/ReplayChunkRecording.h"
#include "Vevozozu/read-policies/ReadStartTexts.h"
#include "Vevozozu/read-policies/SynthesisSnapshotOfState.h"
#include "Vevozozu/replay-cache/PlaylistAudioCacheCoordinator.h"
#include "Vevozozu/replay-cache/PlaylistAudioCacheItems.h"
#include "Vevozozu/speech-service/EngineSpeedSettings.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"
#include "platform/async/Errors.h"
#include "platform/async/Threads.h"
#include "shared-identity/EngineIdentifiers.h"

#include <algorithm>
#include <cmath>

namespace vz {

bool PlaybackItemResolution::releasedItsText(const QueueItem& item)
{
    return item.playbackChunks.isEmpty() && !item.fullText.isHeldWhole();
}

// Reads app state but loads no text. The item is copied into the resolution, so the caller's item
// stays as it was.
PlaybackItemResolution::PlaybackResolution
PlaybackItemResolution::playbackResolution(const QueueItem& item, bool locksSettings) const
{
    const QString& selectedBackendID = d.state.voices().selectedBackendID();
    const QString backendID = item.playbackSettingsLocked ? item.backendID : selectedBackendID;
    const QStringList available = VoiceSelection::voiceIDs(d.state, backendID);
    QString voiceID;
    // A locked item keeps its engine even when its voice is gone from that engine's list; it then
    // gets the preferred voice of the same engine, not of the selected one.
    if (item.playbackSettingsLocked && available.contains(item.voiceID))
        voiceID = item.voiceID;
    else
        voiceID = VoiceSelection::preferredVoiceID(d.state, backendID);

    PlaybackResolution resolution{item};
    QueueItem& resolved = resolution.item;
    // A read that played and went back to its stored text is cut again with the engine it played with.
    if (cutsAgain(item)) {
        resolution.cuts = true;
        // This estimate stands only when the playlist has no segment for the item.
        resolution.estimateSeconds = double(item.estimatedDurationSeconds);
        if (const auto segment = d.state.playlist().playlistSegment(item.id)) {
            double speed = backendID == EngineIdentifier::tindrel ? d.speeds.kokoroSpeed() : 1.0;
            if (!std::isfinite(speed) || speed <= 0)
                speed = 1.0;
            // The segment's estimate is scaled by speed: 90 seconds at speed 1.5 gives 60. The
            // guard above keeps a zero, negative or non-finite speed out of the division, and a
            // negative estimate counts as 0.
            resolution.estimateSeconds = std::max(segment->estimatedDurationSeconds, 0.0) / speed;
        }
    }
    resolved.backendID = backendID;
    resolved.voiceID = voiceID;
    resolved.modelName = VoiceSelection::backendDisplayName(d.state, backendID);
    resolved.detail = queueItemSourceNote(item.source);
    // A lock is only ever added here: passing false leaves an already locked item locked.
    resolved.playbackSettingsLocked = locksSettings || item.playbackSettingsLocked;
    return resolution;
}

Result<QueueItem, PlaylistStoreError>
PlaybackItemResolution::resolvedWithItsText(PlaybackResolution resolution)
{
    QueueItem& resolved = resolution.item;
    auto text = resolved.fullText.load();
    if (!text)
        return fail(text.error());
    // Cutting reads the text and the engine already resolved, so it must come before the text is
    // moved into the item below. Without a cut the item keeps the chunks it came with.
    if (resolution.cuts)
        resolved.playbackChunks = makePlaybackChunks(*text, resolved.backendID, resolution.estimateSeconds);
    resolved.fullText = std::move(text).value();
    // The name is a reference into the parameter, so without the explicit move the whole item
    // would be copied.
    return std::move(resolved);
}

Result<QueueItem, PlaylistStoreError>
PlaybackItemResolution::queueItemResolvedForPlayback(const QueueItem& item, bool locksSettings) const
{
    return resolvedWithItsText(playbackResolution(item, locksSettings));
}

Task<Result<QueueItem, PlaylistStoreError>>
PlaybackItemResolution::queueItemResolvedForPlaybackOffTheLoop(QueueItem item, bool locksSettings)
{
    PlaybackResolution resolution = playbackResolution(item, locksSettings);
    // Without a cut, or with a text up to the limit, the work finishes right here and the
    // coroutine does not suspend.
    if (!resolution.cuts || item.fullText.size() <= textCutOnTheLoop)
        co_return resolvedWithItsText(std::move(resolution));
    // Read back and cut in order with the stores' writes, so a text just saved is read as written.
    auto cutting = runInOrder(
        d.storeLane, [resolution = std::move(resolution)] { return resolvedWithItsText(resolution); });
    // Taken before the suspension, since this object may be destroyed while the text is being cut.
    // The check after the wait ends the coroutine with a cancellation instead of handing a result
    // to a read whose owner is gone.
    const WeakLifetime alive = m_lifetime.weak();
    auto resolved = co_await std::move(cutting);
    if (!alive)
        throw CancellationError();
    co_return resolved;
}

// True means the item may play: its voice was not invalidated, or the invalidation has been dealt
// with. False leaves the mark in place, so a later call tries again.
Task<bool> PlaybackItemResolution::resolveInvalidatedVoice(QueueItem item)
{
    if (!isVoiceInvalidated(item.id))
        co_return true;
    const auto text = item.fullText.load();
    if (!text) {
        d.state.status().setPlaybackStatus(textFailure);
        d.state.status().setInteractionStatus(QStringLiteral("Queued voice resolution failed: ") +
                                              text.error().description());
        co_return false;
    }
    // Built from the item's own engine and voice, so the item passed in must already carry the
    // voice it is to play with.
    const PlaylistSynthesisSnapshot snapshot =
        playlistSynthesisSnapshot(d.state, item.backendID, item.voiceID, *text);
    const auto& cache = d.cacheStore;
    // The allowance is refreshed first, even when there is no cache store. Without persistent
    // caching no write targets are planned, yet the voice still counts as resolved.
    if (!d.cache.refreshPlaylistAudioCachePersistenceAllowance().persistentCachingAllowed || !cache) {
        d.chunkRecording.synchronizeProtectedEntries();
        d.cache.requestMaintenance();
    } else {
        // The saved audio is checked against the new voice; what no longer matches is replaced as it plays.
        std::optional<QString> failure;
        PlaylistAudioCacheChunkWriteTargets targets;
        if (const auto prepared = cache->prepareManifest(item.id, snapshot, item.playbackChunks); !prepared) {
            failure = prepared.error().description;
        } else {
            QList<qint64> indexes;
            for (const QueueItemPlaybackChunk& chunk : item.playbackChunks)
                indexes.append(chunk.id);
            // Targets are keyed by chunk id and handed over only once both the manifest and the
            // URLs have succeeded, so a failure plans no writes.
            if (const auto urls = cache->outputURLs(item.id, indexes); !urls)
                failure = urls.error().description;
            else
                for (auto it = urls->cbegin(); it != urls->cend(); ++it)
                    targets.insert(it.key(), {item.id, it.key(), it.value()});
        }
        if (failure) {
            d.state.status().setPlaybackStatus(
                QStringLiteral("Could not prepare the queued item with the currently selected voice."));
            d.state.status().setInteractionStatus(QStringLiteral("Queued voice resolution failed: ") +
                                                  *failure);
            co_return false;
        }
        d.cache.items().planWrites(item.id, std::move(targets));
        d.cache.markPlaylistAudioCacheEntriesAccessed({item.id}, d.state.executor().wallClock());
    }
    // Reached only after the cache work has succeeded or was not called for; clearing the mark
    // earlier would make a retry return true at once.
    forgetVoiceInvalidation(item.id);
    d.cache.items().forgetOriginalReplaySettings(item.id);
    co_return true;
}

} // namespace vz
