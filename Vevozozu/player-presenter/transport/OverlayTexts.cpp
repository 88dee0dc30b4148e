/*
 * Derives the player's queue texts from the displayed queue item and stores them, then composes a
 * spoken-style line from chunk progress and those stored texts. With no displayed item, the texts
 * are emptied except for a remembered Playlist position. The remaining times share one rounding
 * rule, so the current and total figures behave alike near their end.
 */
#include "Vevozozu/player-presenter/transport/OverlayTexts.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/derived/ClockText.h"
#include "Vevozozu/app-state/derived/PlayerDisplay.h"
#include "Vevozozu/app-state/derived/QueueViews.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/player-views/ReadNowOverlayPresentationState.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>

namespace vz::OverlayTexts {

// Rounding up keeps the label at 1 until the time is really over: 0.2 gives 1 and 59.01 gives 60.
// Negative, infinite and NaN input gives 0.
qint64 remainingWholeSeconds(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    const double up = std::ceil(seconds);
    // The largest qint64 is about 9.22e18, and converting a double beyond it is undefined, so the
    // cut is made a little below that.
    return up >= 9.0e18 ? std::numeric_limits<qint64>::max() : qint64(up);
}

void refreshReadNowOverlayQueueState(AppState& state)
{
    PlayerTexts& texts = state.player();
    const auto anchor = QueueViews::displayedQueueItem(state);
    if (!anchor) {
        texts.setReadNowOverlayQueuedMessageCount(std::nullopt);
        // The position last written while an item was displayed stays visible after the queue
        // empties; the other texts set here do not. The clock pair beside the scrubber is left as
        // it is.
        const auto& remembered = texts.readNowOverlayLastKnownQueueNavigationPosition();
        texts.setReadNowOverlayQueuePositionText(
            remembered ? displayText(remembered->index, remembered->totalCount) : QString());
        texts.setReadNowOverlayNextQueuedText({});
        texts.setReadNowOverlayCurrentRemainingText({});
        texts.setReadNowOverlayTotalRemainingText({});
        return;
    }

    QSet<QUuid> upNext;
    for (const QueueItem& item : QueueViews::readNowTransportItems(state))
        if (item.playbackState == PlaybackTimelineState::upNext)
            upNext.insert(item.id);
    // Counts groups, not items: three waiting items, two of them in one group, make 2. A group
    // counts as soon as one of its items is up next.
    qint64 queuedGroups = 0;
    for (const QueueItemGroup& group : QueueViews::displayedQueueItemGrouping(state).groups)
        if (std::any_of(group.items.cbegin(), group.items.cend(),
                        [&](const QueueItem& item) { return upNext.contains(item.id); }))
            ++queuedGroups;
    // Zero is stored as no value, the same as when no item is displayed.
    texts.setReadNowOverlayQueuedMessageCount(queuedGroups > 0 ? std::optional<qint64>(queuedGroups)
                                                               : std::nullopt);

    const Playlist& playlist = state.playlist();
    const qsizetype playlistCount = playlist.playlistItems().size();
    if (playlistCount > 1) {
        // An item that has no position in the Playlist gets index 0 with the real count, for
        // example 0 and 5, and that pair is remembered too.
        const ReadNowOverlayQueueNavigationPosition position =
            playlist.playlistPositionAndCount(anchor->id)
                .value_or(ReadNowOverlayQueueNavigationPosition{0, playlistCount});
        texts.setReadNowOverlayLastKnownQueueNavigationPosition(position);
        texts.setReadNowOverlayQueuePositionText(displayText(position.index, position.totalCount));
    } else {
        // With one entry or none there is no position to tell, and the remembered one is dropped
        // so that it cannot come back when the queue empties.
        texts.setReadNowOverlayLastKnownQueueNavigationPosition(std::nullopt);
        texts.setReadNowOverlayQueuePositionText({});
    }

    const auto next = QueueViews::queueItemGroup(state, anchor->id);
    texts.setReadNowOverlayNextQueuedText(next ? QStringLiteral("Next: ") + next->title() : QString());

    const double elapsed = QueueViews::readNowElapsedSeconds(state);
    const qint64 current = remainingWholeSeconds(anchor->resolvedDurationSeconds() - elapsed);
    // With nothing up next, the total is the current item's remaining time. Otherwise, a queue of
    // 600 seconds with 150.5 elapsed leaves 449.5, shown as 450.
    const qint64 total =
        upNext.isEmpty() ? current
                         : remainingWholeSeconds(QueueViews::liveQueueTotalDurationSeconds(state) -
                                                 state.display().readNowOverlayActualQueueElapsedSeconds());
    texts.setReadNowOverlayCurrentRemainingText(overlayCompactDurationText(current));
    texts.setReadNowOverlayTotalRemainingText(overlayCompactDurationText(total));

    const auto& preview = state.playerTransport().displayedOverlayScrubPreview();
    texts.setReadNowOverlayPreviewElapsedText(
        overlayClockText(wholeSeconds(preview ? preview->currentMessageElapsedSeconds : elapsed)));
    texts.setReadNowOverlayPreviewRemainingText(QStringLiteral("-") + overlayClockText(current));
}

QString refreshReadNowOverlayProgressLabels(const AppState& state)
{
    const PlayerProgress& player = state.playerProgress();
    const PlaybackFlags& flags = state.playback();
    // Before any chunk plays, the line says chunk 1 of the known total, or 1 of 1. An active chunk
    // replaces both numbers together, so they come from the same record.
    qint64 current = 1;
    qint64 total = player.overlayTotalChunks().value_or(1);
    if (const auto& progress = player.overlayPlaybackProgress) {
        current = progress->activeChunk.chunkIndex;
        total = progress->activeChunk.totalChunks;
    }
    // With no chunk named as being prepared, the current one stands in, held to the total.
    const qint64 preparing = player.overlayPreparingChunkIndex().value_or(std::min(total, current));

    bool retainedFromHere = false;
    if (const auto item = QueueViews::currentQueueItem(state)) {
        // Chunk numbers start at 1 and list positions at 0, so chunk 3 starts the check at
        // position 2. The clamp keeps the iterator within the list when the number and the list
        // disagree.
        const qsizetype from = std::clamp<qsizetype>(current - 1, 0, item->playbackChunks.size());
        const auto begin = item->playbackChunks.cbegin() + from;
        retainedFromHere =
            begin != item->playbackChunks.cend() &&
            std::all_of(begin, item->playbackChunks.cend(),
                        [](const QueueItemPlaybackChunk& c) { return c.retainedAudioURL.has_value(); });
    }
    // At chunk 3 of 10 with chunk 5 being prepared, work remains. It is complete once the current
    // chunk is the last, once all chunks from the current one on have retained audio, or once
    // nothing is synthesizing and the prepared number has reached the total.
    const bool stillPreparing =
        !retainedFromHere && current < total && (flags.isSynthesizing() || preparing < total);

    QStringList parts{QStringLiteral("Reading chunk %1 of %2").arg(current).arg(total),
                      stillPreparing ? QStringLiteral("preparing chunk %1 of %2").arg(preparing).arg(total)
                                     : QStringLiteral("preparing complete")};
    const PlayerTexts& texts = state.player();
    if (!texts.readNowOverlayCurrentRemainingText().isEmpty())
        parts << QStringLiteral("current ") + texts.readNowOverlayCurrentRemainingText();
    if (!texts.readNowOverlayTotalRemainingText().isEmpty())
        parts << QStringLiteral("total ") + texts.readNowOverlayTotalRemainingText();
    if (const auto factor = player.activeReadRealTimeFactor().factor())
        parts << QStringLiteral("RTF: ") + QString::asprintf("%.2f", *factor) + QStringLiteral("\u00d7");
    QString line = parts.join(QStringLiteral(" \u2022 ")) + QLatin1Char('.');
    if (flags.isPlaybackPaused())
        line.prepend(QStringLiteral("Paused \u2022 "));
    return line;
}

} // namespace vz::OverlayTexts
