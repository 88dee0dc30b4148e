/*
 * Finds the word at or nearest to a text position by binary search over the word ranges. Both
 * constructors fill the same list, which must be sorted by location and free of overlaps.
 */
#include "Vevozozu/reading-workspace/detail/TextInspectionLexicalWordIndex.h"

#include "platform/unicode/Unicode.h"

#include <algorithm>

namespace vz {

TextInspectionLexicalWordIndex::TextInspectionLexicalWordIndex(QString text) : m_text(std::move(text))
{
    for (const unicode::Range& word : unicode::wordRanges(m_text))
        m_words.append({word.location, word.length});
}

TextInspectionLexicalWordIndex::TextInspectionLexicalWordIndex(QString text, QList<UTF16TextRange> wordRanges)
    : m_text(std::move(text)), m_words(std::move(wordRanges))
{
}

std::optional<UTF16TextRange> TextInspectionLexicalWordIndex::wordRange(qint64 utf16Index) const
{
    if (utf16Index < 0 || utf16Index >= m_text.size() || m_words.isEmpty())
        return std::nullopt;
    if (utf16Index < m_words.front().location)
        return m_words.front();
    if (utf16Index >= m_words.back().upperBound())
        return m_words.back();
    const auto next =
        std::upper_bound(m_words.cbegin(), m_words.cend(), utf16Index,
                         [](qint64 index, const UTF16TextRange& word) { return index < word.location; });
    // Stepping back is possible because the index is not before the first word, so next is not the
    // beginning.
    const UTF16TextRange& previous = *std::prev(next);
    if (previous.contains(utf16Index) || next == m_words.cend())
        return previous;
    // Both distances count steps to the nearest unit of a word. With words at 0-1 and 4-5, index 2
    // is 1 from the first and 2 from the second; index 3 is 2 and 1.
    const qint64 toPrevious = utf16Index - previous.upperBound() + 1;
    const qint64 toNext = next->location - utf16Index;
    return toNext < toPrevious ? *next : previous;
}

} // namespace vz
