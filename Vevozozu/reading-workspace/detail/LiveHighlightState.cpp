/*
 * Decides whether a highlight change is drawn now, held back or dropped, and works out which
 * chunks a change can recolour. The store keeps the drawn state and at most one held state; a
 * returned transition must be drawn by the caller, since the store already counts it as applied.
 * The free functions derive tints and affected chunks from such states and keep nothing
 * themselves.
 */
#include "Vevozozu/reading-workspace/detail/LiveHighlightState.h"

#include <algorithm>

namespace vz {

std::optional<InteractiveTextInspectionLiveHighlightTransition>
InteractiveTextInspectionLiveHighlightStateStore::apply(
    const InteractiveTextInspectionLiveHighlightState& state, bool deferring)
{
    if (deferring) {
        // Returning to the drawn state during a drag cancels the held change, so the release has
        // nothing to draw.
        if (state == m_applied)
            m_deferred.reset();
        else
            m_deferred = state;
        return std::nullopt;
    }
    // The state given now is newer than any held one, which must not be drawn over it later.
    m_deferred.reset();
    if (state == m_applied)
        return std::nullopt;
    // The transition has to copy m_applied before the next line overwrites it.
    InteractiveTextInspectionLiveHighlightTransition transition{m_applied, state};
    m_applied = state;
    return transition;
}

std::optional<InteractiveTextInspectionLiveHighlightTransition>
InteractiveTextInspectionLiveHighlightStateStore::releaseDeferredState()
{
    if (!m_deferred)
        return std::nullopt;
    // A copy is needed because apply() takes a reference and resets m_deferred itself.
    const InteractiveTextInspectionLiveHighlightState deferred = *m_deferred;
    m_deferred.reset();
    return apply(deferred, false);
}

void InteractiveTextInspectionLiveHighlightStateStore::resetApplied(
    const InteractiveTextInspectionLiveHighlightState& state)
{
    m_applied = state;
    m_deferred.reset();
}

InteractiveTextInspectionChunkHighlightRole
chunkHighlightRole(const TextInspectionChunkID& chunk,
                   const std::optional<TextInspectionChunkID>& activeChunkID,
                   const std::optional<TextInspectionChunkID>& hoveredChunkID, bool includesHovered)
{
    // A chunk that is both playing and pointed at counts as playing.
    if (activeChunkID && *activeChunkID == chunk)
        return InteractiveTextInspectionChunkHighlightRole::active;
    if (includesHovered && hoveredChunkID && *hoveredChunkID == chunk)
        return InteractiveTextInspectionChunkHighlightRole::hovered;
    return InteractiveTextInspectionChunkHighlightRole::none;
}

std::optional<TextInspectionChunkID>
tintedActiveChunk(const InteractiveTextInspectionLiveHighlightState& state)
{
    return state.usesWordTiming ? std::nullopt : state.activeChunkID;
}

std::optional<TextInspectionChunkID>
tintedHoveredChunk(const InteractiveTextInspectionLiveHighlightState& state)
{
    if (!state.hoveredTarget || state.hoveredTarget->wordRange)
        return std::nullopt;
    return state.hoveredTarget->chunkID;
}

QList<TextInspectionChunkID>
affectedChunks(const InteractiveTextInspectionLiveHighlightTransition& transition)
{
    QList<TextInspectionChunkID> chunks;
    const auto add = [&](const std::optional<TextInspectionChunkID>& chunk) {
        if (chunk && !chunks.contains(*chunk))
            chunks.append(*chunk);
    };
    // Chunks are collected whether or not they are tinted. Active 1 and hovered 2 changing to
    // active 3 and hovered 4 gives four; a chunk found twice is listed once.
    for (const InteractiveTextInspectionLiveHighlightState* state : {&transition.from, &transition.to}) {
        add(state->activeChunkID);
        if (state->hoveredTarget)
            add(state->hoveredTarget->chunkID);
    }
    return chunks;
}

bool hasNonEmptySelection(const QList<UTF16TextRange>& selectedRanges)
{
    return std::any_of(selectedRanges.cbegin(), selectedRanges.cend(),
                       [](const UTF16TextRange& range) { return range.length > 0; });
}

} // namespace vz
