#pragma once
// What a click in inspected text did, and the pieces of a jump into the joined replay of a History
// group: the group, the two chunkings of its joined text with the map between them, and the replay
// handed to read start.

#include "Vevozozu/app-state/records/TextInspectionRecords.h"
#include "Vevozozu/chunking/ReadNowPlaybackLocation.h"
#include "Vevozozu/history/HistoryEntry.h"
#include "Vevozozu/playlist/QueueItem.h"

#include <QList>
#include <QUuid>
#include <optional>
#include <variant>

namespace vz {

class TextInspectionClickNavigationOutcome {
public:
    // Playback moves to the chunk: a seek, a History replay, or a started Playlist item (whose new
    // timeline is expectedTimelineID).
    struct ActiveDestination {
        TextInspectionChunkID chunk;
        std::optional<QUuid> expectedTimelineID;
        bool operator==(const ActiveDestination&) const = default;
    };
    // Nothing plays: the Playlist's cursor moved to the chunk and the idle reading was rebuilt.
    struct IdlePlaylistCursor {
        TextInspectionChunkID chunk;
        bool operator==(const IdlePlaylistCursor&) const = default;
    };
    struct Ignored {
        bool operator==(const Ignored&) const = default;
    };

    static TextInspectionClickNavigationOutcome
    activeDestination(TextInspectionChunkID chunk, std::optional<QUuid> expectedTimelineID = std::nullopt)
    {
        return {ActiveDestination{chunk, expectedTimelineID}};
    }
    static TextInspectionClickNavigationOutcome idlePlaylistCursor(TextInspectionChunkID chunk)
    {
        return {IdlePlaylistCursor{chunk}};
    }
    static TextInspectionClickNavigationOutcome ignored() { return {Ignored{}}; }

    std::variant<ActiveDestination, IdlePlaylistCursor, Ignored> value;
    bool operator==(const TextInspectionClickNavigationOutcome&) const = default;
};

// A History group replayed as one read; its entries run newest first, so its joined text (the last
// entry's text first) reads in session order.
struct TextInspectionHistoryGroup {
    QUuid id;
    QList<HistoryEntry> entries;
    bool operator==(const TextInspectionHistoryGroup&) const = default;
};

struct HistoryGroupTextInspectionLayout {
    QList<TextInspectionChunkSpan> entryChunkSpans;  // each entry's chunks, itemID = the entry
    QList<TextInspectionChunkSpan> joinedChunkSpans; // the joined read's chunks, itemID = the group
    TextInspectionChunkIDMap activeChunkIDMap;       // joined chunk index -> the entry chunk covering it
    // The joined chunks when they were made from the entries' chunks; none when they came from the
    // group's saved audio (or nothing could be laid out).
    std::optional<QList<QueueItemPlaybackChunk>> joinedChunks;
};

struct TextInspectionHistoryReplayDestination {
    TextInspectionHistoryGroup group;
    qint64 startChunkIndex = 0;
    TextInspectionChunkIDMap activeChunkIDMap;
    std::optional<QList<QueueItemPlaybackChunk>> joinedChunks;
};

// What read start is asked to replay. joinsActivePlayback: with queue playback running, true joins it
// and false starts a new read; none leaves it to read start.
struct TextInspectionHistoryReplay {
    TextInspectionHistoryGroup group;
    HistoryReplayStartPosition start = HistoryReplayStartPosition::savedCheckpoint;
    std::optional<qint64> startChunkIndex;
    std::optional<qint64> startSourceUTF16Index;
    std::optional<bool> joinsActivePlayback;
    std::optional<TextInspectionChunkIDMap> activeChunkIDMap;
    std::optional<QList<QueueItemPlaybackChunk>> joinedChunks; // for a fresh synthesis only
};

} // namespace vz
