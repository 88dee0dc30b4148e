/*
 * Turns a playback location into a page of text with an optional highlight, and publishes it to
 * the player's texts or as the scrub presentation. Both paths go through
 * resolveMiniStripPresentation, which asks miniStripPaginator for a paginator matching the queue
 * group, lane width and emphasized terms. A resolution that fails while layout is under way is
 * retried by showWhatWaited, after each slice and after a build off the loop. The cached
 * paginator, the key being built and the parked request are shared by these steps, so
 * dropPaginator must run before a different key takes over.
 */
#include "Vevozozu/player-presenter/transport/MiniStripPaging.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/derived/QueueViews.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/PronunciationEditor.h"
#include "Vevozozu/app-state/services/ReadNowOverlayPresenting.h"
#include "platform/async/Threads.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vz {

namespace {

// Laid out in slices, the paginator measures nothing while it is made.
std::shared_ptr<ReadNowMiniStripTextPaginator>
slicedPaginator(const ReadNowMiniStripPaginatorCacheKey& key,
                std::shared_ptr<const ReadNowTextMeasuring> measurer)
{
    // The key keeps the raw width, because describes compares it with the stored one; the minimum
    // applies to the layout alone. A stored 0.5 is laid out at 1.0 and still matches its key.
    return std::make_shared<ReadNowMiniStripTextPaginator>(
        key.playlistItemID, key.segments, std::max(key.textLaneWidth, 1.0), std::move(measurer),
        key.emphasizedTerms, ReadNowMiniStripTextPaginator::Pagination::inSlices);
}

} // namespace

MiniStripPaging::MiniStripPaging(AppState& state, ReadNowOverlayPresenting& overlay,
                                 std::shared_ptr<const ReadNowTextMeasuring> measurer)
    : m_state(state), m_overlay(overlay), m_measurer(std::move(measurer)), m_tasks(state.executor())
{
}

MiniStripPaging::~MiniStripPaging()
{
    if (m_paginationSlice)
        m_state.executor().cancel(*m_paginationSlice);
}

void MiniStripPaging::schedulePaginationSlice()
{
    // One timer at a time carries the chain of slices, and the chain ends by itself once the
    // paginator is gone or fully laid out.
    if (m_paginationSlice || !m_miniStripPaginator || m_miniStripPaginator->isPaginated())
        return;
    // A timer, not a post: posted work runs in batches that input and the bus wait behind.
    m_paginationSlice = m_state.executor().postAfter(0, [this, alive = m_lifetime.weak()] {
        // Checked before any member is touched, since the timer's callback holds a plain pointer
        // to this object.
        if (!alive)
            return;
        // Cleared before the slice runs: schedulePaginationSlice returns early while an id is
        // held, so a stale one would end the chain after one slice.
        m_paginationSlice.reset();
        paginateNextSlice();
    });
}

void MiniStripPaging::paginateNextSlice()
{
    // dropPaginator leaves the timer running, so it can fire with nothing to lay out. If another
    // paginator was installed in between, the same timer goes on with that one.
    if (!m_miniStripPaginator)
        return;
    m_miniStripPaginator->paginateSlice(layoutsPerSlice);
    // What waited is shown first, and this may replace the paginator if its key no longer matches.
    // The scheduling below then acts on whichever paginator is current, and does nothing if
    // install already set a timer.
    showWhatWaited();
    schedulePaginationSlice();
}

void MiniStripPaging::showWhatWaited()
{
    // Taken out of its slot before the call, because updateMiniStripLivePage parks the request
    // again when its page is still not laid out. Clearing the slot afterwards would lose it.
    if (const auto pending = std::exchange(m_pendingLivePage, std::nullopt))
        updateMiniStripLivePage(pending->location, pending->kind, pending->highlightsCoarseChunk);
    // A scrub presentation that already resolved is left alone; a displayed preview without one is
    // tried again.
    if (m_state.playerTransport().displayedOverlayScrubPreview() &&
        !m_state.playerProgress().miniStripScrubPresentation())
        refreshMiniStripScrubPresentation();
}

bool MiniStripPaging::isPaginating() const
{
    // Separates a page that may still come from one that cannot be resolved: true during a build
    // off the loop as well as between slices.
    return m_buildingKey || (m_miniStripPaginator && !m_miniStripPaginator->isPaginated());
}

void MiniStripPaging::dropPaginator()
{
    m_miniStripPaginatorCacheKey.reset();
    m_miniStripPaginator.reset();
    m_buildingKey.reset(); // a build under way is not installed
}

void MiniStripPaging::install(std::shared_ptr<const ReadNowMiniStripPaginatorCacheKey> key,
                              std::shared_ptr<ReadNowMiniStripTextPaginator> paginator)
{
    // The first slice runs before the caller gets the paginator, so a page within it resolves in
    // the same call, without waiting for the timer.
    paginator->paginateSlice(layoutsPerSlice);
    ++m_paginations;
    m_miniStripPaginatorCacheKey = std::move(key);
    m_miniStripPaginator = std::move(paginator);
    schedulePaginationSlice();
}

Task<void> MiniStripPaging::buildOffTheLoop(std::shared_ptr<const ReadNowMiniStripPaginatorCacheKey> key)
{
    // Taken before the suspension, as the object may be destroyed while the worker runs. The
    // worker's lambda likewise holds the key and the measurer, not this object.
    const auto alive = m_lifetime.weak();
    const std::shared_ptr<const ReadNowTextMeasuring> measurer = m_measurer;
    // The worker only builds the document.
    auto building = runOnThreadPool([key, measurer] { return slicedPaginator(*key, measurer); });
    auto paginator = co_await building;
    // Lifetime comes first, since m_buildingKey is a member. Keys are compared by pointer, so a
    // build that was dropped is discarded even if a later one has equal contents.
    if (!alive || m_buildingKey != key)
        co_return;
    m_buildingKey.reset();
    install(std::move(key), std::move(paginator));
    showWhatWaited();
}

void MiniStripPaging::updateMiniStripTextLaneWidth(double width, bool refreshesOverlay)
{
    // The change is measured from the last accepted width, so small steps add up: from 466.0, a
    // width of 466.2 is ignored and 466.25 is taken.
    if (!std::isfinite(width) || width <= 0 || std::abs(width - m_miniStripTextLaneWidth) < 0.25)
        return;
    m_miniStripTextLaneWidth = width;
    dropPaginator();
    // The live location outlives the dropped paginator, so the same place in the text is found
    // again on the pages of the new width.
    if (m_miniStripLiveLocation && m_miniStripLiveHighlightKind)
        updateMiniStripLivePage(*m_miniStripLiveLocation, *m_miniStripLiveHighlightKind,
                                m_miniStripLiveHighlightsCoarseChunk);
    refreshMiniStripScrubPresentation();
    if (refreshesOverlay)
        m_overlay.update(m_state);
}

QStringList MiniStripPaging::miniStripEmphasizedTerms(const QUuid& queueItemID) const
{
    const auto& items = QueueViews::readNowTransportItemsByID(m_state);
    const auto item = items.constFind(queueItemID);
    if (item == items.constEnd())
        return {};
    QStringList terms;
    for (const PronunciationOverride& entry : m_state.pronunciation().pronunciationOverrides())
        if (entry.isEnabled && entry.backendID == item->backendID && !entry.writtenText.trimmed().isEmpty())
            terms.append(entry.writtenText);
    // Longest first; terms of equal length keep their order in the overrides. "cat", "New York",
    // "dog" becomes "New York", "cat", "dog". The order matters to the cache, as describes
    // compares the lists element by element.
    std::stable_sort(terms.begin(), terms.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return terms;
}

namespace {

// Whether the segments are the items' texts and chunks, compared in place: the live page asks on every
// tick, a long read has thousands of chunks, and their texts are shared or stored rows, so each
// comparison is cheap.
bool segmentsDescribe(const ReadNowMiniStripPaginatorCacheKey& key, const QList<QueueItem>& items)
{
    // The counts are compared first, which keeps the indexing below in range for both lists.
    const auto& segments = key.segments;
    if (segments.size() != items.size() || key.texts.size() != items.size())
        return false;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const auto& segment = segments[i];
        const QueueItem& item = items[i];
        if (segment.itemID != item.id || !key.texts[i].isSameAs(item.fullText))
            return false;
        // Mirrors miniStripPaginator, which gives an item without chunks a single chunk numbered
        // 0. Its text needs no comparison here, because the full text was matched above. The two
        // places must change together, or such items would miss the cache on every call.
        if (item.playbackChunks.isEmpty()) {
            // Its one chunk is its text.
            if (segment.chunks.size() != 1 || segment.chunks.front().originalChunkIndex != 0)
                return false;
            continue;
        }
        if (segment.chunks.size() != item.playbackChunks.size())
            return false;
        for (qsizetype c = 0; c < segment.chunks.size(); ++c)
            if (segment.chunks[c].originalChunkIndex != item.playbackChunks[c].id ||
                segment.chunks[c].text != item.playbackChunks[c].text)
                return false;
    }
    return true;
}

} // namespace

bool MiniStripPaging::describes(const ReadNowMiniStripPaginatorCacheKey& key,
                                const std::optional<QUuid>& playlistItemID,
                                const QStringList& emphasizedTerms, const QList<QueueItem>& items) const
{
    // The cheap comparisons come first, so the walk over the chunks is skipped when one of them
    // already differs.
    return key.playlistItemID == playlistItemID && key.textLaneWidth == m_miniStripTextLaneWidth &&
           key.emphasizedTerms == emphasizedTerms && segmentsDescribe(key, items);
}

std::shared_ptr<ReadNowMiniStripTextPaginator> MiniStripPaging::miniStripPaginator(const QUuid& queueItemID)
{
    const QueueItemGroup* group = QueueViews::displayedQueueItemGrouping(m_state).group(queueItemID);
    if (!group)
        return nullptr;
    const std::optional<QUuid> playlistItemID = m_state.playlist().playlistItemID(queueItemID);
    QStringList emphasizedTerms = miniStripEmphasizedTerms(queueItemID);
    if (m_miniStripPaginator && m_miniStripPaginatorCacheKey &&
        describes(*m_miniStripPaginatorCacheKey, playlistItemID, emphasizedTerms, group->items))
        return m_miniStripPaginator;
    // The same document is already being built, so the caller gets nothing for now. Without this
    // check, each tick would drop the build and start it again.
    if (m_buildingKey && describes(*m_buildingKey, playlistItemID, emphasizedTerms, group->items))
        return nullptr;
    ReadNowMiniStripPaginatorCacheKey key;
    key.playlistItemID = playlistItemID;
    qsizetype length = 0;
    for (const QueueItem& item : group->items) {
        ReadNowMiniStripTextPaginator::Segment segment{item.id, item.fullText.loadedOrPreview(), {}};
        for (const QueueItemPlaybackChunk& chunk : item.playbackChunks)
            segment.chunks.append({chunk.id, chunk.text});
        if (segment.chunks.isEmpty())
            segment.chunks.append({0, segment.fullText});
        // Counted over the whole group: items of 60,000 and 40,000 units reach the threshold
        // together, though neither does alone.
        length += segment.fullText.size();
        key.segments.append(std::move(segment));
        key.texts.append(item.fullText);
    }
    key.textLaneWidth = m_miniStripTextLaneWidth;
    key.emphasizedTerms = std::move(emphasizedTerms);
    auto shared = std::make_shared<const ReadNowMiniStripPaginatorCacheKey>(std::move(key));
    // Also disowns a build under way for an older key, whose result would otherwise replace the
    // paginator chosen here.
    dropPaginator();
    if (length >= documentOffTheLoopLength) {
        m_buildingKey = shared;
        m_tasks.spawn(buildOffTheLoop(std::move(shared)));
        return nullptr;
    }
    // The key is copied, not moved, into the call: the order in which arguments are initialized is
    // not fixed, and the other one dereferences it.
    install(shared, slicedPaginator(*shared, m_measurer));
    return m_miniStripPaginator;
}

std::optional<ReadNowMiniStripResolvedPresentation>
MiniStripPaging::resolveMiniStripPresentation(const ReadNowPlaybackLocation& location,
                                              const std::optional<PlaybackTextHighlightKind>& kind,
                                              bool highlightsCoarseChunk)
{
    const auto paginator = miniStripPaginator(location.itemID);
    if (!paginator || paginator->pages().empty())
        return std::nullopt;
    const auto offset = paginator->documentRange(location);
    if (!offset)
        return std::nullopt;
    const auto page = paginator->pageIndex(offset->location);
    if (!page)
        return std::nullopt;

    // Silence or no kind gives the page without a highlight. A chunk is highlighted whole, and
    // only on request; other kinds have their range mapped from the chunk to the document, then to
    // the page. A missing highlight does not fail the resolution.
    std::optional<UTF16TextRange> highlight;
    if (kind && kind->kind() != PlaybackTextHighlightKind::Case::silence) {
        if (const auto* span = paginator->span(location)) {
            if (kind->kind() == PlaybackTextHighlightKind::Case::chunk) {
                if (highlightsCoarseChunk)
                    highlight = paginator->pageLocalRange(span->documentRange, *page);
            } else if (const auto document = paginator->documentRangeForPlaybackRange(*span, kind->range())) {
                highlight = paginator->pageLocalRange(*document, *page);
            }
        }
    }
    return ReadNowMiniStripResolvedPresentation{paginator->playlistItemID(), *page,
                                                paginator->pages()[size_t(*page)].text, highlight};
}

bool MiniStripPaging::updateMiniStripLivePage(const ReadNowPlaybackLocation& location,
                                              const PlaybackTextHighlightKind& kind,
                                              bool highlightsCoarseChunk)
{
    const auto& stored = m_miniStripLiveLocation;
    // A pause between words keeps the page where the last word was.
    const bool keepsStored = kind.kind() == PlaybackTextHighlightKind::Case::silence && stored &&
                             stored->itemID == location.itemID &&
                             stored->originalChunkIndex == location.originalChunkIndex;
    const ReadNowPlaybackLocation resolvedAt = keepsStored ? *stored : location;
    const auto resolved = resolveMiniStripPresentation(resolvedAt, kind, highlightsCoarseChunk);
    // What is published stays as it was. The request is parked with the location asked for, not
    // the kept one, so the silence rule is applied afresh on the retry; a newer request replaces
    // an older one.
    if (!resolved) {
        if (isPaginating())
            m_pendingLivePage = LivePageRequest{location, kind, highlightsCoarseChunk};
        return false;
    }
    m_pendingLivePage.reset();
    if (!keepsStored)
        m_miniStripLiveLocation = location;
    m_miniStripLiveHighlightKind = kind;
    m_miniStripLiveHighlightsCoarseChunk = highlightsCoarseChunk;
    m_miniStripLivePageIndex = resolved->pageIndex;
    m_miniStripLivePlaylistItemID = resolved->playlistItemID;
    PlayerTexts& texts = m_state.player();
    texts.setReadNowOverlayText(resolved->text);
    texts.setReadNowOverlayActiveWordRange(resolved->highlightRange);
    // Silence counts as word timing too, so a pause between words does not switch the mode.
    texts.setReadNowOverlayUsesWordTiming(kind.kind() != PlaybackTextHighlightKind::Case::chunk);
    return true;
}

bool MiniStripPaging::syncMiniStripLiveLocation(const ReadNowPlaybackLocation& location)
{
    if (!QueueViews::isIdleReadNowTransportActive(m_state))
        return false;
    const auto& highlight = m_state.playerProgress().playbackTextHighlight();
    // A highlight for another item or chunk is stale here; the location's whole chunk is
    // highlighted instead, by the fallback below.
    if (highlight && highlight->itemID == location.itemID &&
        highlight->chunkIndex == location.originalChunkIndex)
        return updateMiniStripLivePage(location, highlight->kind, false);
    return updateMiniStripLivePage(location, PlaybackTextHighlightKind::chunk(), true);
}

void MiniStripPaging::refreshMiniStripScrubPresentation()
{
    PlayerProgress& progress = m_state.playerProgress();
    const auto& preview = m_state.playerTransport().displayedOverlayScrubPreview();
    if (!preview) {
        progress.setMiniStripScrubPresentation(std::nullopt);
        return;
    }
    const bool coarse = preview->previewHighlightKind &&
                        preview->previewHighlightKind->kind() == PlaybackTextHighlightKind::Case::chunk;
    // An unresolved preview is stored as none, which is the state showWhatWaited looks for when it
    // tries again.
    progress.setMiniStripScrubPresentation(
        resolveMiniStripPresentation(preview->playbackLocation, preview->previewHighlightKind, coarse));
}

void MiniStripPaging::resetMiniStripPaging(bool keepingScrubPresentation)
{
    PlayerProgress& progress = m_state.playerProgress();
    dropPaginator();
    m_miniStripLiveLocation.reset();
    m_miniStripLiveHighlightKind.reset();
    m_miniStripLiveHighlightsCoarseChunk = false;
    m_miniStripLivePageIndex.reset();
    m_miniStripLivePlaylistItemID.reset();
    // A request left here would be published by a later paginator's slice, after the reset.
    m_pendingLivePage.reset();
    if (!keepingScrubPresentation)
        progress.setMiniStripScrubPresentation(std::nullopt);
}

} // namespace vz
