#pragma once
// Records of the Zero Zov player that the state holds: the idle transport (the player's model of the
// Playlist while nothing plays), the Playlist position and navigator values, the mini-strip page shown
// while scrubbing, and the size the idle player starts in.

#include "Vevozozu/app-state/records/QueueTransport.h"
#include "Vevozozu/app-state/records/RawValues.h"
#include "word-timing/UTF16TextRange.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

namespace vz {

struct IdleReadNowTransport {
    QList<QueueItem> items;
    QHash<QUuid, QueueItem> itemsByID;
    QueueItemGrouping grouping;
    QueueTransportMetrics metrics;
    QUuid currentItemID;
    double currentMessageElapsedSeconds = 0;

    bool operator==(const IdleReadNowTransport&) const = default;

    // The entry under currentItemID; none when the id has no entry.
    std::optional<QueueItem> currentItem() const;
};

struct ReadNowOverlayQueueNavigationPosition {
    qsizetype index = 0; // zero-based
    qsizetype totalCount = 0;
    bool operator==(const ReadNowOverlayQueueNavigationPosition&) const = default;
};

struct ReadNowOverlayPlaylistNavigatorPresentation {
    qsizetype itemCount = 0;
    std::optional<qsizetype> currentIndex;
    std::optional<qsizetype> targetIndex;
    std::optional<QString> targetTitle;
    bool operator==(const ReadNowOverlayPlaylistNavigatorPresentation&) const = default;
};

struct ReadNowMiniStripResolvedPresentation {
    std::optional<QUuid> playlistItemID;
    qsizetype pageIndex = 0;
    QString text;
    std::optional<UTF16TextRange> highlightRange; // relative to text
    bool operator==(const ReadNowMiniStripResolvedPresentation&) const = default;
};

enum class ReadNowOverlayIdlePresentation { hugeReading, miniStrip, iconPill };
template <> struct RawValues<ReadNowOverlayIdlePresentation> {
    using E = ReadNowOverlayIdlePresentation;
    static constexpr RawValueList<E, 3> names{
        {VZ_RAW_CASE(E, hugeReading), VZ_RAW_CASE(E, miniStrip), VZ_RAW_CASE(E, iconPill)}};
};

// Defined by the player and its views; the state only keeps them.
class ReadNowMiniStripTextPaginator;
struct ReadNowMiniStripPaginatorCacheKey;

} // namespace vz
