#pragma once
// The words of one chunk's text, for marking the word under the pointer where the chunk has no usable
// word timing: a position in a word gives that word, one in a gap the nearer neighbour (the earlier one on
// a tie), one before the first or after the last word that word. Built once per text; a lookup is one
// binary search.

#include "word-timing/UTF16TextRange.h"

#include <QList>
#include <QString>
#include <optional>

namespace vz {

class TextInspectionLexicalWordIndex {
public:
    explicit TextInspectionLexicalWordIndex(QString text);
    // For tests: the given words over a text of that length.
    TextInspectionLexicalWordIndex(QString text, QList<UTF16TextRange> wordRanges);

    const QString& text() const { return m_text; }
    const QList<UTF16TextRange>& wordRanges() const { return m_words; }
    std::optional<UTF16TextRange> wordRange(qint64 utf16Index) const;

    bool operator==(const TextInspectionLexicalWordIndex&) const = default;

private:
    QString m_text;
    QList<UTF16TextRange> m_words;
};

} // namespace vz
