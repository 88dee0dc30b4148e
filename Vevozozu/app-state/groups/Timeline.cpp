#include "Vevozozu/app-state/groups/Timeline.h"

#include <algorithm>

namespace vz {

std::optional<QUuid> Timeline::playbackAttemptID(const QUuid& itemID) const
{
    const auto it = m_playbackAttemptIDByItemID.constFind(itemID);
    return it == m_playbackAttemptIDByItemID.cend() ? std::nullopt : std::optional(*it);
}

bool Timeline::isPlaybackAttemptRunning(const QUuid& attemptID) const
{
    return std::find(m_playbackAttemptIDByItemID.cbegin(), m_playbackAttemptIDByItemID.cend(), attemptID) !=
           m_playbackAttemptIDByItemID.cend();
}

void Timeline::startPlaybackAttempt(const QUuid& itemID, const QUuid& attemptID)
{
    m_playbackAttemptIDByItemID.insert(itemID, attemptID);
}

} // namespace vz
