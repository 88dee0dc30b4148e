/*
 * Words the removal and clear confirmations and holds one request at a time in m_request. A new
 * request replaces the one before it, take() hands it over and empties the slot, and cancel()
 * drops it. Each change of the slot is followed by changed(), on which the bound texts are read
 * again.
 */
#include "Vevozozu/playlist-app/views/PlaylistRemovalConfirmation.h"

namespace vz {

namespace {

QString trimmedTitle(const QString& title)
{
    // Lengths are in UTF-16 units: a title of 60 stays whole, one of 61 becomes 59 and the
    // ellipsis, 60 in all.
    return title.size() > 60 ? title.left(59) + QChar(0x2026) : title;
}

} // namespace

void PlaylistRemovalConfirmation::askToRemove(QSet<QUuid> itemIDs, const QString& onlyTitle)
{
    // An empty set leaves a request that is already pending as it was.
    if (itemIDs.isEmpty())
        return;
    Request request{QUuid::createUuid(), std::move(itemIDs), {}, {}, false};
    // The set has been moved into the request by now, so it is counted there and not through the
    // parameter.
    if (request.itemIDs.size() == 1) {
        request.title = QStringLiteral("Remove \u201C") + trimmedTitle(onlyTitle) +
                        QStringLiteral("\u201D from Playlist?");
        request.message = QStringLiteral("This removes it from your Playlist.");
    } else {
        request.title = QStringLiteral("Remove ") + QString::number(request.itemIDs.size()) +
                        QStringLiteral(" items from Playlist?");
        request.message = QStringLiteral("This removes them from your Playlist.");
    }
    m_request = std::move(request);
    emit changed();
}

void PlaylistRemovalConfirmation::askToClear(QSet<QUuid> itemIDs, qsizetype count)
{
    Request request{QUuid::createUuid(), std::move(itemIDs), {}, {}, true};
    request.title = QStringLiteral("Clear all ") + QString::number(count) + QStringLiteral(" Playlist ") +
                    (count == 1 ? QStringLiteral("item") : QStringLiteral("items")) + u'?';
    request.message =
        QStringLiteral("This removes every Playlist item, including hidden search results, and deletes "
                       "its saved replay audio and cache files. Undo can restore the reading text, but "
                       "not the audio.");
    m_request = std::move(request);
    emit changed();
}

std::optional<PlaylistRemovalConfirmation::Request> PlaylistRemovalConfirmation::take()
{
    if (!m_request)
        return std::nullopt;
    // The slot is emptied before changed() goes out, so handlers already see nothing pending and a
    // second take() gets nothing.
    std::optional<Request> request = std::exchange(m_request, std::nullopt);
    emit changed();
    return request;
}

void PlaylistRemovalConfirmation::cancel()
{
    m_request.reset();
    emit changed();
}

QString PlaylistRemovalConfirmation::title() const
{
    return m_request ? m_request->title : QStringLiteral("Remove from Playlist?");
}

QString PlaylistRemovalConfirmation::message() const
{
    return m_request ? m_request->message : QString();
}

QString PlaylistRemovalConfirmation::confirmTitle() const
{
    return m_request && m_request->isClear ? QStringLiteral("Clear Playlist") : QStringLiteral("Remove");
}

} // namespace vz
