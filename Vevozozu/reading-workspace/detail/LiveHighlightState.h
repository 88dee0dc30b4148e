#pragma once
// What a text view's live highlights are drawn from (the playing chunk and word, the chunk or word under
// the pointer), and the store that decides when a change is drawn: at once, when a selection drag ends
// (only the latest state is kept), or not at all when it equals what is drawn. A transition always starts
// from what is actually drawn.

#include "Vevozozu/app-state/records/TextInspectionRecords.h"
#include "word-timing/UTF16TextRange.h"

#include <QList>
#include <optional>

namespace vz {

struct TextInspectionHoverTarget {
    TextInspectionChunkID chunkID;
    std::optional<UTF16TextRange> wordRange; // none when only the chunk is targeted
    bool operator==(const TextInspectionHoverTarget&) const = default;
};

struct InteractiveTextInspectionLiveHighlightState {
    std::optional<TextInspectionChunkID> activeChunkID;
    std::optional<UTF16TextRange> activeWordRange;
    bool usesWordTiming = false;
    std::optional<TextInspectionHoverTarget> hoveredTarget;
    bool clickToJumpEnabled = true;
    bool operator==(const InteractiveTextInspectionLiveHighlightState&) const = default;
};

struct InteractiveTextInspectionLiveHighlightTransition {
    InteractiveTextInspectionLiveHighlightState from;
    InteractiveTextInspectionLiveHighlightState to;
    bool operator==(const InteractiveTextInspectionLiveHighlightTransition&) const = default;
};

class InteractiveTextInspectionLiveHighlightStateStore {
public:
    const InteractiveTextInspectionLiveHighlightState& appliedState() const { return m_applied; }
    const std::optional<InteractiveTextInspectionLiveHighlightState>& deferredState() const
    {
        return m_deferred;
    }

    // deferring: a selection drag is being tracked, so nothing may be drawn yet.
    std::optional<InteractiveTextInspectionLiveHighlightTransition>
    apply(const InteractiveTextInspectionLiveHighlightState& state, bool deferring);
    std::optional<InteractiveTextInspectionLiveHighlightTransition> releaseDeferredState();
    // A full rebuild drew everything from `state`.
    void resetApplied(const InteractiveTextInspectionLiveHighlightState& state);

private:
    InteractiveTextInspectionLiveHighlightState m_applied;
    std::optional<InteractiveTextInspectionLiveHighlightState> m_deferred;
};

enum class InteractiveTextInspectionChunkHighlightRole { active, hovered, none };

InteractiveTextInspectionChunkHighlightRole
chunkHighlightRole(const TextInspectionChunkID& chunk,
                   const std::optional<TextInspectionChunkID>& activeChunkID,
                   const std::optional<TextInspectionChunkID>& hoveredChunkID, bool includesHovered);
// The chunk tinted as playing: none with word timing, when the word is marked instead.
std::optional<TextInspectionChunkID>
tintedActiveChunk(const InteractiveTextInspectionLiveHighlightState& state);
// The chunk tinted as pointed at: none when a word is targeted instead.
std::optional<TextInspectionChunkID>
tintedHoveredChunk(const InteractiveTextInspectionLiveHighlightState& state);
// The chunks whose colours a transition may change: at most four.
QList<TextInspectionChunkID>
affectedChunks(const InteractiveTextInspectionLiveHighlightTransition& transition);

bool hasNonEmptySelection(const QList<UTF16TextRange>& selectedRanges);

} // namespace vz
