#pragma once
// What preparation changed between the text as captured and the text as read: both are cut into word-level
// tokens of user-perceived characters, a shortest edit script between the two token sequences is found
// (Myers), and the tokens one text has and the other lacks become highlighted stretches of each text.
// Comparisons of more than 1000 tokens together are refused up front, so the panel that asks on every
// evaluation stays cheap; equal texts are never compared.

#include "word-timing/UTF16TextRange.h"

#include <QList>
#include <QString>
#include <limits>

namespace vz {

struct TextInspectionDiffHighlightRange {
    UTF16TextRange range;
    // Every changed token inside the stretch is whitespace: a pure spacing change.
    bool isWhitespaceOnly = false;

    bool operator==(const TextInspectionDiffHighlightRange&) const = default;
};

struct TextInspectionDiffResult {
    enum class Detail {
        inlineHighlights, // the ranges are the answer (none when nothing differs)
        summary           // too large to compare: no ranges
    };
    static constexpr qsizetype tokenBudget = 1000;

    // Ascending, never overlapping.
    QList<TextInspectionDiffHighlightRange> originalRanges;
    QList<TextInspectionDiffHighlightRange> currentRanges;
    Detail detail = Detail::inlineHighlights;

    static TextInspectionDiffResult compute(const QString& original, const QString& current);

    bool operator==(const TextInspectionDiffResult&) const = default;
};

namespace TextInspectionDiff {

// The tokens of a text, as UTF-16 ranges, in order; at most `limit` + 1 of them (counting stops there).
QList<UTF16TextRange> tokenRanges(const QString& text,
                                  qsizetype limit = std::numeric_limits<qsizetype>::max() - 1);

} // namespace TextInspectionDiff

} // namespace vz
