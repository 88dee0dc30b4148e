/*
 * Works out a new item sequence from the lists passed in, without touching a store. Both functions
 * leave their inputs unchanged and either fail or return copies numbered from 0. Items are matched
 * by id through hashes, so the work grows with the lists' lengths, not their product.
 */
#include "Vevozozu/playlist/detail/PlaylistStoreRules.h"

#include <QHash>
#include <QSet>

namespace vz {

namespace {

QList<PlaylistItem> renumbered(QList<PlaylistItem> items)
{
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i] = items[i].withOrder(i);
    return items;
}

} // namespace

Result<QList<PlaylistItem>, PlaylistStoreError> reorderedItems(const QList<PlaylistItem>& items,
                                                               const QList<QUuid>& itemIDs)
{
    QHash<QUuid, qsizetype> indexByID;
    indexByID.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        indexByID.insert(items[i].id(), i);
    if (itemIDs.size() != items.size())
        return fail(PlaylistStoreError::invalidOrdering());
    // Equal length, no repeats and every id found together make itemIDs a permutation of the
    // items. For items A, B the list A, A has the right length but one distinct id, and A, C fails
    // at the lookup.
    const QSet<QUuid> listed(itemIDs.begin(), itemIDs.end());
    if (listed.size() != items.size())
        return fail(PlaylistStoreError::invalidOrdering());
    QList<PlaylistItem> result;
    result.reserve(items.size());
    for (const QUuid& id : itemIDs) {
        const auto it = indexByID.constFind(id);
        if (it == indexByID.constEnd())
            return fail(PlaylistStoreError::invalidOrdering());
        // result.size() is read before the append, so it is the position the item is about to
        // take.
        result.append(items[*it].withOrder(result.size()));
    }
    return result;
}

Result<QList<PlaylistItem>, PlaylistStoreError> restoredItems(const QList<PlaylistItem>& current,
                                                              const QList<PlaylistItem>& restoring,
                                                              const QList<QUuid>& orderedItemIDs)
{
    QSet<QUuid> restoringIDs;
    for (const auto& item : restoring)
        restoringIDs.insert(item.id());
    if (restoringIDs.size() != restoring.size())
        return fail(PlaylistStoreError::invalidRestoration());
    for (const auto& item : current)
        if (restoringIDs.contains(item.id()))
            return fail(PlaylistStoreError::itemAlreadyExists());
    const QSet<QUuid> wanted(orderedItemIDs.begin(), orderedItemIDs.end());
    if (wanted.size() != orderedItemIDs.size())
        return fail(PlaylistStoreError::invalidRestoration());
    for (const QUuid& id : restoringIDs)
        if (!wanted.contains(id))
            return fail(PlaylistStoreError::invalidRestoration());

    // Holds pointers into current and restoring, which stay unchanged until the copies below are
    // made.
    QHash<QUuid, const PlaylistItem*> joined;
    for (const auto* list : {&current, &restoring})
        for (const auto& item : *list)
            joined.insert(item.id(), &item);
    // With current A, B, C, restoring X and the order C, X, Z, A, the first loop yields C, X, A,
    // the second adds B, and the four items get orders 0 to 3.
    QList<PlaylistItem> result;
    result.reserve(joined.size());
    for (const QUuid& id : orderedItemIDs)
        if (const auto it = joined.constFind(id); it != joined.constEnd())
            result.append(**it);
    for (const auto& item : current)
        if (!wanted.contains(item.id()))
            result.append(item);
    // Current items sharing an id (the in-memory store allows them) collapse in the join.
    if (result.size() != current.size() + restoring.size())
        return fail(PlaylistStoreError::invalidRestoration());
    return renumbered(std::move(result));
}

} // namespace vz
