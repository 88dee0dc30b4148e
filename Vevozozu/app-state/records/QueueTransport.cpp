#include "Vevozozu/app-state/records/QueueTransport.h"

#include "Vevozozu/chunking/ReadSourceCoding.h"

namespace vz {

QString readSourceGroupingKey(const ReadSourceContext& context)
{
    return sourceLabel(context);
}

QString QueueItemGroup::title() const
{
    if (items.isEmpty())
        return QStringLiteral("Playlist Read");
    const QueueItem& first = items.first();
    return first.sourceContext ? readSourceGroupingKey(*first.sourceContext) : first.title;
}

QString QueueItemGroup::sourceLabel() const
{
    if (items.isEmpty())
        return QStringLiteral("Unknown Source");
    const QueueItem& first = items.first();
    return first.sourceContext ? displayLabel(*first.sourceContext) : contentSourceName(first.source);
}

const QueueItemGroup* QueueItemGrouping::group(const QUuid& itemID) const
{
    const auto it = groupIndexByItemID.constFind(itemID);
    if (it == groupIndexByItemID.constEnd() || *it < 0 || *it >= groups.size())
        return nullptr;
    return &groups[*it];
}

} // namespace vz
