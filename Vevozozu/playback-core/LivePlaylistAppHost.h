#pragma once
// The Playlist's neighbours in the running application: the player's transport (its explicit stop), the
// state (whether the idle reading can play) and the queue timeline's start and seek. The transport, which
// holds the Playlist's operations, is made after them and attached once it exists; until then there is
// no read to stop.
//
// The Playlist's operations can outlive the playback they belong to (views hold them): once `alive` has
// gone, the calls that would reach the timeline or the transport do nothing. Main thread only.

#include "Vevozozu/playlist-app/PlaylistAppHost.h"
#include "platform/async/Lifetime.h"

namespace vz {

class AppState;
class QueueTimeline;
class ReadNowTransport;

class LivePlaylistAppHost final : public PlaylistAppHost {
public:
    struct Dependencies {
        const AppState& state;
        QueueTimeline& timeline;
        WeakLifetime alive; // of the timeline and the transport
    };
    explicit LivePlaylistAppHost(Dependencies dependencies) : d(std::move(dependencies)) {}
    void attachTransport(ReadNowTransport& transport) { m_transport = &transport; }

    bool performExplicitReadNowStop(std::function<void()> completed) override;
    Task<void> waitForExplicitPlaybackStop() override;
    bool canPlayIdleHugeReadingRequest() const override;

    void seekTimeline(const ReadNowPlaybackLocation& location, bool preservesPause) override;
    void startTimelinePlayback(const QueueItem& item, const ReadNowPlaybackLocation& startLocation,
                               bool keepsPlayerPresentation) override;

private:
    bool reachesTransport() const { return d.alive && m_transport; }

    Dependencies d;
    ReadNowTransport* m_transport = nullptr;
};

} // namespace vz
