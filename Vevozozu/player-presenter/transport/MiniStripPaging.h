#pragma once
// The mini strip's paging on the state's side: one cached paginator for the queue group being read, the
// page of the live playback location (or of the displayed scrub preview) with its highlight, published
// through the player's text fields. Pagination runs only when the cache key changes, and never holds the
// loop long, whatever the texts' length: the document of a long group is built off the loop, and its pages
// are laid out in slices, the first at once, the rest on later turns of the loop. A page not laid out yet
// resolves to nothing; the live page asked for meanwhile, and the scrub preview's, are shown once it is.

#include "Vevozozu/app-state/records/PlayerTransportRecords.h"
#include "Vevozozu/chunking/PlaybackTextHighlight.h"
#include "Vevozozu/chunking/ReadNowPlaybackLocation.h"
#include "Vevozozu/player-views/ReadNowMiniStripTextPaginator.h"
#include "platform/async/Executor.h"
#include "platform/async/Lifetime.h"
#include "platform/async/OwnedTasks.h"

#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>

namespace vz {

class AppState;
class ReadNowOverlayPresenting;

struct ReadNowMiniStripPaginatorCacheKey {
    std::optional<QUuid> playlistItemID;
    QList<ReadNowMiniStripTextPaginator::Segment> segments;
    QList<PlaylistText> texts; // the items' texts the segments were read from, told apart unread
    double textLaneWidth = 0;  // as stored, before the 1-point minimum
    QStringList emphasizedTerms;
    bool operator==(const ReadNowMiniStripPaginatorCacheKey&) const = default;
};

// A QObject so the transport connects text inspection's mini-strip locations to it directly.
class MiniStripPaging : public QObject {
public:
    // The measurer lays pages out in the strip's font (15 points, semibold).
    MiniStripPaging(AppState& state, ReadNowOverlayPresenting& overlay,
                    std::shared_ptr<const ReadNowTextMeasuring> measurer);
    ~MiniStripPaging();
    MiniStripPaging(const MiniStripPaging&) = delete;
    MiniStripPaging& operator=(const MiniStripPaging&) = delete;

    void updateMiniStripTextLaneWidth(double width, bool refreshesOverlay);
    bool updateMiniStripLivePage(const ReadNowPlaybackLocation& location,
                                 const PlaybackTextHighlightKind& kind, bool highlightsCoarseChunk);
    bool syncMiniStripLiveLocation(const ReadNowPlaybackLocation& location);
    void refreshMiniStripScrubPresentation();
    void resetMiniStripPaging(bool keepingScrubPresentation);

    std::optional<ReadNowMiniStripResolvedPresentation>
    resolveMiniStripPresentation(const ReadNowPlaybackLocation& location,
                                 const std::optional<PlaybackTextHighlightKind>& kind,
                                 bool highlightsCoarseChunk);
    std::shared_ptr<ReadNowMiniStripTextPaginator> miniStripPaginator(const QUuid& queueItemID);
    QStringList miniStripEmphasizedTerms(const QUuid& queueItemID) const;

    // Laid-out paginators since construction, for tests and benchmarks of the cache.
    int paginationCount() const { return m_paginations; }
    double miniStripTextLaneWidth() const { return m_miniStripTextLaneWidth; }
    // The live playback location the strip shows, and its page.
    const std::optional<ReadNowPlaybackLocation>& miniStripLiveLocation() const
    {
        return m_miniStripLiveLocation;
    }
    std::optional<qsizetype> miniStripLivePageIndex() const { return m_miniStripLivePageIndex; }

    // Text layouts in one slice of pagination: a few milliseconds' worth.
    static constexpr int layoutsPerSlice = 256;
    // From this many UTF-16 units in a group, its document is built off the loop (about 15 ms of work).
    static constexpr qsizetype documentOffTheLoopLength = 100'000;

private:
    struct LivePageRequest {
        ReadNowPlaybackLocation location;
        PlaybackTextHighlightKind kind;
        bool highlightsCoarseChunk = false;
    };
    bool describes(const ReadNowMiniStripPaginatorCacheKey& key, const std::optional<QUuid>& playlistItemID,
                   const QStringList& emphasizedTerms, const QList<QueueItem>& items) const;
    void install(std::shared_ptr<const ReadNowMiniStripPaginatorCacheKey> key,
                 std::shared_ptr<ReadNowMiniStripTextPaginator> paginator);
    Task<void> buildOffTheLoop(std::shared_ptr<const ReadNowMiniStripPaginatorCacheKey> key);
    bool isPaginating() const;
    void schedulePaginationSlice();
    void paginateNextSlice();
    void showWhatWaited();
    void dropPaginator();

    AppState& m_state;
    ReadNowOverlayPresenting& m_overlay;
    std::shared_ptr<const ReadNowTextMeasuring> m_measurer;
    int m_paginations = 0;
    double m_miniStripTextLaneWidth = 466.0; // points
    std::shared_ptr<const ReadNowMiniStripPaginatorCacheKey> m_miniStripPaginatorCacheKey;
    std::shared_ptr<ReadNowMiniStripTextPaginator> m_miniStripPaginator;
    std::optional<ReadNowPlaybackLocation> m_miniStripLiveLocation;
    std::optional<PlaybackTextHighlightKind> m_miniStripLiveHighlightKind;
    bool m_miniStripLiveHighlightsCoarseChunk = false;
    std::optional<qsizetype> m_miniStripLivePageIndex;
    std::optional<QUuid> m_miniStripLivePlaylistItemID;
    // A live page whose page was not laid out yet when it was asked for.
    std::optional<LivePageRequest> m_pendingLivePage;
    std::optional<TimerId> m_paginationSlice;
    // The key whose paginator is being built off the loop.
    std::shared_ptr<const ReadNowMiniStripPaginatorCacheKey> m_buildingKey;
    Lifetime m_lifetime;
    OwnedTasks m_tasks; // last: the build ends before anything it uses
};

} // namespace vz
