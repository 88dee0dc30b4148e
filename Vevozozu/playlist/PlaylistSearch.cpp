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

qsizetype readingTextSize(const QList<PlaylistSegment>& segments)
{
    qsizetype size = 0;
    for (const auto& segment : segments)
        size += segment.fullText.size() + 2;
    return std::max<qsizetype>(size - 2, 0);
}

// None when a text cannot be read back.
std::optional<QString> foldedReadingText(const QList<PlaylistSegment>& segments)
{
    QString out(readingTextSize(segments), Qt::Uninitialized);
    char16_t* to = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (i > 0) {
            *to++ = u'\n';
            *to++ = u'\n';
        }
        const auto text = segments[i].fullText.load();
        if (!text || text->size() != segments[i].fullText.size())
            return std::nullopt;
        to = appendFolded(to, *text);
    }
    return out;
}

// Whether the segments joined by "\n\n" and folded contain the folded needle, reading back and folding
// one segment at a time: what is kept between segments is the end that a match may start in.
bool streamedReadingTextContains(const QList<PlaylistSegment>& segments, const QString& needle,
                                 const std::stop_token& stop)
{
    const QStringMatcher matcher(needle, Qt::CaseSensitive);
    const qsizetype keep = needle.size() - 1;
    QString window;
    for (qsizetype i = 0; i < segments.size() && !stop.stop_requested(); ++i) {
        const auto text = segments[i].fullText.load();
        if (!text)
            return false;
        if (i > 0)
            window += QStringLiteral("\n\n");
        window += folded(*text);
        if (matcher.indexIn(window) >= 0)
            return true;
        window = window.right(keep);
    }
    return false;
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

PlaylistSearchIndex::PlaylistSearchIndex(QList<PlaylistItem> items, const PlaylistSearchIndex* previous,
                                         qsizetype foldedTextBudget)
    : m_items(std::move(items))
{
    m_folded.reserve(m_items.size());
    m_indexByID.reserve(m_items.size());
    qsizetype budget = foldedTextBudget;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const PlaylistItem& item = m_items[i];
        const Folded* kept = previous ? previous->reusable(item) : nullptr;
        const qsizetype size = readingTextSize(item.segments());
        if (kept && (!kept->text || size <= budget)) {
            m_folded.append(*kept);
        } else {
            Folded made{folded(item.title()), std::nullopt};
            if (size <= budget)
                made.text = foldedReadingText(item.segments());
            m_folded.append(std::move(made));
        }
        if (m_folded.back().text)
            budget -= size;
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
        if (!before.segments()[s].fullText.isSameAs(item.segments()[s].fullText))
            return nullptr;
    return &m_folded[*found];
}

QList<PlaylistItem> PlaylistSearchIndex::filtered(const QString& query) const
{
    if (query.trimmed().isEmpty())
        return m_items;
    Pending pending = begin(query);
    const auto unreadMatches = searchUnread(pending);
    return finish(std::move(pending), *unreadMatches);
}

PlaylistSearchIndex::Pending PlaylistSearchIndex::begin(const QString& query) const
{
    Pending pending{folded(query.trimmed()), QList<bool>(m_items.size(), false), {}, {}};
    // Folding keeps lengths and maps each character alone, so containment among folded queries is
    // containment among the texts they find.
    enum class Verdict : char { open, found, absent };
    QList<Verdict> verdicts(m_items.size(), Verdict::open);
    for (const Answer& answer : std::as_const(m_answers)) {
        const bool wider = answer.foldedNeedle.contains(pending.foldedNeedle); // its matches hold this one's
        const bool narrower = pending.foldedNeedle.contains(answer.foldedNeedle); // its misses miss this one
        for (qsizetype i = 0; i < m_items.size(); ++i)
            if (verdicts[i] == Verdict::open) {
                if (wider && answer.matches[i])
                    verdicts[i] = Verdict::found;
                else if (narrower && !answer.matches[i])
                    verdicts[i] = Verdict::absent;
            }
    }
    const QStringMatcher matcher(pending.foldedNeedle, Qt::CaseSensitive);
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (verdicts[i] != Verdict::open) {
            pending.matches[i] = verdicts[i] == Verdict::found;
            continue;
        }
        const Folded& f = m_folded[i];
        if (matcher.indexIn(f.title) >= 0) {
            pending.matches[i] = true;
        } else if (f.text) {
            pending.matches[i] = matcher.indexIn(*f.text) >= 0;
        } else {
            pending.unread.append(i);
            pending.unreadTexts.append(m_items[i].segments());
        }
    }
    return pending;
}

std::optional<QList<bool>> PlaylistSearchIndex::searchUnread(const Pending& pending, std::stop_token stop)
{
    QList<bool> found;
    found.reserve(pending.unreadTexts.size());
    for (const auto& segments : pending.unreadTexts) {
        if (stop.stop_requested())
            return std::nullopt;
        found.append(streamedReadingTextContains(segments, pending.foldedNeedle, stop));
    }
    if (stop.stop_requested())
        return std::nullopt;
    return found;
}

QList<PlaylistItem> PlaylistSearchIndex::known(const Pending& pending) const
{
    QList<PlaylistItem> found;
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (pending.matches[i])
            found.append(m_items[i]);
    return found;
}

QList<PlaylistItem> PlaylistSearchIndex::finish(Pending pending, const QList<bool>& unreadMatches) const
{
    Q_ASSERT(unreadMatches.size() == pending.unread.size());
    for (qsizetype k = 0; k < pending.unread.size(); ++k)
        pending.matches[pending.unread[k]] = unreadMatches[k];
    QList<PlaylistItem> found = known(pending);
    m_answers.removeIf([&](const Answer& kept) { return kept.foldedNeedle == pending.foldedNeedle; });
    if (m_answers.size() == keptAnswers)
        m_answers.removeFirst();
    m_answers.append(Answer{std::move(pending.foldedNeedle), std::move(pending.matches)});
    return found;
}

} // namespace vz
