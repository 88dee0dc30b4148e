/*
 * Builds text inspection requests from queue items, for the live queue and for a group handed in
 * by a caller. The live path makes a cache key and returns the cached request on a hit; on a miss
 * it takes the whole queue or a stretch around the current read, depending on the total text size.
 * Both paths then read the stored texts back before the snapshot, chunk layout and read spans are
 * made, so that these work on the same strings. Positions in the current text refer to the
 * snapshot's joined text, so the group must not change between those steps.
 */
#include "Vevozozu/text-inspection/TextInspectionProjection.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/TextInspection.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/text-inspection/detail/ReadGroups.h"
#include "Vevozozu/text-inspection/detail/TextInspectionLayout.h"

#include <QStringList>
#include <algorithm>

namespace vz {

namespace {

// Goes from the item to its Playlist entry and from there to the entry's zero-based position, so
// the first entry gives 1. Items that belong to one entry share its number; an item without an
// entry has none.
std::optional<qint64> playlistPosition(const AppState& state, const QUuid& itemID)
{
    const Playlist& playlist = state.playlist();
    const std::optional<QUuid> entry = playlist.playlistItemID(itemID);
    if (!entry)
        return std::nullopt;
    const std::optional<qsizetype> position = playlist.playlistItemPosition(*entry);
    if (!position)
        return std::nullopt;
    return qint64(*position) + 1;
}

// currentText has to be the joined text of this same group, because the items are placed in it by
// their own texts, in group order.
QList<TextInspectionItemSpan> itemSpansIn(const AppState& state, const QString& currentText,
                                          const QueueItemGroup& group)
{
    QList<TextInspectionItemPlacement> items;
    items.reserve(group.items.size());
    for (const QueueItem& item : group.items)
        items.append({item.id, item.fullText.loadedOrPreview(), playlistPosition(state, item.id)});
    return textInspectionItemSpans(currentText, items);
}

// The item with its texts read back once, so that the texts and layouts made of it share them.
QueueItem withTextsReadBack(QueueItem item)
{
    item.fullText = item.fullText.loadedOrPreview();
    if (item.originalSourceText)
        item.originalSourceText = item.originalSourceText->loadedOrPreview();
    return item;
}

// Works on its own copy, so the group the caller holds keeps its texts as stored.
QueueItemGroup withTextsReadBack(QueueItemGroup group)
{
    for (QueueItem& item : group.items)
        item = withTextsReadBack(std::move(item));
    return group;
}

QString elidedText(const PlaylistText& text)
{
    QString preview = text.preview();
    if (text.size() <= preview.size())
        return preview;
    // A preview cut in the middle of a surrogate pair would leave half a character before the
    // ellipsis: 200 units ending in a high surrogate become 199 and the ellipsis.
    if (!preview.isEmpty() && preview.back().isHighSurrogate())
        preview.chop(1);
    return preview + QChar(0x2026);
}

// An item out of the projection's reach, as its first characters: one chunk, so that a click in it
// starts the item, and nothing read back.
QueueItem elided(QueueItem item)
{
    item.fullText = elidedText(item.fullText);
    if (item.originalSourceText)
        item.originalSourceText = elidedText(*item.originalSourceText);
    // The chunks belong to the full text and the active index points into them, so both go
    // together; kept, they could reach past the shortened text.
    item.playbackChunks.clear();
    item.activeChunkIndex.reset();
    return item;
}

// Uses the stored sizes, so the budget is weighed before a text is read back. A read with 1,000
// current and 800 original characters counts as 1,800.
qsizetype projectedSize(const QueueItem& item)
{
    return item.fullText.size() + (item.originalSourceText ? item.originalSourceText->size() : 0);
}

bool fitsWhole(const QList<QueueItem>& queue)
{
    qsizetype total = 0;
    for (const QueueItem& item : queue)
        total += projectedSize(item);
    return total <= liveTextInspectionCharacterBudget;
}

// The read the player shows: the timeline's current one, else the first playing, else the next up, else
// the last.
qsizetype currentIndex(const AppState& state, const QList<QueueItem>& queue)
{
    const QueueTransportMetrics& metrics = state.queue().queueTransportMetrics();
    for (const auto& id :
         {state.timeline().currentPlaybackItemID(), metrics.firstPlayingItemID, metrics.nextQueuedItemID}) {
        if (!id)
            continue;
        const auto found =
            std::find_if(queue.cbegin(), queue.cend(), [&](const QueueItem& item) { return item.id == *id; });
        // An id that is not in the queue passes the search on to the next candidate.
        if (found != queue.cend())
            return found - queue.cbegin();
    }
    // Needs a queue with items: an empty one would give -1, which projectedAround would use as an
    // index.
    return queue.size() - 1;
}

// The queue as the live reading shows it: whole from the current read outwards while the budget lasts,
// later reads first, elided beyond.
QueueItemGroup projectedAround(const QList<QueueItem>& queue, qsizetype current)
{
    qsizetype first = current;
    qsizetype last = current;
    qsizetype used = projectedSize(queue[current]);
    // Books the size as well as testing it, so it must be called once per read; a refused read
    // adds nothing.
    const auto fits = [&](qsizetype i) {
        if (used + projectedSize(queue[i]) > liveTextInspectionCharacterBudget)
            return false;
        used += projectedSize(queue[i]);
        return true;
    };
    // Each direction stops at the first read that does not fit, which keeps the whole reads in one
    // unbroken stretch. With 3,000,000 used, a next read of 800,000 is taken (3,800,000), a
    // following one of 500,000 ends the loop, and an earlier one of 200,000 still fits at exactly
    // 4,000,000.
    while (last + 1 < queue.size() && fits(last + 1))
        ++last;
    while (first > 0 && fits(first - 1))
        --first;
    QueueItemGroup group{queue.front().id, {}};
    group.items.reserve(queue.size());
    // Reads outside the stretch stay in the group at their place in the queue, so order and item
    // count match the queue.
    for (qsizetype i = 0; i < queue.size(); ++i)
        group.items.append(i >= first && i <= last ? withTextsReadBack(queue[i]) : elided(queue[i]));
    return group;
}

// The request of a group whose texts are in hand.
std::shared_ptr<TextInspectionPanelRequest> requestOf(AppState& state, const QueueItemGroup& group,
                                                      TextInspectionPanelSource source)
{
    auto request = std::make_shared<TextInspectionPanelRequest>();
    request->snapshot = makeTextInspectionSnapshot(group, source);
    TextInspectionChunkLayout layout =
        group.items.isEmpty()
            ? TextInspectionChunkLayout{}
            : textInspectionChunkLayout(request->snapshot.currentText, textInspectionChunkPlacements(group));
    request->initialMode = TextInspectionMode::current;
    request->chunkSpans = std::move(layout.chunkSpans);
    request->wordTimings = std::move(layout.wordTimings);
    request->currentItemSpans = itemSpansIn(state, request->snapshot.currentText, group);
    request->originalItemSpans = originalItemSpans(state, group);
    request->appState = &state;
    return request;
}

} // namespace

std::shared_ptr<TextInspectionPanelRequest>
makeTextInspectionRequest(AppState& state, const QueueItemGroup& stored, TextInspectionPanelSource source)
{
    return requestOf(state, withTextsReadBack(stored), source);
}

TextInspectionPanelRequestHandle liveTextInspectionRequest(AppState& state)
{
    TextInspection& inspection = state.textInspection();
    const QList<QueueItem>& queue = state.queue().queueItems();
    if (queue.isEmpty()) {
        inspection.dropLiveProjection();
        return nullptr;
    }
    LiveTextInspectionProjectionCacheKey key = inspection.liveProjectionKey();
    const bool whole = fitsWhole(queue);
    const qsizetype current = whole ? 0 : currentIndex(state, queue);
    // With a partial projection the key also names the current read, so moving to another read
    // misses the cache and the stretch is built anew around it. A queue that fits whole leaves
    // this out, as its content does not depend on the current read.
    if (!whole)
        key.projectedAroundItemID = queue[current].id;
    if (auto cached = inspection.liveProjection(key))
        return cached;

    const QueueItemGroup group =
        whole ? withTextsReadBack(QueueItemGroup{queue.front().id, queue}) : projectedAround(queue, current);
    auto request = requestOf(state, group, TextInspectionPanelSource::readNow);
    // Set before the request is kept, so later cache hits hand out the same id even when the key
    // had none and a new one was made.
    request->presentationID = key.presentationID.value_or(QUuid::createUuid());
    inspection.keepLiveProjection(key, request);
    return request;
}

QString textInspectionSourceSystemImage(const QueueItemGroup& group)
{
    if (group.items.isEmpty())
        return QStringLiteral("text.alignleft");
    // There is no default case; a source not listed ends at the plain text symbol after the
    // switch.
    switch (group.items.front().source) {
    case ContentSource::typedText:
        return QStringLiteral("square.and.pencil");
    case ContentSource::clipboard:
        return QStringLiteral("clipboard");
    case ContentSource::selectedText:
        return QStringLiteral("selection.pin.in.out");
    case ContentSource::browserArticle:
    case ContentSource::webArticle:
        return QStringLiteral("globe");
    case ContentSource::pdf:
        return QStringLiteral("doc.richtext");
    case ContentSource::epub:
        return QStringLiteral("books.vertical");
    case ContentSource::ocr:
        return QStringLiteral("viewfinder");
    case ContentSource::bookDocument:
        return QStringLiteral("book.closed");
    }
    return QStringLiteral("text.alignleft");
}

TextInspectionPanelSnapshot makeTextInspectionSnapshot(const QueueItemGroup& group,
                                                       TextInspectionPanelSource source)
{
    TextInspectionPanelSnapshot snapshot;
    snapshot.source = source;
    snapshot.ownerID = group.id;
    snapshot.title = group.title();
    snapshot.sourceSystemImage = textInspectionSourceSystemImage(group);
    qint64 seconds = 0;
    for (const QueueItem& item : group.items)
        seconds += item.estimatedDurationSeconds;
    QStringList parts{group.sourceLabel(), group.items.isEmpty() ? QString() : group.items.front().modelName,
                      groupDurationLabel(seconds),
                      group.items.size() == 1
                          ? QStringLiteral("1 selection")
                          : QString::number(group.items.size()) + QStringLiteral(" selections")};
    // Drops missing parts before joining, so no bullet stands without text beside it. Three items
    // without a model name give the source, the duration and "3 selections".
    parts.removeAll(QString());
    snapshot.metadataText = parts.join(QStringLiteral(" \u2022 "));
    snapshot.currentLabel = QStringLiteral("Final Read Text");
    snapshot.currentText = combinedFullText(group.items);
    snapshot.originalText = queueItemGroupOriginalSourceText(group);
    return snapshot;
}

QList<TextInspectionItemSpan> currentItemSpans(const AppState& state, const QueueItemGroup& group)
{
    return itemSpansIn(state, combinedFullText(group.items), group);
}

QList<TextInspectionItemSpan> originalItemSpans(const AppState& state, const QueueItemGroup& group)
{
    QList<TextInspectionItemPlacement> items;
    for (const QueueItem& item : group.items)
        if (item.originalSourceText)
            items.append(
                {item.id, item.originalSourceText->loadedOrPreview(), playlistPosition(state, item.id)});
    const auto original = queueItemGroupOriginalSourceText(group);
    // Three reads of which two have an original text give 2 against 3 and so no spans, rather than
    // a list with a read left out.
    if (items.size() != group.items.size() || !original)
        return {};
    return textInspectionItemSpans(*original, items);
}

} // namespace vz
