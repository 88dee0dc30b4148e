#pragma once
// The Playlist window's search: the items whose title or reading text contains the query.

#include "Vevozozu/playlist/PlaylistItem.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringMatcher>
#include <optional>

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
    bool matches(qsizetype item, const QStringMatcher& matcher, const QString& foldedNeedle) const;

    QList<PlaylistItem> m_items;
    QList<Folded> m_folded;
    QHash<QUuid, qsizetype> m_indexByID;
    mutable QList<Answer> m_answers; // newest last; main thread only, as the window that searches
};

} // namespace vz
