#include "Vevozozu/app-state/derived/PlaylistRemainingTime.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/derived/QueueViews.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "shared-identity/EngineIdentifiers.h"

#include <algorithm>
#include <cmath>

namespace vz::PlaylistRemainingTime {

namespace {

// Negative numbers, infinities and NaN count as 0.
double clean(double x)
{
    return std::isfinite(x) && x >= 0 ? x : 0;
}

double usableSpeed(double speed)
{
    return std::isfinite(speed) && speed > 0 ? speed : 1.0;
}

} // namespace

PlaylistDurationEstimate segmentDisplayDuration(const AppState& state, const PlaylistSegment& segment)
{
    const auto& items = QueueViews::readNowTransportItemsByID(state);
    if (const auto it = items.constFind(segment.id);
        it != items.constEnd() && !it->playbackChunks.isEmpty()) {
        double measured = 0;
        bool complete = true;
        for (const auto& chunk : it->playbackChunks) {
            if (!chunk.actualDurationSeconds) {
                complete = false;
                break;
            }
            measured += *chunk.actualDurationSeconds;
        }
        if (complete)
            return {clean(measured), false};
    }
    const double estimate =
        std::isnan(segment.estimatedDurationSeconds) || segment.estimatedDurationSeconds < 0
            ? 0
            : segment.estimatedDurationSeconds;
    const double speed = state.voices().selectedBackendID() == EngineIdentifier::tindrel
                             ? state.speech().kokoroSpeechSettings().speedMultiplier()
                             : 1.0;
    return {clean(estimate / usableSpeed(speed)), true};
}

std::optional<PlaylistDurationEstimate> overlayPlaylistRemainingSeconds(const AppState& state)
{
    const auto current = QueueViews::displayedQueueItem(state);
    if (!current)
        return std::nullopt;
    const Playlist& playlist = state.playlist();
    const auto itemID = playlist.playlistItemID(current->id);
    if (!itemID)
        return std::nullopt;
    const auto& items = playlist.playlistItems();
    const auto item =
        std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.id() == *itemID; });
    if (item == items.end())
        return std::nullopt;
    const auto& segments = item->segments();
    const auto start =
        std::find_if(segments.begin(), segments.end(), [&](const auto& s) { return s.id == current->id; });
    if (start == segments.end())
        return std::nullopt;

    const auto& preview = state.playerTransport().displayedOverlayScrubPreview();
    const double elapsed =
        preview ? preview->currentMessageElapsedSeconds : QueueViews::readNowElapsedSeconds(state);
    PlaylistDurationEstimate total;
    for (auto segment = start; segment != segments.end(); ++segment) {
        PlaylistDurationEstimate share = segmentDisplayDuration(state, *segment);
        if (segment == start && elapsed > 0)
            share.seconds = std::max(share.seconds - std::min(share.seconds, elapsed), 0.0);
        total.seconds = clean(total.seconds + share.seconds);
        total.approximate = total.approximate || share.approximate;
    }
    return total;
}

} // namespace vz::PlaylistRemainingTime
