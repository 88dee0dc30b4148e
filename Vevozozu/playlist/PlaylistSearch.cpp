#include "Vevozozu/playlist/PlaylistSearch.h"

#include <QStringMatcher>

namespace vz {

namespace {

const QString segmentSeparator = QStringLiteral("\n\n");

bool readingTextContains(const QList<PlaylistSegment>& segments, const QStringMatcher& matcher,
                         bool spansLines)
{
    // A match across two segments takes in a line break of the separator (only '\n' folds to '\n'), so
    // a query without one can be looked for segment by segment, without building the joined text.
    if (!spansLines) {
        for (const auto& segment : segments)
            if (matcher.indexIn(segment.fullText) >= 0)
                return true;
        return false;
    }
    QStringList texts;
    texts.reserve(segments.size());
    for (const auto& segment : segments)
        texts.append(segment.fullText);
    return matcher.indexIn(texts.join(segmentSeparator)) >= 0;
}

} // namespace

QList<PlaylistItem> filteredPlaylistItems(const QList<PlaylistItem>& items, const QString& query)
{
    const QString needle = query.trimmed();
    if (needle.isEmpty())
        return items;
    // One case-insensitive skip table for the whole list; Boyer-Moore skips most of each text.
    const QStringMatcher matcher(needle, Qt::CaseInsensitive);
    const bool spansLines = needle.contains(u'\n');
    QList<PlaylistItem> matches;
    for (const auto& item : items)
        if (matcher.indexIn(item.title()) >= 0 || readingTextContains(item.segments(), matcher, spansLines))
            matches.append(item);
    return matches;
}

} // namespace vz
