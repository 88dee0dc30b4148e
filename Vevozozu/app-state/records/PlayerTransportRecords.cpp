#include "Vevozozu/app-state/records/PlayerTransportRecords.h"

namespace vz {

std::optional<QueueItem> IdleReadNowTransport::currentItem() const
{
    const auto it = itemsByID.constFind(currentItemID);
    if (it == itemsByID.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace vz
