/*
 * Declares the application's implementation of TextInspectionHost, an object that holds its
 * collaborators by reference and answers each override through them. The caller fills a
 * Dependencies struct, the constructor copies it into d, and the methods then work from d or from
 * their arguments alone. No other state is kept, so the order of calls matters only to the
 * collaborators.
 */
#pragma once
// Text inspection's neighbours in the running application: the Playlist's operations (queue items of its
// segments, saved-audio hydration, cursor, playback), the player's transport and panel (the idle
// transport, the mini strip, the refresh), the queue timeline (seek, positions) and read start (chunking,
// the History replays). Main thread only; every collaborator outlives the operations this serves.

#include "Vevozozu/text-inspection/TextInspectionHost.h"

#include <memory>

namespace vz {

// Forward declarations are enough here, since the class holds these only as references or through
// a shared_ptr; the method bodies need the full headers.
class AppState;
class LiveTransportNeighbors;
class PlaylistAudioCaching;
class PlaylistOperations;
class QueueTimeline;
class ReadNowTransport;
class ReadStart;

class LiveTextInspectionHost final : public TextInspectionHost {
public:
    // The reference members must be bound when the struct is made and cannot be rebound, so a host
    // keeps the same collaborators for life.
    struct Dependencies {
        AppState& state;
        PlaylistOperations& playlist;
        QueueTimeline& timeline;
        ReadNowTransport& transport;
        LiveTransportNeighbors& neighbors;
        ReadStart& readStart;
        // Where a Playlist read's replay audio is kept; none: nothing is.
        std::shared_ptr<PlaylistAudioCaching> cacheStore;
    };
    // Copying the struct copies no collaborator: the references still name the same objects, and
    // cacheStore gains one more owner.
    explicit LiveTextInspectionHost(Dependencies dependencies) : d(dependencies) {}

    QueueItem playlistQueueItem(const PlaylistItem& item, const PlaylistSegment& segment) const override;
    void cancelIdlePlaylistReaderHydration() override;
    void hydrateIdlePlaylistReaderItems(const PlaylistItem& item, QList<QueueItem> items,
                                        std::function<void(QList<QueueItem>)> completion) override;
    // The source index counts UTF-16 code units, as QString does: with one letter, then an emoji
    // that takes a surrogate pair, the next letter is at 3, not 2.
    void recordPlaylistLocation(const QUuid& segmentID, qint64 sourceUTF16Index, qint64 chunkIndex,
                                std::optional<double> approximateElapsedSeconds,
                                bool terminalCompletion) override;
    // Two adjacent optional-like choices meet here: start names an explicit location, while
    // resumesSavedLocation is a separate flag, and both are passed on without being reconciled.
    bool playPlaylistItem(const QUuid& itemID, const std::optional<ReadNowPlaybackLocation>& start,
                          bool resumesSavedLocation, bool startsWhenPaused,
                          bool keepsPlayerPresentation) override;

    void applyIdleReadNowTransport(const PlaylistItem& item, const QList<QueueItem>& items) override;
    void clearIdleReadNowTransport() override;
    void syncMiniStripLiveLocation(const ReadNowPlaybackLocation& location) override;
    void setMiniStripLiveLocation(const ReadNowPlaybackLocation& location,
                                  const PlaybackTextHighlightKind& kind, bool highlightsCoarseChunk) override;
    void refreshPlayer() override;
    bool hasPlayerPanel() const override;
    bool isPlayerShowingHugeReading() const override;
    bool isPlayerExplicitlyHidden() const override;
    void dismissPlayerPanel() override;

    void seekTimeline(const ReadNowPlaybackLocation& location, bool preservesPause) override;
    void restoreIdlePlaylistPlayerAfterTimelineCleanup() override;
    qint64 currentPlaybackChunkIndex(const QueueItem& item) const override;
    ReadNowPlaybackLocation resolvedPlaybackLocation(const QueueItem& item, qint64 chunkIndex,
                                                     std::optional<qint64> sourceUTF16Index,
                                                     const QList<QueueItemPlaybackChunk>& chunks,
                                                     const QString& backendID) const override;
    std::optional<double> resumeElapsedSeconds(const HistoryEntry& entry) const override;
    qint64 playbackChunkID(double elapsedSeconds, const QList<QueueItemPlaybackChunk>& chunks) const override;

    QList<QueueItemPlaybackChunk> makePlaybackChunks(const QString& text, const QString& backendID,
                                                     double estimatedDurationSeconds) const override;
    // nullopt stands both for a failed lookup and for no plan; callers cannot tell the two apart.
    std::optional<QList<QueueItemPlaybackChunk>>
    originalReplayChunks(const QList<HistoryEntry>& entries) const override;
    bool canReplayOriginalAudio(const QList<HistoryEntry>& entries) const override;
    Task<bool> replayHistoryGroupFromOriginalAudio(TextInspectionHistoryReplay replay) override;
    Task<bool> replayHistoryGroup(TextInspectionHistoryReplay replay) override;

private:
    // A const method can still call non-const members of the collaborators, because constness does
    // not pass through a reference.
    Dependencies d;
};

} // namespace vz
