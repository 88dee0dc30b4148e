#include "Vevozozu/playlist-app/views/PlaylistRowSearch.h"

#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "platform/async/Threads.h"

namespace vz {

PlaylistRowSearch::PlaylistRowSearch(PlaylistOperations& operations, qsizetype foldedTextBudget,
                                     QObject* parent)
    : QObject(parent), m_ops(operations), m_foldedTextBudget(foldedTextBudget)
{
}

void PlaylistRowSearch::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged();
}

bool PlaylistRowSearch::escapePressed()
{
    if (m_query.isEmpty())
        return false;
    clear();
    return true;
}

void PlaylistRowSearch::stop()
{
    // A search under way is superseded: its late answer is dropped.
    m_stop.request_stop();
    m_searchingStoredTexts = false;
    if (!active())
        m_index.reset();
}

void PlaylistRowSearch::search(const std::function<QList<PlaylistItem>()>& base, bool baseChanged)
{
    stop();
    // Each typed character searches the same folded texts; when the rows change, only the texts that
    // changed are folded again.
    if (!m_index || baseChanged)
        m_index = PlaylistSearchIndex(base(), m_index ? &*m_index : nullptr, m_foldedTextBudget);
    PlaylistSearchIndex::Pending pending = m_index->begin(m_query);
    if (pending.unread.isEmpty()) {
        emit rowsFound(m_index->finish(std::move(pending), {}));
        return;
    }
    // Long texts past the folded budget are read back from the store: off this thread, so that typing
    // stays live; what the titles and folded texts already show comes first.
    m_searchingStoredTexts = true;
    m_stop = std::stop_source();
    emit rowsFound(m_index->known(pending));
    m_ops.start(runStoredTextSearch(this, std::move(pending), m_stop.get_token()));
}

Task<void> PlaylistRowSearch::runStoredTextSearch(QPointer<PlaylistRowSearch> self,
                                                  PlaylistSearchIndex::Pending pending, std::stop_token stop)
{
    auto pendingShared = std::make_shared<const PlaylistSearchIndex::Pending>(std::move(pending));
    auto searching = runOnThreadPool(
        [pendingShared, stop] { return PlaylistSearchIndex::searchUnread(*pendingShared, stop); });
    const std::optional<QList<bool>> found = co_await searching;
    if (!found || stop.stop_requested() || !self || !self->m_index)
        co_return;
    self->m_searchingStoredTexts = false;
    emit self->rowsFound(self->m_index->finish(*pendingShared, *found));
}

} // namespace vz
