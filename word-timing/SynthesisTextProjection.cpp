#include "word-timing/SynthesisTextProjection.h"

#include "platform/unicode/Unicode.h"

#include <QList>
#include <QStringView>
#include <algorithm>

namespace vz {

namespace {

UTF16TextRange toRange(const unicode::Range& r)
{
    return {qint64(r.location), qint64(r.length)};
}

// A character counts as whitespace when all of its scalars are White_Space (tabs included, so
// tabbed text keeps its highlighting).
// Every whitespace code point lies in the Basic Multilingual Plane, so code units decide (a surrogate
// belongs to none).
bool isWhitespaceCharacter(QStringView character)
{
    if (character.isEmpty())
        return false;
    for (QChar unit : character)
        if (unit.isSurrogate() || !unicode::isWhitespace(unit.unicode()))
            return false;
    return true;
}

bool charactersEqual(QStringView a, QStringView b)
{
    return a == b || unicode::canonicallyEqual(a.toString(), b.toString());
}

QStringView stretch(const QString& text, const UTF16TextRange& range)
{
    return QStringView(text).mid(range.location, range.length);
}

// Either mapping direction: overlapping segments by one side, widened from the first and last only.
template <typename Key, typename Value>
std::optional<UTF16TextRange> mapRange(const std::vector<SynthesisTextProjectionSegment>& segments,
                                       const UTF16TextRange& range, Key key, Value value)
{
    const SynthesisTextProjectionSegment* first = nullptr;
    const SynthesisTextProjectionSegment* last = nullptr;
    for (const auto& segment : segments) {
        if (!(segment.*key).overlaps(range))
            continue;
        if (!first)
            first = &segment;
        last = &segment;
    }
    if (!first)
        return std::nullopt;
    const UTF16TextRange& f = first->*value;
    const UTF16TextRange& g = last->*value;
    const qint64 start = std::min(f.location, g.location);
    const qint64 end = std::max(f.upperBound(), g.upperBound());
    return UTF16TextRange{start, end - start};
}

// A stretch of source text holds a separating character when a grapheme cluster in it starts with
// White_Space.
bool containsWhitespaceCharacter(const QString& text)
{
    for (const auto& cluster : unicode::graphemeClusters(text)) {
        const QStringView character = QStringView(text).mid(cluster.location, cluster.length);
        const char32_t first = character.toUcs4().value(0);
        if (unicode::isWhitespace(first))
            return true;
    }
    return false;
}

} // namespace

SynthesisTextProjection::SynthesisTextProjection(QString sourceText, QString outputText,
                                                 std::vector<SynthesisTextProjectionSegment> segments)
    : m_sourceText(std::move(sourceText)), m_outputText(std::move(outputText)),
      m_segments(std::move(segments))
{
}

SynthesisTextProjection SynthesisTextProjection::identity(const QString& text)
{
    std::vector<SynthesisTextProjectionSegment> segments;
    for (const auto& cluster : unicode::graphemeClusters(text)) {
        const UTF16TextRange range = toRange(cluster);
        segments.push_back({range, range, WordTimingProvenance::engineNative});
    }
    return SynthesisTextProjection(text, text, std::move(segments));
}

std::optional<SynthesisTextProjection> SynthesisTextProjection::aligningWhitespace(const QString& sourceText,
                                                                                   const QString& outputText)
{
    if (outputText.isEmpty()) {
        if (sourceText.isEmpty())
            return SynthesisTextProjection(sourceText, outputText, {});
        return std::nullopt;
    }
    const auto outputCharacters = unicode::graphemeClusters(outputText);
    const auto sourceCharacters = unicode::graphemeClusters(sourceText);
    auto outputCharacter = [&](size_t i) {
        return QStringView(outputText).mid(outputCharacters[i].location, outputCharacters[i].length);
    };
    auto sourceCharacter = [&](size_t i) {
        return QStringView(sourceText).mid(sourceCharacters[i].location, sourceCharacters[i].length);
    };

    std::vector<SynthesisTextProjectionSegment> segments;
    segments.reserve(outputCharacters.size());
    size_t o = 0;
    size_t s = 0;
    while (o < outputCharacters.size()) {
        if (isWhitespaceCharacter(outputCharacter(o))) {
            const qint64 outputStart = outputCharacters[o].location;
            while (o < outputCharacters.size() && isWhitespaceCharacter(outputCharacter(o)))
                ++o;
            const qint64 outputEnd =
                o < outputCharacters.size() ? outputCharacters[o].location : outputText.size();
            if (s < sourceCharacters.size() && isWhitespaceCharacter(sourceCharacter(s))) {
                const qint64 sourceStart = sourceCharacters[s].location;
                while (s < sourceCharacters.size() && isWhitespaceCharacter(sourceCharacter(s)))
                    ++s;
                const qint64 sourceEnd =
                    s < sourceCharacters.size() ? sourceCharacters[s].location : sourceText.size();
                segments.push_back({{outputStart, outputEnd - outputStart},
                                    {sourceStart, sourceEnd - sourceStart},
                                    WordTimingProvenance::normalizedExpansion});
            }
            continue;
        }
        if (s >= sourceCharacters.size() || isWhitespaceCharacter(sourceCharacter(s)) ||
            !charactersEqual(outputCharacter(o), sourceCharacter(s)))
            return std::nullopt;
        segments.push_back(
            {toRange(outputCharacters[o]), toRange(sourceCharacters[s]), WordTimingProvenance::engineNative});
        ++o;
        ++s;
    }
    if (s < sourceCharacters.size())
        return std::nullopt;
    return SynthesisTextProjection(sourceText, outputText, std::move(segments));
}

SynthesisTextProjection
SynthesisTextProjection::replacing(const std::vector<UTF16TextRange>& matches,
                                   const std::function<QString(const QString&)>& replacement,
                                   WordTimingProvenance provenance) const
{
    if (matches.empty())
        return *this;

    QString output;
    std::vector<SynthesisTextProjectionSegment> segments;
    const qint64 currentLength = m_outputText.size();

    auto copyStretch = [&](qint64 from, qint64 to) {
        const qint64 b = output.size();
        const UTF16TextRange copied{from, to - from};
        output += stretch(m_outputText, copied);
        for (const auto& segment : m_segments) {
            if (!segment.outputRange.overlaps(copied))
                continue;
            // A segment cut by a match keeps its whole source range.
            const qint64 start = std::max(segment.outputRange.location, from);
            const qint64 end = std::min(segment.outputRange.upperBound(), to);
            segments.push_back({{start + b - from, end - start}, segment.sourceRange, segment.provenance});
        }
    };

    qint64 cursor = 0;
    for (const UTF16TextRange& match : matches) {
        if (match.location > cursor)
            copyStretch(cursor, match.location);
        const auto covering = sourceRange(match);
        const QString spoken = replacement(stretch(m_outputText, match).toString());
        const qint64 a = output.size();
        output += spoken;
        if (covering && !spoken.isEmpty())
            segments.push_back({{a, qint64(spoken.size())}, *covering, provenance});
        cursor = match.upperBound();
    }
    if (cursor < currentLength)
        copyStretch(cursor, currentLength);
    return SynthesisTextProjection(m_sourceText, output, std::move(segments));
}

SynthesisTextProjection SynthesisTextProjection::appendingUnmappedTerminalPunctuation(QChar punctuation) const
{
    // Only ',' and '.' are ever passed; anything else leaves the projection as it is.
    if (punctuation != u',' && punctuation != u'.')
        return *this;
    return SynthesisTextProjection(m_sourceText, m_outputText + punctuation, m_segments);
}

std::optional<UTF16TextRange>
SynthesisTextProjection::sourceRange(const UTF16TextRange& overlappingOutputRange) const
{
    return mapRange(m_segments, overlappingOutputRange, &SynthesisTextProjectionSegment::outputRange,
                    &SynthesisTextProjectionSegment::sourceRange);
}

std::optional<UTF16TextRange>
SynthesisTextProjection::outputRange(const UTF16TextRange& overlappingSourceRange) const
{
    return mapRange(m_segments, overlappingSourceRange, &SynthesisTextProjectionSegment::sourceRange,
                    &SynthesisTextProjectionSegment::outputRange);
}

Result<WordTimingTimeline, WordTimingValidationError>
SynthesisTextProjection::projecting(const WordTimingTimeline& timeline) const
{
    if (timeline.sourceUTF16Length() != qint64(m_outputText.size()))
        return fail(WordTimingValidationError::invalidSourceLength());

    std::vector<WordTimingCue> projected;
    for (const WordTimingCue& cue : timeline.cues()) {
        const auto covering = sourceRange(cue.sourceRange);
        if (!covering)
            return fail(WordTimingValidationError::invalidSourceRange(qint64(projected.size())));
        WordTimingProvenance provenance = WordTimingProvenance::engineNative;
        for (const auto& segment : m_segments) {
            if (segment.outputRange.overlaps(cue.sourceRange)) {
                provenance = segment.provenance;
                break;
            }
        }
        if (!projected.empty()) {
            WordTimingCue& previous = projected.back();
            const qint64 previousEnd = previous.sourceRange.upperBound();
            const bool merge =
                covering->location < previous.sourceRange.location || previousEnd >= covering->location ||
                !containsWhitespaceCharacter(m_sourceText.mid(previousEnd, covering->location - previousEnd));
            if (merge) {
                const qint64 start = std::min(previous.sourceRange.location, covering->location);
                const qint64 end = std::max(previousEnd, covering->upperBound());
                previous.sourceRange = {start, end - start};
                previous.startFrame = std::min(previous.startFrame, cue.startFrame);
                previous.endFrame = std::max(previous.endFrame, cue.endFrame);
                if (previous.provenance != provenance)
                    previous.provenance = WordTimingProvenance::normalizedExpansion;
                continue;
            }
        }
        projected.push_back({*covering, cue.startFrame, cue.endFrame, provenance});
    }
    return WordTimingTimeline::create(m_sourceText.size(), timeline.sampleRate(), timeline.audioFrameCount(),
                                      std::move(projected), timeline.supportsPreciseNavigation());
}

bool SynthesisTextProjection::operator==(const SynthesisTextProjection& other) const
{
    return m_segments == other.m_segments && unicode::canonicallyEqual(m_sourceText, other.m_sourceText) &&
           unicode::canonicallyEqual(m_outputText, other.m_outputText);
}

size_t qHash(const SynthesisTextProjection& projection, size_t seed)
{
    // Canonically equal texts must hash alike.
    seed = qHashMulti(seed, unicode::normalized(projection.sourceText(), unicode::NormalizationForm::NFD),
                      unicode::normalized(projection.outputText(), unicode::NormalizationForm::NFD));
    for (const auto& segment : projection.segments())
        seed = qHashMulti(seed, segment.outputRange, segment.sourceRange, int(segment.provenance));
    return seed;
}

} // namespace vz
