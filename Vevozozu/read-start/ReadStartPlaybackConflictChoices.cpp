#include "Vevozozu/read-start/ReadStartPlaybackConflictChoices.h"

#include "Vevozozu/read-start/ReadStart.h"

namespace vz {

// A choice after the application has let go of read start does nothing.
void ReadStartPlaybackConflictChoices::addPendingConflictReadToPlaylist()
{
    if (const auto readStart = m_readStart.lock())
        readStart->choose(ReadNowConflictMode::addToPlaylist);
}

void ReadStartPlaybackConflictChoices::playPendingConflictReadNow()
{
    if (const auto readStart = m_readStart.lock())
        readStart->choose(ReadNowConflictMode::playNow);
}

void ReadStartPlaybackConflictChoices::discardPendingConflictRead()
{
    if (const auto readStart = m_readStart.lock())
        readStart->discardPendingConflictRead();
}

} // namespace vz
