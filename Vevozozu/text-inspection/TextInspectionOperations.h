#pragma once
// The application state's text inspection operations that reach beyond the state: the idle reading of
// the Playlist (the player's large view showing the entry at the Playlist's cursor, with the position
// highlighted and a Play action, completed once its saved audio is looked up) and how the player
// settles when a read ends; a History read session restored from one of its reads as one joined
// replay; and click-to-jump, which seeks the queue, starts or moves the Playlist, or seeks or starts a
// History replay, and says which it did. What they ask above them goes to the host; what they only tell
// the Playlist, the player and the timeline are signals. Main thread; the state and the host outlive the
// operations.

#include "Vevozozu/app-state/records/TextInspectionRecords.h"
#include "Vevozozu/chunking/PlaybackTextHighlight.h"
#include "Vevozozu/text-inspection/TextInspectionHost.h"
#include "Vevozozu/text-inspection/TextInspectionNavigationRecords.h"
#include "platform/async/Lifetime.h"
#include "platform/async/OwnedTasks.h"

#include <QObject>

#include <algorithm>
#include <functional>
#include <optional>

namespace vz {

class AppState;

// An index limited to a list's chunks; 0 for none.
inline qint64 clampedChunk(qint64 index, qsizetype count)
{
    return count <= 0 ? 0 : std::clamp<qint64>(index, 0, count - 1);
}

class TextInspectionOperations : public QObject {
    Q_OBJECT
public:
    TextInspectionOperations(AppState& state, TextInspectionHost& host);

    // Idle reading of the Playlist.
    // The entry at the Playlist's cursor, else the selected one.
    std::optional<PlaylistItem> idlePlaylistReadingTarget() const;
    bool hasIdlePlaylistReadingTarget() const;
    // Builds the idle reading of the target entry and starts looking up its saved audio; with timeline
    // playback active, or without a target, it only clears the idle transport.
    // An entry with a text of more than `textCutOnTheLoop` characters is built a few turns later: its
    // chunks are cut off the loop.
    void showIdleHugeReadingForPlaylist(const std::optional<QUuid>& presentationID);
    static constexpr qsizetype textCutOnTheLoop = 200'000;
    void applyIdleHugeReadingProjection(const PlaylistItem& entry, const QList<QueueItem>& items,
                                        const std::optional<QUuid>& presentationID);
    void syncIdlePlaylistHighlight(const PlaylistItem& entry);
    // The saved audio found for the items the idle reading showed: the same presentation is rebuilt with
    // it while the reading still shows that entry (nothing else was shown or cancelled since).
    void applyIdleReadingHydration(const QUuid& itemID, const QList<QueueItem>& hydrated);
    // While the player shows its large view: the live queue's request becomes the idle one, so the view
    // goes on showing what was just read. True when the player was in its large view.
    bool refreshIdleHugeReadingRequest();
    // showsHugeReading: what refreshIdleHugeReadingRequest answered just before; mayShowIdlePlaylist:
    // the player may turn to the Playlist; keepsPlayerOpen; rewoundPlaylist: a stop put the Playlist
    // back to an entry's start.
    void settleReadNowOverlayAfterPlayback(bool showsHugeReading, bool mayShowIdlePlaylist,
                                           bool keepsPlayerOpen, bool rewoundPlaylist);

    // History.
    // The saved audio's chunks of one read when asked and available, else its text chunked afresh for
    // the engine selected now.
    QList<QueueItemPlaybackChunk> textInspectionPlaybackChunks(const HistoryEntry& entry,
                                                               bool preferringOriginalReplay) const;
    // readingOrder: the group's entries in session order.
    HistoryGroupTextInspectionLayout historyGroupTextInspectionLayout(const TextInspectionHistoryGroup& group,
                                                                      const QList<HistoryEntry>& readingOrder,
                                                                      bool preferringOriginalReplay) const;
    // The whole session replayed as one read from `entry`, at its start or its saved position; false,
    // with the reason in the interaction status, when nothing played.
    Task<bool> restoreQueueSession(HistoryEntry entry, QList<HistoryEntry> sessionEntries,
                                   HistoryReplayStartPosition start, bool usesOriginalVoice,
                                   std::optional<bool> joinsActivePlayback);

    // Click-to-jump.
    TextInspectionClickNavigationOutcome navigateTextInspectionClick(const TextInspectionChunkSpan& span,
                                                                     std::optional<qint64> sourceUTF16Index,
                                                                     TextInspectionPanelSource panelSource,
                                                                     const QUuid& ownerID);
    // None when the item is no Playlist segment.
    std::optional<TextInspectionClickNavigationOutcome>
    playlistTextInspectionClickOutcome(const QUuid& itemID, qint64 chunkIndex,
                                       std::optional<qint64> sourceUTF16Index);
    void navigateHistoryTextInspectionClick(const QUuid& ownerID, const QUuid& itemID, qint64 chunkIndex,
                                            std::optional<qint64> sourceUTF16Index,
                                            bool matchingEntryInAnySession);
    std::optional<TextInspectionHistoryReplayDestination>
    historyTextInspectionReplayDestination(const QUuid& sessionID, const QUuid& itemID,
                                           qint64 chunkIndex) const;
    Task<bool> replayHistoryTextInspectionDestination(TextInspectionHistoryReplayDestination destination,
                                                      std::optional<qint64> sourceUTF16Index);
    Task<bool> replayHistoryTextInspectionGroup(TextInspectionHistoryGroup group, qint64 chunkIndex,
                                                std::optional<qint64> sourceUTF16Index);

    // Replays that clicks started and nobody waits for; they end with the operations at the latest.
    std::size_t runningReplays() const { return m_replays.running(); }

signals:
    // The Playlist: the idle reading was dropped, with the saved-audio lookup of what it showed, or it
    // was built over these items of the entry, their saved audio not yet looked up; its cursor goes to a
    // place in a segment.
    void idlePlaylistHydrationCancelled();
    void idleReadingShown(const PlaylistItem& entry, const QList<QueueItem>& items);
    void playlistLocationChosen(const QUuid& segmentID, qint64 sourceUTF16Index, qint64 chunkIndex,
                                std::optional<double> approximateElapsedSeconds, bool terminalCompletion);

    // The player: its idle transport over the entry's items, or none; the mini strip's live location,
    // followed or set with a highlight kind; the reading view was rebuilt or settled (the player shows it
    // anew); the player was let go after a read, with nothing to show.
    void idleTransportBuilt(const PlaylistItem& entry, const QList<QueueItem>& items);
    void idleTransportCleared();
    void miniStripLocationSynced(const ReadNowPlaybackLocation& location);
    void miniStripLocationSet(const ReadNowPlaybackLocation& location, const PlaybackTextHighlightKind& kind,
                              bool highlightsCoarseChunk);
    void readingViewUpdated();
    void playerReleased();

    // The queue timeline: a click chose a place to jump to; the idle Playlist player waits to come back
    // until the playing timeline has been cleared.
    void jumpChosen(const ReadNowPlaybackLocation& location, bool preservesPause);
    void idleReadingWaitsForCleanup();

private:
    // The idle reading of an entry with a text too long to cut on the loop: its items are made off it,
    // and shown when the entry still is the target and nothing plays.
    Task<void> showIdleHugeReadingOffTheLoop(PlaylistItem entry, std::optional<QUuid> presentationID);
    void showIdleHugeReading(const PlaylistItem& entry, const QList<QueueItem>& items,
                             const std::optional<QUuid>& presentationID);
    // A session's entries in session order (by order, absent last, then start time).
    QList<HistoryEntry> sessionEntries(const QUuid& sessionID) const;
    // The last character of a segment of the idle reading, in its last chunk; none outside it.
    std::optional<ReadNowPlaybackLocation> lastCharacterOf(const QUuid& segmentID) const;

    // What the idle reading shows while its saved audio is looked up; none once that was cancelled.
    struct ShownIdleReading {
        PlaylistItem entry;
        std::optional<QUuid> presentationID;
    };
    void cancelIdleReadingHydration();

    AppState& m_state;
    TextInspectionHost& m_host;
    std::optional<ShownIdleReading> m_hydrating;
    Lifetime m_lifetime;
    TaskHandle<> m_idleReadingBuild;
    OwnedTasks m_replays; // last: the replays end before anything they use
};

} // namespace vz
