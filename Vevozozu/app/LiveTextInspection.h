/*
 * Connects the text inspection operations to the running application through one host object, and
 * ties that host and the operations to a single owner. LiveTextInspection holds the host in a
 * shared pointer and the operations as a member, and callers reach both through its accessors.
 * Read start is supplied after construction: attach passes a weak reference down to the host, so
 * neither class keeps read start alive. The state, the timeline and the transport are held by
 * plain reference and must outlive these objects.
 */
#pragma once
// Text inspection in the running application: its host over the Playlist's operations, the player's
// transport and panel, the queue timeline and read start, and the operations over that host, attached to
// read start's host (the idle reading, the settling, the session restore) and to the transport (the
// idle reading and the word highlight of its scrubs) while this lives.

#include "Vevozozu/text-inspection/TextInspectionHost.h"
#include "Vevozozu/text-inspection/TextInspectionOperations.h"

#include <memory>

namespace vz {

class AppState;
class LiveReadNowTransport;
class PlaylistOperations;
class ReadStart;
class TimelineReadStartHost;

class LiveTextInspectionHost final : public TextInspectionHost {
public:
    LiveTextInspectionHost(AppState& state, std::shared_ptr<PlaylistOperations> playlist,
                           TimelineReadStartHost& timeline, LiveReadNowTransport& transport);
    // History replays go through read start once it exists; until then none starts.
    void attach(std::weak_ptr<ReadStart> readStart) { m_readStart = std::move(readStart); }

    QueueItem playlistQueueItem(const PlaylistItem& item, const PlaylistSegment& segment) const override;
    void cancelIdlePlaylistReaderHydration() override;
    void hydrateIdlePlaylistReaderItems(const PlaylistItem& item, QList<QueueItem> items,
                                        std::function<void(QList<QueueItem>)> completion) override;
    // Positions count UTF-16 code units, as QString indexes do: after one plain letter and one
    // emoji the next letter is at index 3, since the emoji takes two units. An empty
    // approximateElapsedSeconds means that no time is given, which is not the same as 0 seconds.
    void recordPlaylistLocation(const QUuid& segmentID, qint64 sourceUTF16Index, qint64 chunkIndex,
                                std::optional<double> approximateElapsedSeconds,
                                bool terminalCompletion) override;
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
    qint64 currentPlaybackChunkIndex(const QueueItem& item) const override;
    ReadNowPlaybackLocation resolvedPlaybackLocation(const QueueItem& item, qint64 chunkIndex,
                                                     std::optional<qint64> sourceUTF16Index,
                                                     const QList<QueueItemPlaybackChunk>& chunks,
                                                     const QString& backendID) const override;
    std::optional<double> resumeElapsedSeconds(const HistoryEntry& entry) const override;
    qint64 playbackChunkID(double elapsedSeconds, const QList<QueueItemPlaybackChunk>& chunks) const override;

    QList<QueueItemPlaybackChunk> makePlaybackChunks(const QString& text, const QString& backendID,
                                                     double estimatedDurationSeconds) const override;
    // No value and an empty list are different answers, so test the optional before using the
    // chunks.
    std::optional<QList<QueueItemPlaybackChunk>>
    originalReplayChunks(const QList<HistoryEntry>& entries) const override;
    bool canReplayOriginalAudio(const QList<HistoryEntry>& entries) const override;
    // The replay is taken by value: a coroutine copies its parameters into its own frame, while a
    // reference could dangle once the caller's temporary is gone.
    Task<bool> replayHistoryGroupFromOriginalAudio(TextInspectionHistoryReplay replay) override;
    Task<bool> replayHistoryGroup(TextInspectionHistoryReplay replay) override;

private:
    AppState& m_state;
    std::shared_ptr<PlaylistOperations> m_playlist;
    TimelineReadStartHost& m_timeline;
    LiveReadNowTransport& m_transport;
    // Lock it at each use: before attach, and after read start is destroyed, lock gives null.
    std::weak_ptr<ReadStart> m_readStart;
};

// Copying is deleted, which also rules out moving, so the references given out by operations and
// host stay valid for as long as this object lives.
class LiveTextInspection {
public:
    LiveTextInspection(AppState& state, std::shared_ptr<PlaylistOperations> playlist,
                       TimelineReadStartHost& timeline, LiveReadNowTransport& transport);
    ~LiveTextInspection();
    LiveTextInspection(const LiveTextInspection&) = delete;
    LiveTextInspection& operator=(const LiveTextInspection&) = delete;

    void attach(std::weak_ptr<ReadStart> readStart) { m_host->attach(std::move(readStart)); }
    TextInspectionOperations& operations() { return m_operations; }
    LiveTextInspectionHost& host() { return *m_host; }

private:
    // Declared before m_operations, so it is built first and destroyed after them; in the other
    // order the operations would be set up before their host exists.
    std::shared_ptr<LiveTextInspectionHost> m_host;
    TextInspectionOperations m_operations;
    TimelineReadStartHost& m_timeline;
    LiveReadNowTransport& m_transport;
};

} // namespace vz
