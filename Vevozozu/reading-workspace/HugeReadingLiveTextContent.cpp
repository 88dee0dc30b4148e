/*
 * Builds the snapshot that an interactive text view draws, for the reader or for one side of the
 * comparison. State and session signals run into refresh, which assembles a fresh
 * InteractiveTextContent from the current request, moves it into m_content and emits
 * contentChanged. Pointer and click handling look passages up in that same m_content, so a hit is
 * judged against the last snapshot built. A reader click leaves through d.navigate and its outcome
 * goes back to the session, whose change signal leads to refresh again. d.state and d.session must
 * be set before construction, while d.request and d.navigate may be empty.
 */
#include "Vevozozu/reading-workspace/HugeReadingLiveTextContent.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/TextInspection.h"
#include "Vevozozu/player-presenter/ReadNowOverlayChromeState.h"
#include "Vevozozu/text-inspection/TextSearchMatcher.h"
#include "platform/unicode/Unicode.h"

#include <algorithm>

namespace vz {

HugeReadingLiveTextContent::HugeReadingLiveTextContent(Dependencies dependencies, QObject* parent)
    : HugeReadingLiveTextContent(std::move(dependencies), Role::reader, parent)
{
}

HugeReadingLiveTextContent::HugeReadingLiveTextContent(Dependencies dependencies, Role role, QObject* parent)
    : InteractiveTextContentSource(parent), d(std::move(dependencies)), m_role(role)
{
    AppState& state = *d.state;
    // Passing this as the context object ends these connections when the content is destroyed.
    const auto watch = [this](auto* sender, auto signal) {
        connect(sender, signal, this, &HugeReadingLiveTextContent::refresh);
    };
    watch(&state.playerProgress(), &PlayerProgress::playbackTextHighlightChanged);
    watch(&state.playerProgress(), &PlayerProgress::overlayPlaybackClockRevisionChanged);
    watch(&state.playerTransport(), &PlayerTransport::idleHugeReadingRequestChanged);
    watch(&state.playerTransport(), &PlayerTransport::overlayScrubPreviewChanged);
    watch(&state.textInspection(), &TextInspection::textInspectionFollowPlaybackEnabledChanged);
    watch(&state.textInspection(), &TextInspection::textInspectionClickToJumpEnabledChanged);
    watch(&state.textInspection(), &TextInspection::textInspectionReadingTextSizeChanged);
    watch(&state.textInspection(), &TextInspection::textInspectionQueueItemLinesEnabledChanged);
    watch(d.session, &HugeReadingSession::changed);
    // Fills m_content at once, so the owner can read content() before the first signal arrives.
    refresh();
}

bool HugeReadingLiveTextContent::isCurrent() const
{
    return d.session->mode() == TextInspectionMode::current;
}

// The comparison sides have a fixed answer; the reader's follows the session. In side-by-side mode
// the reader therefore counts as not showing the final text and offers no click to jump.
bool HugeReadingLiveTextContent::showsFinalText() const
{
    return m_role == Role::reader ? isCurrent() : m_role == Role::comparisonFinal;
}

void HugeReadingLiveTextContent::setDiffHighlights(QList<UTF16TextRange> ranges, const QColor& color)
{
    // Equal input stops here, so setting the same marks again causes no rebuild and no
    // contentChanged.
    if (ranges == m_diffRanges && color == m_diffColor)
        return;
    m_diffRanges = std::move(ranges);
    m_diffColor = color;
    refresh();
}

// Rebuilds everything from current state instead of patching, so the order in which signals arrive
// does not matter. A pass can write to the session, and the session's changed signal calls
// straight back in here; such a call just sets m_refreshAgain, and the loop runs another pass once
// the present one is done. contentChanged goes out once, after the last pass.
void HugeReadingLiveTextContent::refresh()
{
    if (m_refreshing) {
        m_refreshAgain = true; // a session write made while refreshing
        return;
    }
    m_refreshing = true;
    do {
        // Cleared before state is read, so a write later in this pass still asks for another one.
        m_refreshAgain = false;
        const AppState& state = *d.state;
        const TextInspection& options = state.textInspection();
        // Kept as a member because hover lookups and clicks between refreshes need the request
        // that m_content was built from. With no request the text and spans stay empty.
        m_request = d.request ? d.request() : nullptr;
        const bool current = showsFinalText();
        const bool reader = m_role == Role::reader;
        InteractiveTextContent next;
        next.readingTextSize = options.textInspectionReadingTextSize();
        next.clickToJumpEnabled = current && options.textInspectionClickToJumpEnabled();
        next.diffHighlightRanges = m_diffRanges;
        next.diffHighlightColor = m_diffColor;
        // The comparison sides skip these fields, since following, returning and focusing belong
        // to the reader's session.
        if (reader) {
            next.followPlaybackEnabled =
                d.session->followsPlayback(options.textInspectionFollowPlaybackEnabled());
            next.returnRequest = d.session->returnRequest();
            next.focusRequest = d.session->focusRequest();
        }
        TextInspectionPlaybackHighlight highlight;
        if (m_request) {
            const TextInspectionPanelSnapshot& snapshot = m_request->snapshot;
            // A read without a separate original shows its current text in original mode too,
            // rather than nothing.
            next.text = current ? snapshot.currentText : snapshot.originalText.value_or(snapshot.currentText);
            // Worked out even when the original text is shown: the spans cannot be drawn there,
            // but the active chunk is still needed below for the session and for
            // activePlaybackChunkChanged.
            highlight = textInspectionPlaybackHighlight(state, m_request->chunkSpans, d.currentChunk);
            next.itemSeparatorBoundaries = textInspectionItemSeparatorBoundaries(
                current ? m_request->currentItemSpans : m_request->originalItemSpans,
                options.textInspectionQueueItemLinesEnabled());
            if (current) {
                next.chunkSpans = m_request->chunkSpans;
                next.activeChunkID = highlight.activeChunkID;
                next.activeWordRange = highlight.activeWordRange;
                next.usesWordTiming = highlight.usesWordTiming;
                next.allowsUntimedWordHover = reader;
                // A rebuild while the pointer rests keeps its mark. If the text differs, the old
                // target's range could point at other words, so it is dropped until the pointer
                // moves again.
                if (next.clickToJumpEnabled && m_content.hoveredTarget && m_content.text == next.text)
                    next.hoveredTarget = m_content.hoveredTarget;
            }
        }
        const QString& query = reader ? d.session->searchQuery() : QString();
        if (!reader) {
            // The comparison has no find of its own.
        } else if (query == m_searchedQuery && next.text == m_searchedText) {
            // m_content still holds the previous pass here, so its ranges belong to
            // m_searchedQuery and m_searchedText and can be copied.
            next.searchMatchRanges = m_content.searchMatchRanges;
        } else {
            next.searchMatchRanges = textInspectionSearchMatches(query, next.text);
            // Recorded before the session is written to, so the extra pass that write may trigger
            // takes the reuse branch above and does not search again.
            m_searchedQuery = query;
            m_searchedText = next.text;
            // New matches keep the selected position as far as they reach.
            const qsizetype count = next.searchMatchRanges.size();
            const auto selected = d.session->selectedMatchIndex();
            // Clamps the old position into the new list: with 3 matches, a selected index of 5
            // becomes 2, and no selection becomes 0. With no matches the selection is cleared.
            d.session->setSelectedMatchIndex(
                count == 0 ? std::nullopt
                           : std::optional<qint64>(
                                 std::min<qint64>(std::max<qint64>(selected.value_or(0), 0), count - 1)));
        }
        // Read from the session again because the branch above may have just changed it. The
        // bounds check also covers an index set elsewhere that lies outside the present matches.
        if (const auto selected = d.session->selectedMatchIndex();
            reader && selected && *selected >= 0 && *selected < next.searchMatchRanges.size())
            next.activeSearchMatchRange = next.searchMatchRanges[*selected];
        // Must be compared before the move below, which replaces the old spans. Pruning comes
        // after the move because it reads the new ones from m_content.
        const bool spansChanged = next.chunkSpans != m_content.chunkSpans;
        m_content = std::move(next);
        if (spansChanged)
            pruneWordIndexes();

        // The comparison replaces the reader's live text, so no passage plays in it meanwhile.
        const bool hasActive = highlight.activeChunkID.has_value() &&
                               !(reader && d.session->mode() == TextInspectionMode::sideBySide);
        if (highlight.activeChunkID != m_activeChunk) {
            // Stored before the session is told, so a pass triggered by that call sees no change
            // and does not report the same chunk twice.
            m_activeChunk = highlight.activeChunkID;
            if (reader)
                d.session->playbackDidActivateChunk(m_activeChunk,
                                                    options.textInspectionFollowPlaybackEnabled());
        }
        // This can change with the chunk staying the same, when the reader enters or leaves
        // side-by-side mode, hence a check separate from the one above.
        if (hasActive != m_hasActiveChunk) {
            m_hasActiveChunk = hasActive;
            emit activePlaybackChunkChanged();
        }
    } while (m_refreshAgain);
    m_refreshing = false;
    // Emitted after m_refreshing is cleared, so a listener that calls refresh gets a real rebuild
    // instead of a flag nobody reads.
    emit contentChanged();
}

// Binary search, which needs the spans in ascending order of range.location. With spans starting
// at 0, 10 and 25, index 12 finds 25 as the first start beyond it and steps back to 10. An index
// before the first span or in a gap gives null. The pointer leads into m_content and holds until
// the next refresh.
const TextInspectionChunkSpan* HugeReadingLiveTextContent::spanAt(qint64 index) const
{
    const QList<TextInspectionChunkSpan>& spans = m_content.chunkSpans;
    auto it = std::upper_bound(spans.cbegin(), spans.cend(), index,
                               [](qint64 value, const auto& span) { return value < span.range.location; });
    if (it == spans.cbegin())
        return nullptr;
    --it;
    return it->range.contains(index) ? &*it : nullptr;
}

// Resolves the passage first and the word second. Each failure in the word part still returns the
// target with its chunk, so the passage can be marked without a word.
std::optional<TextInspectionHoverTarget> HugeReadingLiveTextContent::hoverTarget(qint64 position) const
{
    if (!m_content.clickToJumpEnabled || !m_request)
        return std::nullopt;
    const TextInspectionChunkSpan* span = spanAt(position);
    if (!span)
        return std::nullopt;
    TextInspectionHoverTarget target{span->id(), std::nullopt};
    // Asks for this one span's timings instead of the whole text's, as this runs on pointer moves.
    const TextInspectionWordTimings timings =
        liveTextInspectionWordTimings(*d.state, {*span}, m_request->wordTimings);
    const auto timing = timings.constFind(span->id());
    const bool timed = timing != timings.constEnd();
    const auto location = span->chunkTextLocation(position);
    if (!location)
        return target;
    std::optional<UTF16TextRange> word;
    if (timed && timing->supportsPreciseNavigation()) {
        // Cue ranges are offsets into the text the timing was made for. If the lengths differ they
        // would mark the wrong letters, so just the passage is returned.
        if (timing->sourceUTF16Length() != span->text.size())
            return target;
        if (const auto cue = timing->playableCue(*location))
            word = cue->sourceRange;
    } else if (m_content.allowsUntimedWordHover) {
        // Without precise timing, the word of the chunk's text nearest the pointer. Only chunks without
        // any timing keep their index; one with imprecise timing builds it for this lookup.
        auto cached = m_wordIndexes.find(span->id());
        // The text is compared as well as the id, because an index built from other text would
        // give offsets that no longer fit.
        if (cached != m_wordIndexes.end() && cached->text() == span->text)
            word = cached->wordRange(*location);
        else if (timed)
            word = TextInspectionLexicalWordIndex(span->text).wordRange(*location);
        else
            word = m_wordIndexes.insert(span->id(), TextInspectionLexicalWordIndex(span->text))
                       ->wordRange(*location);
    }
    if (!word)
        return target;
    // A word the span cannot show whole is not marked.
    if (const auto shown = span->displayedRange(*word);
        shown && shown->upperBound() <= span->range.upperBound())
        target.wordRange = shown;
    return target;
}

// Called when the spans have changed. Collects id and text of the shown chunks, then erases
// entries whose chunk is gone or whose text differs, so the cache cannot outgrow the text on show.
void HugeReadingLiveTextContent::pruneWordIndexes()
{
    if (m_wordIndexes.isEmpty())
        return;
    QHash<TextInspectionChunkID, QString> texts;
    for (const TextInspectionChunkSpan& span : m_content.chunkSpans)
        texts.insert(span.id(), span.text);
    for (auto it = m_wordIndexes.begin(); it != m_wordIndexes.end();) {
        const auto text = texts.constFind(it.key());
        // erase returns the following iterator; advancing the erased one would be invalid.
        if (text == texts.constEnd() || *text != it->text())
            it = m_wordIndexes.erase(it);
        else
            ++it;
    }
}

void HugeReadingLiveTextContent::pointerMoved(std::optional<qint64> index)
{
    const std::optional<TextInspectionHoverTarget> target = index ? hoverTarget(*index) : std::nullopt;
    // Moving within one word yields an equal target, so the view is not told to redraw for it.
    if (target == m_content.hoveredTarget)
        return;
    m_content.hoveredTarget = target;
    emit contentChanged();
}

// The flag in m_content is set just for final text, so clicks on the original text end here
// whatever the option says.
void HugeReadingLiveTextContent::plainClick(qint64 index)
{
    if (!m_content.clickToJumpEnabled)
        return;
    if (const TextInspectionChunkSpan* span = spanAt(index))
        handleChunkJump(*span, span->chunkTextLocation(index));
}

void HugeReadingLiveTextContent::handleChunkJump(const TextInspectionChunkSpan& clicked,
                                                 std::optional<qint64> sourceUTF16Index)
{
    if (!m_request || !d.navigate)
        return;
    // The session's answer may refresh the content the span came from.
    const TextInspectionChunkSpan span = clicked;
    // Held locally for the same reason as the span: a refresh during navigation may replace
    // m_request, while source, owner and chunk spans must come from one request.
    const TextInspectionPanelRequestHandle request = m_request;
    const bool follows = d.state->textInspection().textInspectionFollowPlaybackEnabled();
    if (m_role != Role::reader) {
        // The comparison hands the jump to the reader: with following on it returns to the final text
        // at the playing passage.
        d.session->returnToPlayback(follows);
        d.navigate(span, sourceUTF16Index, request->snapshot.source, request->snapshot.ownerID);
        return;
    }
    // The outcome decides the following state: a destination chunk means playback is on its way or
    // already there, and anything else counts as moving by hand.
    const TextInspectionClickNavigationOutcome outcome =
        d.navigate(span, sourceUTF16Index, request->snapshot.source, request->snapshot.ownerID);
    if (const auto* active =
            std::get_if<TextInspectionClickNavigationOutcome::ActiveDestination>(&outcome.value)) {
        // Computed after navigate, so it reflects what plays now. If the clicked chunk is already
        // active and no other timeline is expected, there is nothing to wait for and following
        // resumes at once; otherwise the session gets the chunk as a pending target.
        const auto playing = textInspectionPlaybackHighlight(*d.state, request->chunkSpans, d.currentChunk);
        if (playing.activeChunkID == active->chunk && !active->expectedTimelineID)
            d.session->returnToPlayback(follows);
        else
            d.session->beginPlaybackNavigation(follows, active->chunk, active->expectedTimelineID);
        return;
    }
    d.session->noteUserNavigation();
}

void HugeReadingLiveTextContent::userNavigation()
{
    if (m_role == Role::reader)
        d.session->noteUserNavigation();
}

} // namespace vz
