#include "Vevozozu/text-inspection/TextSearchMatcher.h"

#include "Vevozozu/text-inspection/TextUtilities.h"
#include "platform/unicode/CaselessCanonicalText.h"
#include "platform/unicode/Unicode.h"

namespace vz {

namespace {

qsizetype scalarCount(const QString& text)
{
    qsizetype count = text.size();
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate())
            --count, ++i;
    return count;
}

} // namespace

QList<UTF16TextRange> textInspectionSearchMatches(const QString& query, const QString& text)
{
    const QString trimmed = trimmingWhitespace(query);
    if (trimmed.isEmpty() || text.isEmpty())
        return {};
    // A text holds at least half as many scalars as code units: count them only when that is not enough.
    const qsizetype queryScalars = scalarCount(trimmed);
    if (queryScalars > text.size() || (queryScalars > text.size() / 2 && queryScalars > scalarCount(text)))
        return {};
    const QString needle = unicode::CaselessCanonicalText::fold(trimmed);
    const unicode::CaselessCanonicalText haystack(text);
    const QString& folded = haystack.folded();
    QList<UTF16TextRange> matches;
    qsizetype searchFrom = 0;   // in the folded text
    qsizetype originalNext = 0; // where the rest of the original text begins
    while (text.size() - originalNext >= trimmed.size()) {
        const qsizetype found = folded.indexOf(needle, searchFrom);
        if (found < 0)
            break;
        const auto range = haystack.originalRange(found, found + needle.size());
        if (!range) {
            searchFrom = found + 1; // not whole characters here; a later start may be
            continue;
        }
        if (range->length == 0)
            break;
        matches.append({range->location, range->length});
        originalNext = range->end();
        searchFrom = found + needle.size();
    }
    return matches;
}

} // namespace vz
