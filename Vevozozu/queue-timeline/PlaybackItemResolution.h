#pragma once
// How a queued item plays: its text read back whole, cut for the engine and voice selected now unless its
// settings are locked (a read that went back to its stored text is cut again with the engine it played
// with), and the items whose prepared audio no longer matches the engine or voice, each checked against the
// voice it plays with (its replay cache planned again) before it starts. The timeline resolves every item
// it starts here, the lookahead every item it prepares. Main thread only; everything in its Dependencies
// outlives it.

#include "Vevozozu/playlist/PlaylistStoreError.h"
#include "Vevozozu/playlist/QueueItem.h"
#include "platform/async/Lifetime.h"
#include "platform/async/Task.h"
#include "shared-identity/Result.h"

#include <QSet>
#include <QString>
#include <QUuid>
#include <memory>

namespace vz {

class AppState;
class EngineSpeedSettings;
class PlaylistAudioCacheCoordinator;
class PlaylistAudioCaching;
class ReplayChunkRecording;
class SerialLane;

class PlaybackItemResolution {
public:
    struct Dependencies {
        AppState& state;
        // The Kokoro speed an item without saved settings is cut for.
        const EngineSpeedSettings& speeds;
        PlaylistAudioCacheCoordinator& cache;
        // Where a re-checked item's chunks go; none: nothing is kept for replay.
        std::shared_ptr<PlaylistAudioCaching> cacheStore;
        // Its protected entries follow a re-checked item's cache.
        ReplayChunkRecording& chunkRecording;
        // A long text is read back and cut here, in order with the stores' writes.
        std::shared_ptr<SerialLane> storeLane;
    };
    explicit PlaybackItemResolution(Dependencies dependencies) : d(std::move(dependencies)) {}

    // The item as it plays (textUnavailable when its text cannot be read back).
    Result<QueueItem, PlaylistStoreError> queueItemResolvedForPlayback(const QueueItem& item,
                                                                       bool locksSettings) const;
    // The same, an item of more than `textCutOnTheLoop` characters read back and cut on the stores' lane:
    // a read of millions of characters held the loop for a long turn. Throws CancellationError when the
    // resolution went meanwhile; the caller checks that the item is still wanted.
    Task<Result<QueueItem, PlaylistStoreError>> queueItemResolvedForPlaybackOffTheLoop(QueueItem item,
                                                                                       bool locksSettings);
    static constexpr qsizetype textCutOnTheLoop = 200'000;
    // Cut again as it plays: an item that is not locked, or one that went back to its stored text.
    static bool cutsAgain(const QueueItem& item)
    {
        return !item.playbackSettingsLocked || releasedItsText(item);
    }
    // Whether the read went back to its stored text, with no chunks, as the timeline leaves a read behind
    // the one that plays.
    static bool releasedItsText(const QueueItem& item);
    // The status line of an item whose text could not be read back.
    static inline const QString textFailure =
        QStringLiteral("Could not prepare this Playlist item for playback.");

    // False when the item's cache could not be planned for its new voice (the status texts say why).
    Task<bool> resolveInvalidatedVoice(QueueItem item);
    void invalidateVoiceOf(const QSet<QUuid>& itemIDs) { m_voiceInvalidatedItemIDs.unite(itemIDs); }
    void forgetVoiceInvalidation(const QUuid& itemID) { m_voiceInvalidatedItemIDs.remove(itemID); }
    void forgetVoiceInvalidations(const QSet<QUuid>& itemIDs) { m_voiceInvalidatedItemIDs.subtract(itemIDs); }
    bool isVoiceInvalidated(const QUuid& itemID) const { return m_voiceInvalidatedItemIDs.contains(itemID); }

private:
    // The engine, voice and names an item plays with, and whether its text is cut again (and for how long).
    struct PlaybackResolution {
        QueueItem item;
        bool cuts = false;
        double estimateSeconds = 0;
    };
    PlaybackResolution playbackResolution(const QueueItem& item, bool locksSettings) const;
    // Its text read back and, when it cuts, cut; safe on any thread.
    static Result<QueueItem, PlaylistStoreError> resolvedWithItsText(PlaybackResolution resolution);

    Dependencies d;
    QSet<QUuid> m_voiceInvalidatedItemIDs;
    Lifetime m_lifetime;
};

} // namespace vz
