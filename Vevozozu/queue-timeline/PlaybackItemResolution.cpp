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
#include "shared-identity/EngineIdentifiers.h"

#include <algorithm>
#include <cmath>

namespace vz {

bool PlaybackItemResolution::releasedItsText(const QueueItem& item)
{
    return item.playbackChunks.isEmpty() && !item.fullText.isHeldWhole();
}

Result<QueueItem, PlaylistStoreError>
PlaybackItemResolution::queueItemResolvedForPlayback(const QueueItem& item, bool locksSettings) const
{
    auto text = item.fullText.load();
    if (!text)
        return fail(text.error());
    const QString& selectedBackendID = d.state.voices().selectedBackendID();
    const QString backendID = item.playbackSettingsLocked ? item.backendID : selectedBackendID;
    const QStringList available = VoiceSelection::voiceIDs(d.state, backendID);
    QString voiceID;
    if (item.playbackSettingsLocked && available.contains(item.voiceID))
        voiceID = item.voiceID;
    else
        voiceID = VoiceSelection::preferredVoiceID(d.state, backendID);

    QueueItem resolved = item;
    resolved.fullText = *text;
    // A read that played and went back to its stored text is cut again with the engine it played with.
    if (!item.playbackSettingsLocked || releasedItsText(item)) {
        double estimate = double(item.estimatedDurationSeconds);
        if (const auto segment = d.state.playlist().playlistSegment(item.id)) {
            double speed = backendID == EngineIdentifier::tindrel ? d.speeds.kokoroSpeed() : 1.0;
            if (!std::isfinite(speed) || speed <= 0)
                speed = 1.0;
            estimate = std::max(segment->estimatedDurationSeconds, 0.0) / speed;
        }
        resolved.playbackChunks = makePlaybackChunks(*text, backendID, estimate);
    }
    resolved.backendID = backendID;
    resolved.voiceID = voiceID;
    resolved.modelName = VoiceSelection::backendDisplayName(d.state, backendID);
    resolved.detail = queueItemSourceNote(item.source);
    resolved.playbackSettingsLocked = locksSettings || item.playbackSettingsLocked;
    return resolved;
}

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
    const PlaylistSynthesisSnapshot snapshot =
        playlistSynthesisSnapshot(d.state, item.backendID, item.voiceID, *text);
    const auto& cache = d.cacheStore;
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
    forgetVoiceInvalidation(item.id);
    d.cache.items().forgetOriginalReplaySettings(item.id);
    co_return true;
}

} // namespace vz
