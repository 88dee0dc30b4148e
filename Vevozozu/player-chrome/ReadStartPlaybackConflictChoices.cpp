#include "Vevozozu/player-chrome/ReadStartPlaybackConflictChoices.h"

#include "Vevozozu/read-start/ReadStart.h"

namespace vz {

// A choice after the application has let go of read start does nothing.
Task<void> ReadStartPlaybackConflictChoices::addPendingConflictReadToPlaylist()
{
    if (const auto readStart = m_readStart.lock())
        co_await readStart->addPendingConflictReadToPlaylist();
}

Task<void> ReadStartPlaybackConflictChoices::playPendingConflictReadNow()
{
    if (const auto readStart = m_readStart.lock())
        co_await readStart->playPendingConflictReadNow();
}

void ReadStartPlaybackConflictChoices::discardPendingConflictRead()
{
    if (const auto readStart = m_readStart.lock())
        readStart->discardPendingConflictRead();
}

} // namespace vz
