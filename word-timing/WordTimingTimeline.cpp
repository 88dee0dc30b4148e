/*
 * Checks a cue list once, then answers lookups by audio frame or text index with binary searches
 * over it. create() establishes what those searches rely on: text ranges in order without overlap,
 * and start frames that never decrease. A frame or index lookup counts the cues beginning at or
 * before the position and takes the last of them as its candidate. resolution() builds on
 * activeCue(), and playableOnset() on playableCue(), which tries cue() first. isPlausible() is a
 * separate coverage test that create() does not apply.
 */
#include "word-timing/WordTimingTimeline.h"

#include <QChar>
#include <QList>
#include <QStringView>
#include <algorithm>
#include <cmath>

namespace vz {

Result<WordTimingTimeline, WordTimingValidationError>
WordTimingTimeline::create(qint64 sourceUTF16Length, double sampleRate, qint64 audioFrameCount,
                           std::vector<WordTimingCue> cues, bool supportsPreciseNavigation)
{
    using E = WordTimingValidationError;
    if (sourceUTF16Length < 0)
        return fail(E::invalidSourceLength());
    if (!std::isfinite(sampleRate) || !(sampleRate > 0))
        return fail(E::invalidSampleRate());
    if (audioFrameCount < 1)
        return fail(E::invalidAudioFrameCount());
    if (cues.empty())
        return fail(E::emptyTimeline());

    // These starting values let a first cue at location 0 and frame 0 pass both order checks.
    qint64 previousUpperBound = 0;
    qint64 previousStartFrame = -1;
    for (size_t i = 0; i < cues.size(); ++i) {
        const WordTimingCue& cue = cues[i];
        const qint64 index = qint64(i);
        qint64 upperBound = 0;
        // Decoded data can hold any 64-bit values; an overflowing end is just an invalid range.
        const bool overflows =
            __builtin_add_overflow(cue.sourceRange.location, cue.sourceRange.length, &upperBound);
        if (cue.sourceRange.location < 0 || cue.sourceRange.length < 1 || overflows ||
            upperBound > sourceUTF16Length)
            return fail(E::invalidSourceRange(index));
        // Ranges may touch but not overlap: after a cue ending at 8, the next may begin at 8 but
        // not at 7.
        if (cue.sourceRange.location < previousUpperBound)
            return fail(E::nonMonotonicSourceRange(index));
        if (cue.startFrame < 0 || cue.startFrame >= cue.endFrame || cue.endFrame > audioFrameCount)
            return fail(E::invalidAudioRange(index));
        // Only start frames are ordered. Equal starts and overlapping audio pass, so end frames
        // may go down along the list and must not be binary-searched.
        if (cue.startFrame < previousStartFrame)
            return fail(E::nonMonotonicAudioRange(index));
        previousUpperBound = upperBound;
        previousStartFrame = cue.startFrame;
    }

    WordTimingTimeline timeline;
    timeline.m_sourceUTF16Length = sourceUTF16Length;
    timeline.m_sampleRate = sampleRate;
    timeline.m_audioFrameCount = audioFrameCount;
    timeline.m_cues = std::make_shared<const std::vector<WordTimingCue>>(std::move(cues));
    timeline.m_supportsPreciseNavigation = supportsPreciseNavigation;
    return timeline;
}

const std::vector<WordTimingCue>& WordTimingTimeline::noCues()
{
    // cues() hands out a reference, so the empty list has to outlive the call.
    static const std::vector<WordTimingCue> none;
    return none;
}

bool WordTimingTimeline::operator==(const WordTimingTimeline& other) const
{
    // Copies that share one list match on the pointer and skip the comparison cue by cue.
    return m_schemaVersion == other.m_schemaVersion && m_sourceUTF16Length == other.m_sourceUTF16Length &&
           m_sampleRate == other.m_sampleRate && m_audioFrameCount == other.m_audioFrameCount &&
           m_supportsPreciseNavigation == other.m_supportsPreciseNavigation &&
           (m_cues == other.m_cues || cues() == other.cues());
}

namespace {

// Index of the first cue whose start frame is greater than frame (= number of cues starting at or before it).
size_t cuesStartingAtOrBefore(const std::vector<WordTimingCue>& cues, qint64 frame)
{
    // With starts 0, 10, 10, 30 and frame 10 this gives 3, so of several cues with equal starts
    // the last becomes the candidate.
    auto it = std::upper_bound(cues.begin(), cues.end(), frame,
                               [](qint64 f, const WordTimingCue& cue) { return f < cue.startFrame; });
    return size_t(it - cues.begin());
}

size_t cuesLocatedAtOrBefore(const std::vector<WordTimingCue>& cues, qint64 index)
{
    auto it = std::upper_bound(cues.begin(), cues.end(), index, [](qint64 i, const WordTimingCue& cue) {
        return i < cue.sourceRange.location;
    });
    return size_t(it - cues.begin());
}

// Letters, marks, numbers and symbols count as content; punctuation, spaces and control characters
// do not. A gap of ", " therefore reads as silence, while " $5 " reads as untimed text.
bool holdsTimedContent(QStringView text)
{
    // Decoding to code points comes first because a character stored as two surrogates would
    // otherwise be classed as surrogates and match no case below.
    for (char32_t c : text.toUcs4()) {
        switch (QChar::category(c)) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Number_DecimalDigit:
        case QChar::Number_Letter:
        case QChar::Number_Other:
        case QChar::Symbol_Math:
        case QChar::Symbol_Currency:
        case QChar::Symbol_Modifier:
        case QChar::Symbol_Other:
            return true;
        default:
            break;
        }
    }
    return false;
}

} // namespace

std::optional<WordTimingCue> WordTimingTimeline::activeCue(qint64 frame) const
{
    if (frame < 0 || frame >= m_audioFrameCount || cues().empty())
        return std::nullopt;
    const size_t count = cuesStartingAtOrBefore(cues(), frame);
    if (count == 0)
        return std::nullopt;
    // With cues playing in [0, 100) and [10, 20), frame 50 finds the second cue, which has ended,
    // and gives nothing.
    const WordTimingCue& cue = cues()[count - 1];
    if (frame < cue.endFrame)
        return cue;
    return std::nullopt;
}

WordTimingFrameResolution WordTimingTimeline::resolution(qint64 frame, const QString& sourceText) const
{
    const qint64 textLength = sourceText.size();
    if (textLength != m_sourceUTF16Length || frame < 0 || frame >= m_audioFrameCount)
        return WordTimingFrameResolution::invalid();
    if (auto cue = activeCue(frame))
        return WordTimingFrameResolution::word(*cue);

    // No cue is active, so the frame is judged by the text between the last cue started and the
    // next to start. Before the first cue that gap begins at 0; after the last it runs to the end
    // of the text. Cues on text [0, 5) and [6, 11) leave the gap [5, 6).
    const size_t count = cuesStartingAtOrBefore(cues(), frame);
    const qint64 gapStart = count > 0 ? cues()[count - 1].sourceRange.upperBound() : 0;
    const qint64 gapEnd = count < cues().size() ? cues()[count].sourceRange.location : textLength;
    if (gapStart < 0 || gapEnd > textLength || gapEnd < gapStart)
        return WordTimingFrameResolution::invalid();
    if (gapStart == gapEnd)
        return WordTimingFrameResolution::silence();
    if (holdsTimedContent(QStringView(sourceText).mid(gapStart, gapEnd - gapStart)))
        return WordTimingFrameResolution::untimedText();
    return WordTimingFrameResolution::silence();
}

std::optional<WordTimingCue> WordTimingTimeline::nearestPlayableCue(qint64 frame) const
{
    if (!m_supportsPreciseNavigation || cues().empty())
        return std::nullopt;
    // This return and the next also protect the search below: past them the frame lies strictly
    // between the first and last start, so the search result is neither begin() nor end(), and
    // both it and its predecessor can be dereferenced.
    if (cues().front().startFrame >= frame)
        return cues().front();
    if (frame >= cues().back().startFrame)
        return cues().back();
    auto next = std::lower_bound(cues().begin(), cues().end(), frame,
                                 [](const WordTimingCue& cue, qint64 f) { return cue.startFrame < f; });
    auto previous = next - 1;
    // A tie goes to the earlier cue: for starts 10 and 20, frame 15 is 5 from each and yields the
    // one at 10.
    if (next->startFrame - frame < frame - previous->startFrame)
        return *next;
    return *previous;
}

std::optional<WordTimingCue> WordTimingTimeline::cue(qint64 containingUTF16Index) const
{
    const qint64 index = containingUTF16Index;
    if (index < 0 || index >= m_sourceUTF16Length || cues().empty())
        return std::nullopt;
    const size_t count = cuesLocatedAtOrBefore(cues(), index);
    if (count == 0)
        return std::nullopt;
    // Text ranges do not overlap, so if this candidate does not contain the index, no other cue
    // does.
    const WordTimingCue& cue = cues()[count - 1];
    if (index < cue.sourceRange.upperBound())
        return cue;
    return std::nullopt;
}

std::optional<WordTimingCue> WordTimingTimeline::playableCue(qint64 forUTF16Index) const
{
    const qint64 index = forUTF16Index;
    if (!m_supportsPreciseNavigation || cues().empty())
        return std::nullopt;
    // An index inside a word wins outright. What remains is a gap or an index outside the text,
    // and the latter falls to the first or last cue.
    if (auto containing = cue(index))
        return containing;
    auto next = std::lower_bound(cues().begin(), cues().end(), index, [](const WordTimingCue& cue, qint64 i) {
        return cue.sourceRange.location < i;
    });
    if (next == cues().begin())
        return cues().front();
    if (next == cues().end())
        return cues().back();
    auto previous = next - 1;
    // Counted from the previous cue's last unit, so a single space between two words is a tie.
    const qint64 toPrevious = index - previous->sourceRange.upperBound() + 1;
    const qint64 toNext = next->sourceRange.location - index;
    // With the previous word ending at 5 and the next beginning at 8, index 5 compares 3 with 1
    // and index 6 compares 2 with 2, both giving the previous word; index 7 compares 1 with 3 and
    // gives the next.
    if (toNext < toPrevious)
        return *next;
    return *previous;
}

std::optional<qint64> WordTimingTimeline::playableOnset(qint64 forUTF16Index) const
{
    if (auto cue = playableCue(forUTF16Index))
        return cue->startFrame;
    return std::nullopt;
}

size_t qHash(const WordTimingTimeline& timeline, size_t seed)
{
    seed = qHashMulti(seed, timeline.schemaVersion(), timeline.sourceUTF16Length(), timeline.sampleRate(),
                      timeline.audioFrameCount(), timeline.supportsPreciseNavigation());
    // Each cue's hash seeds the next, so the order of cues counts, as it does in operator==.
    for (const WordTimingCue& cue : timeline.cues())
        seed = qHash(cue, seed);
    return seed;
}

bool WordTimingPlausibility::isPlausible(const WordTimingTimeline& timeline)
{
    if (timeline.audioFrameCount() < 1 || timeline.cues().empty())
        return false;
    // Rounding up makes a fractional threshold stricter: 105 frames give 10.5, so a last cue
    // ending at 11 passes and one ending at 10 does not.
    const auto threshold = qint64(std::ceil(double(timeline.audioFrameCount()) * minimumCoverageFraction));
    return timeline.cues().back().endFrame >= threshold;
}

} // namespace vz
