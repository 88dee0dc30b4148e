#include "Vevozozu/playlist/PlaylistEditHistoryEntry.h"

namespace vz {

namespace {

QString title(const PlaylistEditHistoryEntry& entry, const QString& verb)
{
    using Entry = PlaylistEditHistoryEntry;
    if (const auto* removal = std::get_if<Entry::Removal>(&entry.edit)) {
        const qsizetype n = removal->payload.removedItems.size();
        if (n == 1)
            return verb + QStringLiteral(" Remove");
        return verb + QStringLiteral(" Remove %1 Items").arg(n);
    }
    if (std::holds_alternative<Entry::Clear>(entry.edit))
        return verb + QStringLiteral(" Clear Playlist");
    return verb + QStringLiteral(" Reorder");
}

} // namespace

QString PlaylistEditHistoryEntry::undoActionTitle() const
{
    return title(*this, QStringLiteral("Undo"));
}

QString PlaylistEditHistoryEntry::redoActionTitle() const
{
    return title(*this, QStringLiteral("Redo"));
}

PlaylistHistorySelectionChange PlaylistHistorySelectionChange::make(Action action, QSet<QUuid> itemIDs)
{
    return {QUuid::createUuid(), action, std::move(itemIDs)};
}

QSet<QUuid> playlistItemIDSet(const QList<PlaylistItem>& items)
{
    QSet<QUuid> ids;
    ids.reserve(items.size());
    for (const auto& item : items)
        ids.insert(item.id());
    return ids;
}

} // namespace vz
