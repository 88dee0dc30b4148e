#pragma once
// The Playlist's neighbours in the running application: the player's transport (its stop, play/pause
// and refresh), the queue timeline and its lookahead, the read-action clock and text inspection's idle
// reading view, and Book reading's control, which a cleared or removed Playlist item stops.
//
// The Playlist's operations can outlive the playback they belong to (views hold them): once `alive` has
// gone, the calls that would reach the timeline or the transport do nothing. Main thread only.

#include "Vevozozu/playlist-app/PlaylistAppHost.h"
#include "platform/async/Lifetime.h"

namespace vz {

class AppState;
class QueueLookaheadScheduling;
class QueueTimeline;
class ReadActionTiming;
class ReadNowTransport;
class BookReadingControl;
class TextInspectionOperations;

class LivePlaylistAppHost final : public PlaylistAppHost {
public:
    struct Dependencies {
        AppState& state;
        QueueTimeline& timeline;     // may be made after this host: nothing is called before it exists
        ReadNowTransport& transport; // likewise
        QueueLookaheadScheduling& lookahead;
        ReadActionTiming& readActionTiming;
        TextInspectionOperations& textInspection; // likewise
        BookReadingControl& bookReading;
        WeakLifetime alive; // of the collaborators above
    };
    explicit LivePlaylistAppHost(Dependencies dependencies) : d(std::move(dependencies)) {}

    bool performExplicitReadNowStop(std::function<void()> completed) override;
    Task<void> waitForExplicitPlaybackStop() override;
    void toggleReadNowPlayPause() override;
    bool canPlayIdleHugeReadingRequest() const override;
    bool hasLiveReadSession() const override;

    void clearTimelinePlaybackState() override;
    void forgetPlaylistAudioCachePlans(const QSet<QUuid>& queueItemIDs) override;
    void cancelQueueLookahead() override;
    void startQueueLookahead() override;
    void seekTimeline(const ReadNowPlaybackLocation& location, bool preservesPause) override;
    void cancelTimelineNavigation() override;
    void forgetTimelinePlayback(const QSet<QUuid>& queueItemIDs) override;
    void startTimelinePlayback(const QueueItem& item, const ReadNowPlaybackLocation& startLocation,
                               bool keepsPlayerPresentation) override;
    void refreshPlayerQueueState() override;

    void showIdleHugeReadingForPlaylist(const std::optional<QUuid>& presentationID) override;
    void stopActiveBookReadingSession() override;

    void beginReadActionTiming() override;
    void cancelPendingReadActionTiming() override;

private:
    Dependencies d;
};

} // namespace vz
