#pragma once
// The Playlist's neighbours with the application's queue timeline and lookahead behind the timeline calls;
// the player, Book reading and the read-action clock keep the stand-in's behaviour until they arrive.
// Attached once the timeline exists (the timeline's host needs the Playlist first); before that, and after
// detach, the stand-in answers.

#include "Vevozozu/playlist-app/StandInPlaylistAppHost.h"

namespace vz {

class QueueTimelineAssembly;

class TimelinePlaylistAppHost final : public StandInPlaylistAppHost {
public:
    using StandInPlaylistAppHost::StandInPlaylistAppHost;
    void attach(QueueTimelineAssembly* timeline) { m_timeline = timeline; }

    void clearTimelinePlaybackState() override;
    void cancelQueueLookahead() override;
    void startQueueLookahead() override;
    void seekTimeline(const ReadNowPlaybackLocation& location, bool preservesPause) override;
    void startTimelinePlayback(const QueueItem& item, const ReadNowPlaybackLocation& startLocation,
                               bool keepsPlayerPresentation) override;

private:
    QueueTimelineAssembly* m_timeline = nullptr;
};

} // namespace vz
