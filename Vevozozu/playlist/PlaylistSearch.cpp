#include "Vevozozu/playlist/PlaylistSearch.h"

#include <QStringMatcher>

namespace vz {

namespace {

// Simple case folding, one code point at a time, so that a text keeps its length: exactly what a
// case-insensitive QStringMatcher compares. Appends to `to`, which has the room.
char16_t* appendFolded(char16_t* to, QStringView text)
{
    const char16_t* from = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = from[i];
        if (c < 0x80) { // ASCII folds to lower case
            *to++ = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(from[i + 1])) {
            const char32_t f = QChar::toCaseFolded(QChar::surrogateToUcs4(c, from[i + 1]));
            *to++ = QChar::highSurrogate(f);
            *to++ = QChar::lowSurrogate(f);
            ++i;
        } else {
            *to++ = char16_t(QChar::toCaseFolded(char32_t(c)));
        }
    }
    return to;
}

QString folded(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    appendFolded(reinterpret_cast<char16_t*>(out.data()), text);
    return out;
}

QString foldedReadingText(const QList<PlaylistSegment>& segments)
{
    qsizetype size = 0;
    for (const auto& segment : segments)
        size += segment.fullText.size() + 2;
    QString out(std::max<qsizetype>(size - 2, 0), Qt::Uninitialized);
    char16_t* to = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (i > 0) {
            *to++ = u'\n';
            *to++ = u'\n';
        }
        to = appendFolded(to, segments[i].fullText);
    }
    return out;
}

// The same text, and nearly always the same shared buffer: the items change around their texts.
bool sameText(const QString& a, const QString& b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

} // namespace

QList<PlaylistItem> filteredPlaylistItems(const QList<PlaylistItem>& items, const QString& query)
{
    if (query.trimmed().isEmpty())
        return items;
    return PlaylistSearchIndex(items).filtered(query);
}

PlaylistSearchIndex::PlaylistSearchIndex(QList<PlaylistItem> items, const PlaylistSearchIndex* previous)
    : m_items(std::move(items))
{
    m_folded.reserve(m_items.size());
    m_indexByID.reserve(m_items.size());
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const PlaylistItem& item = m_items[i];
        const Folded* kept = previous ? previous->reusable(item) : nullptr;
        m_folded.append(kept ? *kept : Folded{folded(item.title()), foldedReadingText(item.segments())});
        m_indexByID.insert(item.id(), i);
    }
}

const PlaylistSearchIndex::Folded* PlaylistSearchIndex::reusable(const PlaylistItem& item) const
{
    const auto found = m_indexByID.constFind(item.id());
    if (found == m_indexByID.cend())
        return nullptr;
    const PlaylistItem& before = m_items[*found];
    if (!sameText(before.title(), item.title()) || before.segments().size() != item.segments().size())
        return nullptr;
    for (qsizetype s = 0; s < item.segments().size(); ++s)
        if (!sameText(before.segments()[s].fullText, item.segments()[s].fullText))
            return nullptr;
    return &m_folded[*found];
}

QList<PlaylistItem> PlaylistSearchIndex::filtered(const QString& query) const
{
    const QString needle = query.trimmed();
    if (needle.isEmpty())
        return m_items;
    const QStringMatcher matcher(folded(needle), Qt::CaseSensitive);
    QList<PlaylistItem> matches;
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (matcher.indexIn(m_folded[i].title) >= 0 || matcher.indexIn(m_folded[i].text) >= 0)
            matches.append(m_items[i]);
    return matches;
}

} // namespace vz
