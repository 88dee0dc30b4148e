// History reads in inspected text: the chunks of one read, the two chunkings of a group's joined text,
// and the restore of a read session from one of its reads.

#include "Vevozozu/text-inspection/TextInspectionOperations.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/History.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/text-inspection/TextUtilities.h"
#include "Vevozozu/text-inspection/detail/ReadGroups.h"
#include "Vevozozu/text-inspection/detail/TextInspectionLayout.h"

#include <algorithm>

namespace vz {

// Divides history reads into chunks and lines up two chunkings of a group's joined text: one entry
// by entry, one over the whole. textInspectionPlaybackChunks supplies the chunks of a single read,
// historyGroupTextInspectionLayout places both chunkings on the joined text and links them, and
// restoreQueueSession uses that link to turn a place in one read into a start in the session's
// joined replay. The voice preference has to stay the same through all these steps, since it
// decides which chunks are counted.
QList<QueueItemPlaybackChunk>
TextInspectionOperations::textInspectionPlaybackChunks(const HistoryEntry& entry,
                                                       bool preferringOriginalReplay) const
{
    // Saved replay chunks are used as they are. When the host has none, the text is chunked afresh
    // for the currently selected backend.
    if (preferringOriginalReplay)
        if (auto saved = m_host.originalReplayChunks({entry}))
            return *saved;
    // The duration is at least one second, so an entry with an estimate of 0 is passed on as 1.0.
    return m_host.makePlaybackChunks(trimmingWhitespace(entry.fullText), m_state.voices().selectedBackendID(),
                                     double(std::max<qint64>(entry.estimatedDurationSeconds, 1)));
}

// Both callers here, the click replay and restoreQueueSession, pass readingOrder in session order
// and group.entries as its reverse.
HistoryGroupTextInspectionLayout
TextInspectionOperations::historyGroupTextInspectionLayout(const TextInspectionHistoryGroup& group,
                                                           const QList<HistoryEntry>& readingOrder,
                                                           bool preferringOriginalReplay) const
{
    const QString joinedText = joinedHistoryGroupText(group.entries);
    QList<TextInspectionChunkPlacement> entryChunks;
    QList<QueueItemPlaybackChunk> flattened;
    // Two lists grow in step: entryChunks remembers which entry owns a chunk, and flattened keeps
    // the bare chunks for a joined list.
    for (const HistoryEntry& entry : readingOrder)
        for (const QueueItemPlaybackChunk& chunk :
             textInspectionPlaybackChunks(entry, preferringOriginalReplay)) {
            entryChunks.append({entry.id, chunk});
            flattened.append(chunk);
        }
    HistoryGroupTextInspectionLayout layout;
    layout.entryChunkSpans = textInspectionChunkSpans(joinedText, entryChunks);
    // Without entry spans there is nothing to match against, so the joined spans and the map stay
    // empty too.
    if (layout.entryChunkSpans.isEmpty())
        return layout;

    QList<QueueItemPlaybackChunk> joined;
    // Saved chunks of the whole group take precedence. layout.joinedChunks is then left empty and
    // only the spans describe them.
    if (auto saved = preferringOriginalReplay ? m_host.originalReplayChunks(group.entries) : std::nullopt) {
        joined = *saved;
    } else {
        // The flattened chunks come from separate entries, each with its own ids, so they are
        // renumbered before they serve as chunks of one item.
        joined = renumberedPlaybackChunks(flattened);
        layout.joinedChunks = joined;
    }
    QList<TextInspectionChunkPlacement> joinedChunks;
    for (const QueueItemPlaybackChunk& chunk : joined)
        joinedChunks.append({group.id, chunk});
    layout.joinedChunkSpans = textInspectionChunkSpans(joinedText, joinedChunks);
    // Links each joined chunk to the entry chunk that best matches its range. A joined chunk
    // without a match gets no key in the map.
    for (const TextInspectionChunkSpan& span : layout.joinedChunkSpans)
        if (const auto match = bestMatchingChunkSpan(span.range, layout.entryChunkSpans))
            layout.activeChunkIDMap.insert(span.chunkIndex, match->id());
    return layout;
}

// The result is false, with a status message, when the entry is not among sessionEntries or its
// start cannot be mapped to the joined text. Otherwise it is the host's replay result.
Task<bool> TextInspectionOperations::restoreQueueSession(HistoryEntry entry,
                                                         QList<HistoryEntry> sessionEntries,
                                                         HistoryReplayStartPosition start,
                                                         bool usesOriginalVoice,
                                                         std::optional<bool> joinsActivePlayback)
{
    const auto fail = [&] {
        m_state.status().setInteractionStatus(QStringLiteral("Could not restore this queue session from ") +
                                              entry.title + u'.');
        return false;
    };
    qint64 resumeChunk = 0;
    if (start == HistoryReplayStartPosition::savedCheckpoint) {
        const QList<QueueItemPlaybackChunk> chunks = textInspectionPlaybackChunks(entry, usesOriginalVoice);
        // The host must find a resume point and there must be chunks; otherwise reading starts at
        // chunk 0. With the original voice the entry's stored index is used, or 0 if it has none,
        // and with another voice the host's id.
        if (const auto resumeAt = m_host.resumePlaybackChunkID(entry, chunks); resumeAt && !chunks.isEmpty())
            resumeChunk = usesOriginalVoice ? clampedChunk(entry.resumeChunkIndex.value_or(0), chunks.size())
                                            : *resumeAt;
    }

    QList<HistoryEntry> ordered = std::move(sessionEntries);
    sortHistoryEntriesBySessionOrder(ordered);
    const auto found = std::find_if(ordered.cbegin(), ordered.cend(),
                                    [&](const HistoryEntry& e) { return e.id == entry.id; });
    if (found == ordered.cend())
        co_return fail();
    // The resume chunk is clamped again, this time against the chunks of the session's own copy of
    // the entry, which is the one the layout places.
    const qsizetype count = textInspectionPlaybackChunks(*found, usesOriginalVoice).size();
    const TextInspectionChunkID startChunk{found->id, clampedChunk(resumeChunk, count)};

    TextInspectionHistoryGroup group;
    // Order A, B, C becomes the group C, B, A with the id of C. The entry was found in the list,
    // so it is not empty.
    group.entries = QList<HistoryEntry>(ordered.crbegin(), ordered.crend());
    group.id = group.entries.front().id;
    const HistoryGroupTextInspectionLayout layout =
        historyGroupTextInspectionLayout(group, ordered, usesOriginalVoice);
    const auto joinedStart =
        mappedTextInspectionChunkIndex(startChunk, layout.entryChunkSpans, layout.joinedChunkSpans);
    if (!joinedStart)
        co_return fail();

    TextInspectionHistoryReplay replay;
    replay.group = group;
    replay.start = HistoryReplayStartPosition::savedCheckpoint;
    // The requested start is already contained in this index: for a start other than
    // savedCheckpoint, resumeChunk stayed 0.
    replay.startChunkIndex = *joinedStart;
    replay.joinsActivePlayback = joinsActivePlayback;
    replay.activeChunkIDMap = layout.activeChunkIDMap;
    if (usesOriginalVoice && m_host.canReplayOriginalAudio(group.entries))
        co_return co_await m_host.replayHistoryGroup(std::move(replay), true);
    replay.joinedChunks = layout.joinedChunks;
    co_return co_await m_host.replayHistoryGroup(std::move(replay), false);
}

// Returns a sorted copy and leaves the history state as it is; an unknown session gives an empty
// list.
QList<HistoryEntry> TextInspectionOperations::sessionEntries(const QUuid& sessionID) const
{
    for (const HistorySessionEntries& session : m_state.history().historyReadSessionGroups())
        if (session.session.id == sessionID) {
            QList<HistoryEntry> entries = session.entries;
            sortHistoryEntriesBySessionOrder(entries);
            return entries;
        }
    return {};
}

} // namespace vz
