#pragma once
// A text folded for matching without regard to letter case and under canonical equivalence: each
// combining sequence decomposed, case-folded (full folding: "ß" is "ss") and decomposed again, so that
// "é" and "e" + U+0301 fold alike and "É" folds to the same. A match found in the folded text maps back
// to the original only when it begins and ends at whole user-perceived characters there: "e" does not
// match the "e" of "é", nor "👨" a part of a family emoji.

#include "platform/unicode/GraphemeCursor.h"
#include "platform/unicode/Unicode.h"

#include <QString>
#include <optional>
#include <vector>

namespace vz::unicode {

class CaselessCanonicalText {
public:
    // The text must outlive this and stay unchanged.
    explicit CaselessCanonicalText(const QString& text);

    static QString fold(const QString& text);

    const QString& folded() const { return m_folded; }
    // The original range of the folded range [from, to), when it covers whole characters there.
    std::optional<Range> originalRange(qsizetype foldedFrom, qsizetype foldedTo) const;

private:
    const QString& m_text;
    QString m_folded;
    // For each folded position that starts a combining sequence (and for the end), the original offset;
    // -1 inside a sequence.
    std::vector<qint32> m_originalOffset;
    GraphemeCursor m_characters;
};

} // namespace vz::unicode
