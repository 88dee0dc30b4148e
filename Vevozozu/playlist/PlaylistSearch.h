#pragma once
// The Playlist window's search: the items whose title or reading text contains the query.

#include "Vevozozu/playlist/PlaylistItem.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringMatcher>
#include <optional>
#include <stop_token>

namespace vz {

// The query is trimmed of white space and line breaks; an empty one keeps every item. Otherwise an item
// stays when its title, or else its segments' fullText joined by "\n\n", contains the query ignoring letter
// case only (accents, width and all else count; no locale rules). Input order is kept.
QList<PlaylistItem> filteredPlaylistItems(const QList<PlaylistItem>& items, const QString& query);

// The same search over texts case-folded once, so that a typed character only scans (folding every text
// again for each query was most of its time). Made again when the items change, it folds only the texts
// that changed: an item whose title and segment texts are the ones the previous index folded keeps its
// folded copy. It holds a folded copy of every title, and of the reading texts up to foldedTextBudget
// code units in all; the reading texts past that (a Playlist of long articles) are read back from their
// store when a query needs them, one segment at a time, so the index never holds them all. A text that
// cannot be read back matches nothing. The answers to the last queries are kept: a text that contains a
// query contains every part of it, so a character typed (or taken back) only reads the texts that those
// answers leave open, and a query asked again reads none.
class PlaylistSearchIndex {
public:
    static constexpr qsizetype defaultFoldedTextBudget = 16 * 1024 * 1024;

    explicit PlaylistSearchIndex(QList<PlaylistItem> items, const PlaylistSearchIndex* previous = nullptr,
                                 qsizetype foldedTextBudget = defaultFoldedTextBudget);

    const QList<PlaylistItem>& items() const { return m_items; }
    QList<PlaylistItem> filtered(const QString& query) const;

    // The same answer in steps, so that the texts read back from their store are searched off the
    // window's thread: begin() decides what the titles, the folded texts and the kept answers tell;
    // searchUnread() reads back the rest, on any thread; finish() answers and keeps the answer.
    struct Pending {
        QString foldedNeedle;
        QList<bool> matches;                       // by item, as far as known
        QList<qsizetype> unread;                   // the items whose stored texts decide them
        QList<QList<PlaylistSegment>> unreadTexts; // theirs, in that order
    };
    // For a query that is not empty once trimmed.
    Pending begin(const QString& query) const;
    // Whether each unread item's texts contain the needle; none when stopped first.
    static std::optional<QList<bool>> searchUnread(const Pending& pending, std::stop_token stop = {});
    // The items known to match before the unread ones are searched.
    QList<PlaylistItem> known(const Pending& pending) const;
    QList<PlaylistItem> finish(Pending pending, const QList<bool>& unreadMatches) const;

private:
    struct Folded {
        QString title;
        std::optional<QString> text; // the segments joined by "\n\n"; none: read back for each query
    };
    struct Answer {
        QString foldedNeedle;
        QList<bool> matches; // by item
    };
    static constexpr qsizetype keptAnswers = 32;

    const Folded* reusable(const PlaylistItem& item) const;

    QList<PlaylistItem> m_items;
    QList<Folded> m_folded;
    QHash<QUuid, qsizetype> m_indexByID;
    mutable QList<Answer> m_answers; // newest last; main thread only, as the window that searches
};

} // namespace vz
