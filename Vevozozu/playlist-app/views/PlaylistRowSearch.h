#pragma once
// The Playlist window's search: the query, the folded texts each typed character searches again, and the
// texts past the folded budget, read back from the store off this thread for each query that needs them.
// The window model asks for the rows of its current base; the answer comes as rowsFound, at once or, with
// texts to read back, first what the titles and folded texts tell and then the whole answer. Each new
// search, or stop(), drops the late answer of the one under way. Main thread only.

#include "Vevozozu/playlist/PlaylistSearch.h"
#include "platform/async/Async.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <stop_token>

namespace vz {

class PlaylistOperations;

class PlaylistRowSearch : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool active READ active NOTIFY queryChanged)
    Q_PROPERTY(bool showsClear READ showsClear NOTIFY queryChanged)

public:
    // foldedTextBudget: how much reading text stays folded in memory (PlaylistSearchIndex).
    PlaylistRowSearch(PlaylistOperations& operations, qsizetype foldedTextBudget, QObject* parent = nullptr);
    ~PlaylistRowSearch() override { m_stop.request_stop(); }

    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    // Whether the query holds more than white space.
    bool active() const { return !m_query.trimmed().isEmpty(); }
    bool showsClear() const { return !m_query.isEmpty(); }
    // Whether texts read back from the store are still being searched.
    bool searchingStoredTexts() const { return m_searchingStoredTexts; }

    // Escape in the search field: true when it emptied the query (the key is consumed).
    Q_INVOKABLE bool escapePressed();
    Q_INVOKABLE void clear() { setQuery({}); }

    // The rows of `base` that match the active query. baseChanged: the rows themselves changed, so the
    // texts that changed are folded again; base is read only when it is needed.
    void search(const std::function<QList<PlaylistItem>()>& base, bool baseChanged);
    // The search under way ends without an answer; without a query the folded texts go too.
    void stop();

signals:
    void queryChanged();
    void rowsFound(const QList<PlaylistItem>& rows);

private:
    static Task<void> runStoredTextSearch(QPointer<PlaylistRowSearch> self,
                                          PlaylistSearchIndex::Pending pending, std::stop_token stop);

    PlaylistOperations& m_ops;
    const qsizetype m_foldedTextBudget;
    QString m_query;
    std::optional<PlaylistSearchIndex> m_index; // while a query is active
    std::stop_source m_stop;
    bool m_searchingStoredTexts = false;
};

} // namespace vz
