#pragma once
// How the text sent to the engine (output) relates to the text the user sees (source): ordered
// segments pairing an output range with a source range. Output text that no segment covers has
// no source. Word timings measured on the output are carried back onto the source through it.

#include "shared-identity/Result.h"
#include "word-timing/UTF16TextRange.h"
#include "word-timing/WordTimingProvenance.h"
#include "word-timing/WordTimingTimeline.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace vz {

struct SynthesisTextProjectionSegment {
    UTF16TextRange outputRange;
    UTF16TextRange sourceRange;
    WordTimingProvenance provenance = WordTimingProvenance::engineNative;

    bool operator==(const SynthesisTextProjectionSegment&) const = default;
};

class SynthesisTextProjection {
public:
    // One engineNative segment per grapheme cluster.
    static SynthesisTextProjection identity(const QString& text);
    // Nothing when the texts differ otherwise than in whitespace runs the output may add or reshape.
    static std::optional<SynthesisTextProjection> aligningWhitespace(const QString& sourceText,
                                                                     const QString& outputText);

    // matches: ranges of the current output text, ascending and not overlapping.
    SynthesisTextProjection replacing(const std::vector<UTF16TextRange>& matches,
                                      const std::function<QString(const QString&)>& replacement,
                                      WordTimingProvenance provenance) const;
    // punctuation is ',' or '.'; the appended character stays unmapped.
    SynthesisTextProjection appendingUnmappedTerminalPunctuation(QChar punctuation) const;

    std::optional<UTF16TextRange> sourceRange(const UTF16TextRange& overlappingOutputRange) const;
    std::optional<UTF16TextRange> outputRange(const UTF16TextRange& overlappingSourceRange) const;

    // Maps a timeline over outputText onto sourceText; words that stem from one written word,
    // or that only punctuation separates in the source, become one cue.
    Result<WordTimingTimeline, WordTimingValidationError>
    projecting(const WordTimingTimeline& timeline) const;

    const QString& sourceText() const { return m_sourceText; }
    const QString& outputText() const { return m_outputText; }
    const std::vector<SynthesisTextProjectionSegment>& segments() const { return m_segments; }

    // Texts compare under canonical equivalence.
    bool operator==(const SynthesisTextProjection& other) const;

private:
    SynthesisTextProjection(QString sourceText, QString outputText,
                            std::vector<SynthesisTextProjectionSegment> segments);

    QString m_sourceText;
    QString m_outputText;
    std::vector<SynthesisTextProjectionSegment> m_segments;
};

size_t qHash(const SynthesisTextProjection& projection, size_t seed = 0);

} // namespace vz
