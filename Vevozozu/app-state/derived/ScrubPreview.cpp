#include "Vevozozu/app-state/derived/ScrubPreview.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/derived/ClockText.h"
#include "Vevozozu/app-state/derived/QueueViews.h"

#include <algorithm>
#include <cmath>

namespace vz::ScrubPreview {

namespace {

double chunkDuration(const QueueItemPlaybackChunk& chunk)
{
    return chunk.actualDurationSeconds.value_or(chunk.estimatedDurationSeconds);
}

// An audio frame from seconds; a number that is no finite one reads as frame 0.
qint64 frameAt(double sampleRate, double seconds)
{
    const double frame = std::round(sampleRate * seconds);
    if (!std::isfinite(frame))
        return 0;
    return qint64(std::clamp(frame, -9.2e18, 9.2e18));
}

} // namespace

std::optional<OverlayScrubPreview> overlayScrubPreview(const AppState& state, double itemSeconds)
{
    const auto item = QueueViews::displayedQueueItem(state);
    if (!item)
        return std::nullopt;
    const double d = item->resolvedDurationSeconds();
    // A position that is no number starts at the beginning.
    const double t = std::isfinite(itemSeconds) ? std::min(std::max(itemSeconds, 0.0), d) : 0;

    OverlayScrubPreview preview;
    preview.itemID = item->id;
    preview.playbackLocation = {item->id, 0, std::nullopt};
    preview.previewHighlightKind = PlaybackTextHighlightKind::chunk();
    double resumeSeconds = 0;

    if (item->playbackChunks.isEmpty()) {
        preview.previewText = item->fullText.loadedOrPreview();
    } else {
        const auto& chunks = item->playbackChunks;
        qsizetype located = chunks.size() - 1;
        double start = 0, running = 0;
        for (qsizetype i = 0; i < chunks.size(); ++i) {
            const double end = running + chunkDuration(chunks[i]);
            if (end > t) {
                located = i;
                start = running;
                break;
            }
            if (i == chunks.size() - 1)
                start = running;
            running = end;
        }
        const QueueItemPlaybackChunk& chunk = chunks[located];
        preview.playbackLocation.originalChunkIndex = chunk.id;
        preview.previewText = chunk.text;
        resumeSeconds = start;

        const auto& timing = chunk.retainedWordTiming;
        if (timing && timing->sourceUTF16Length() == chunk.text.size() && timing->sampleRate() > 0) {
            double before = 0; // the chunks before this one, found by id
            for (const auto& other : chunks) {
                if (other.id == chunk.id)
                    break;
                before += chunkDuration(other);
            }
            const double w = std::max(t - before, 0.0);
            const qint64 frame = frameAt(timing->sampleRate(), std::min(w, chunkDuration(chunk)));
            if (const auto cue = timing->nearestPlayableCue(frame)) {
                preview.playbackLocation.sourceUTF16Index = cue->sourceRange.location;
                preview.previewHighlightKind = PlaybackTextHighlightKind::word(cue->sourceRange);
                resumeSeconds =
                    std::min(std::max(before + double(cue->startFrame) / timing->sampleRate(), 0.0), d);
            }
        }
    }

    double pastSeconds = 0;
    for (const auto& other : QueueViews::readNowTransportItems(state))
        if (other.playbackState == PlaybackTimelineState::past && other.id != item->id)
            pastSeconds += other.resolvedDurationSeconds();

    preview.currentMessageElapsedSeconds = resumeSeconds;
    preview.actualQueueElapsedSeconds = pastSeconds + resumeSeconds;
    preview.previewDetail = QStringLiteral("Resume from ") + overlayClockText(wholeSeconds(resumeSeconds)) +
                            QStringLiteral(" in message \u2022 ") +
                            overlayCompactDurationText(wholeSeconds(std::max(0.0, d - resumeSeconds))) +
                            QStringLiteral(" left.");
    return preview;
}

} // namespace vz::ScrubPreview
