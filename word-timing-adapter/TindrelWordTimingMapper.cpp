#include "word-timing-adapter/TindrelWordTimingMapper.h"

#include "platform/unicode/Unicode.h"
#include "word-timing/UTF16TextRange.h"
#include "word-timing/WordTimingProvenance.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace vz::TindrelWordTimingMapper {

namespace {

struct Segment {
    UTF16TextRange outputRange;
    UTF16TextRange sourceRange;
    WordTimingProvenance provenance = WordTimingProvenance::engineNative;
};

struct Projection {
    QString sourceText;
    QString outputText;
    std::vector<Segment> segments;
};

struct Replacement {
    qint64 start = 0, end = 0;
    QString text;
};

struct TimedPhoneme {
    char32_t scalar = 0;
    UTF16TextRange range;
    qint64 startFrame = 0, endFrame = 0;
};

Projection identity(const QString& text)
{
    Projection p{text, text, {}};
    for (const unicode::Range& c : unicode::graphemeClusters(text)) {
        const UTF16TextRange r{c.location, c.length};
        p.segments.push_back({r, r, WordTimingProvenance::engineNative});
    }
    return p;
}

bool overlaps(const UTF16TextRange& segment, qint64 a, qint64 end)
{
    return segment.location < end && a < segment.upperBound();
}

// Segments lie in output order without overlaps: the overlapping ones form one run.
std::pair<std::vector<Segment>::const_iterator, std::vector<Segment>::const_iterator>
overlappingSegments(const Projection& p, qint64 a, qint64 end)
{
    auto first = std::partition_point(p.segments.begin(), p.segments.end(),
                                      [a](const Segment& s) { return s.outputRange.upperBound() <= a; });
    auto last = std::partition_point(first, p.segments.end(),
                                     [end](const Segment& s) { return s.outputRange.location < end; });
    // An empty range overlaps nothing.
    while (first != last && !overlaps(first->outputRange, a, end))
        ++first;
    return {first, last};
}

std::optional<UTF16TextRange> sourceSpan(const Projection& p, qint64 a, qint64 length)
{
    auto [first, last] = overlappingSegments(p, a, a + length);
    if (first == last)
        return std::nullopt;
    const Segment& f = *first;
    const Segment& l = *(last - 1);
    const qint64 start = std::min(f.sourceRange.location, l.sourceRange.location);
    const qint64 end = std::max(f.sourceRange.upperBound(), l.sourceRange.upperBound());
    return UTF16TextRange{start, end - start};
}

WordTimingProvenance provenanceOf(const Projection& p, qint64 a, qint64 length)
{
    auto [first, last] = overlappingSegments(p, a, a + length);
    return first == last ? WordTimingProvenance::engineNative : first->provenance;
}

Projection rebuild(const Projection& old, const std::vector<Replacement>& matches)
{
    if (matches.empty())
        return old;
    Projection p{old.sourceText, {}, {}};
    auto gap = [&](qint64 g0, qint64 g1) {
        const qint64 base = p.outputText.size();
        p.outputText += old.outputText.mid(g0, g1 - g0);
        auto [first, last] = overlappingSegments(old, g0, g1);
        for (auto it = first; it != last; ++it) {
            const Segment& s = *it;
            if (!overlaps(s.outputRange, g0, g1))
                continue;
            const qint64 from = std::max(g0, s.outputRange.location);
            const qint64 to = std::min(g1, s.outputRange.upperBound());
            p.segments.push_back({{base + from - g0, to - from}, s.sourceRange, s.provenance});
        }
    };
    qint64 cursor = 0;
    for (const Replacement& m : matches) {
        gap(cursor, m.start);
        const qint64 base = p.outputText.size();
        p.outputText += m.text;
        if (!m.text.isEmpty()) {
            if (auto span = sourceSpan(old, m.start, m.end - m.start))
                p.segments.push_back(
                    {{base, m.text.size()}, *span, WordTimingProvenance::normalizedExpansion});
        }
        cursor = m.end;
    }
    gap(cursor, old.outputText.size());
    return p;
}

std::optional<Projection> preprocess(const QString& text)
{
    static const std::pair<QString, QString> literals[] = {
        {QStringLiteral("%"), QStringLiteral(" percent")},
        {QStringLiteral("&"), QStringLiteral(" and")},
        {QStringLiteral("+"), QStringLiteral(" plus")},
        {QStringLiteral("@"), QStringLiteral(" at")},
    };
    Projection p = identity(text);
    // The English phonemizer trims white space from both ends before anything else; so does this
    // side, or a chunk sent with a trailing space or line break would lose its word timings.
    {
        qsizetype first = 0, end = text.size();
        while (first < end && text.at(first).isSpace())
            ++first;
        while (end > first && text.at(end - 1).isSpace())
            --end;
        std::vector<Replacement> ends;
        if (first > 0)
            ends.push_back({0, first, QString()});
        if (end < text.size())
            ends.push_back({end, text.size(), QString()});
        p = rebuild(p, ends);
    }
    for (const auto& [literal, replacement] : literals) {
        std::vector<Replacement> matches;
        for (qsizetype i = p.outputText.indexOf(literal); i >= 0;
             i = p.outputText.indexOf(literal, i + literal.size()))
            matches.push_back({i, i + literal.size(), replacement});
        p = rebuild(p, matches);
    }
    static const std::optional<unicode::Regex> link =
        unicode::Regex::compile(QStringLiteral(R"(\[([^\]]+)\]\(([^\)]*)\))"));
    if (!link)
        return std::nullopt;
    std::vector<Replacement> matches;
    for (const unicode::RegexMatch& m : link->matches(p.outputText)) {
        const unicode::Range whole = m.range();
        const QString label = m.hasGroup(1) ? m.captured(p.outputText, 1) : m.captured(p.outputText, 0);
        matches.push_back({whole.location, whole.end(), label});
    }
    return rebuild(p, matches);
}

bool isLetterOrNumber(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_ALPHABETIC) ||
           u_getIntPropertyValue(UChar32(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isWhitespace(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_WHITE_SPACE);
}

bool isPunctuation(char32_t c)
{
    switch (u_charType(UChar32(c))) {
    case U_CONNECTOR_PUNCTUATION:
    case U_DASH_PUNCTUATION:
    case U_START_PUNCTUATION:
    case U_END_PUNCTUATION:
    case U_INITIAL_PUNCTUATION:
    case U_FINAL_PUNCTUATION:
    case U_OTHER_PUNCTUATION:
        return true;
    default:
        return false;
    }
}

char32_t firstScalar(QStringView s)
{
    if (s.isEmpty())
        return 0;
    if (s.size() > 1 && s[0].isHighSurrogate() && s[1].isLowSurrogate())
        return QChar::surrogateToUcs4(s[0], s[1]);
    return s[0].unicode();
}

bool hasWordCharacter(const QString& text)
{
    for (const unicode::Range& c : unicode::graphemeClusters(text))
        if (isLetterOrNumber(firstScalar(QStringView(text).mid(c.location, c.length))))
            return true;
    return false;
}

bool gapHasWhitespace(const QString& text, qint64 from, qint64 to)
{
    const QString gap = text.mid(from, to - from);
    for (const unicode::Range& c : unicode::graphemeClusters(gap))
        if (isWhitespace(firstScalar(QStringView(gap).mid(c.location, c.length))))
            return true;
    return false;
}

} // namespace

QString preprocessedText(const QString& text)
{
    auto p = preprocess(text);
    return p ? p->outputText : text;
}

namespace {

// Each scalar's id in the vocabulary; none for one it lacks.
std::vector<std::optional<int>> vocabularyIDs(const QString& phonemes,
                                              const std::vector<unicode::Scalar>& scalars,
                                              const QHash<QString, int>& vocabulary)
{
    std::vector<std::optional<int>> ids(scalars.size());
    if (!vocabulary.isEmpty())
        for (size_t i = 0; i < scalars.size(); ++i) {
            auto it = vocabulary.constFind(phonemes.mid(scalars[i].offset, scalars[i].width));
            if (it != vocabulary.constEnd())
                ids[i] = *it;
        }
    return ids;
}

// Cues of one word (no white space between them in the source) joined into one.
std::vector<WordTimingCue> mergedCues(const QString& sourceText, const std::vector<WordTimingCue>& cues)
{
    std::vector<WordTimingCue> merged;
    for (const WordTimingCue& cue : cues) {
        if (merged.empty()) {
            merged.push_back(cue);
            continue;
        }
        WordTimingCue& previous = merged.back();
        const qint64 previousEnd = previous.sourceRange.upperBound();
        if (previousEnd < cue.sourceRange.location &&
            gapHasWhitespace(sourceText, previousEnd, cue.sourceRange.location)) {
            merged.push_back(cue);
            continue;
        }
        const qint64 end = std::max(previousEnd, cue.sourceRange.upperBound());
        previous.sourceRange.length = end - previous.sourceRange.location;
        previous.startFrame = std::min(previous.startFrame, cue.startFrame);
        previous.endFrame = std::max(previous.endFrame, cue.endFrame);
        if (previous.provenance != cue.provenance)
            previous.provenance = WordTimingProvenance::normalizedExpansion;
    }
    return merged;
}

} // namespace

Result<WordTimingTimeline, WordTimingMapperError> makeTimeline(const QString& sourceText,
                                                               const tindrel::SynthesisPhonemeProjection& g2p,
                                                               const tindrel::SynthesisResult& synthesis,
                                                               const QHash<QString, int>& vocabulary)
{
    const auto failWith = [](const WordTimingValidationError& e) {
        return fail(WordTimingMapperError::of(e));
    };
    const auto projection = preprocess(sourceText);
    if (!projection)
        return fail(
            WordTimingMapperError{std::nullopt, QStringLiteral("The link pattern could not be compiled")});
    if (projection->outputText != g2p.preprocessedText)
        return failWith(WordTimingValidationError::invalidSourceLength());

    // Scalars of the phoneme string with their vocabulary ids.
    const std::vector<unicode::Scalar> scalars = unicode::scalars(g2p.phonemes);
    const std::vector<std::optional<int>> ids = vocabularyIDs(g2p.phonemes, scalars, vocabulary);

    std::vector<TimedPhoneme> timed;
    size_t cursor = 0;
    for (const tindrel::SynthesisTimingChunk& chunk : synthesis.timingChunks) {
        if (chunk.tokenIDs.size() != chunk.tokenDurations.size())
            return failWith(WordTimingValidationError::invalidAudioFrameCount());
        const size_t n = chunk.tokenIDs.size();
        qint64 frame = 0;
        for (size_t j = 0; j < n; ++j) {
            const qint64 d = chunk.tokenDurations[j];
            if (j == 0 || j == n - 1) {
                frame += d;
                continue;
            }
            for (size_t k = cursor; k < scalars.size(); ++k) {
                if (!ids[k] || *ids[k] != chunk.tokenIDs[j])
                    continue;
                const qint64 p = samplesPerDurationFrame * frame - chunk.leadingTrimSamples;
                const qint64 r = samplesPerDurationFrame * (frame + d) - chunk.leadingTrimSamples;
                const qint64 start = chunk.outputStartSample + std::max<qint64>(p, 0);
                const qint64 end =
                    std::min(chunk.outputStartSample + std::max(p + 1, r), chunk.outputEndSample);
                if (start < end)
                    timed.push_back({scalars[k].value, {scalars[k].offset, scalars[k].width}, start, end});
                cursor = k + 1;
                break;
            }
            frame += d;
        }
    }

    std::vector<WordTimingCue> cues;
    qint64 offset = 0;
    for (const tindrel::SynthesisPhonemeSourceToken& token : g2p.tokens) {
        const qint64 p = token.phonemes.size(), w = token.trailingWhitespace.size();
        const qint64 o = offset;
        offset += p + w;
        if (p < 1 || !hasWordCharacter(token.text))
            continue;
        const auto span = sourceSpan(*projection, token.sourceUTF16Location, token.sourceUTF16Length);
        if (!span)
            continue;
        const TimedPhoneme* first = nullptr;
        const TimedPhoneme* last = nullptr;
        // Timed phonemes lie in phoneme-string order, so only those from the first one ending after o
        // can overlap.
        auto from = std::partition_point(timed.begin(), timed.end(),
                                         [o](const TimedPhoneme& t) { return t.range.upperBound() <= o; });
        for (auto it = from; it != timed.end() && it->range.location < o + p; ++it) {
            const TimedPhoneme& t = *it;
            if (isWhitespace(t.scalar) || isPunctuation(t.scalar) || !overlaps(t.range, o, o + p))
                continue;
            if (!first)
                first = &t;
            last = &t;
        }
        if (!first)
            continue;
        cues.push_back({*span, first->startFrame, last->endFrame,
                        provenanceOf(*projection, token.sourceUTF16Location, token.sourceUTF16Length)});
    }
    if (offset != g2p.phonemes.size())
        return failWith(WordTimingValidationError::invalidSourceLength());

    auto timeline = WordTimingTimeline::create(
        sourceText.size(), sampleRate, qint64(synthesis.samples.size()), mergedCues(sourceText, cues), true);
    if (!timeline)
        return failWith(timeline.error());
    if (!WordTimingPlausibility::isPlausible(*timeline)) {
        const auto& c = timeline->cues();
        return failWith(WordTimingValidationError::implausibleAudioCoverage(
            qint64(c.size()), c.empty() ? 0 : c.back().endFrame));
    }
    return std::move(timeline).value();
}

} // namespace vz::TindrelWordTimingMapper
