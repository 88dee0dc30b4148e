#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"

#include "Vevozozu/app-state/AppState.h"

namespace vz {

ReadNowTransport::ReadNowTransport(AppState& state, std::shared_ptr<ReadNowTransportNeighbors> neighbors,
                                   std::shared_ptr<const ReadNowTextMeasuring> measurer)
    : m_state(state), m_neighbors(std::move(neighbors)), m_paging(state, *m_neighbors, std::move(measurer)),
      m_tracker(state, *m_neighbors, m_paging), m_flushes(state.executor())
{
}

ReadNowTransport::~ReadNowTransport() = default;

void ReadNowTransport::record(const QString& kind, std::optional<ControlOrigin> origin)
{
    if (m_state.diagnostics().developerPlaybackFlightRecorderEnabled())
        m_neighbors->recordDeveloperPlaybackEvent(kind, origin);
}

void ReadNowTransport::flushPlaylistCursorSoon()
{
    // Written at once rather than after the debounce: a pause or stop may be the last thing this run does.
    m_flushes.spawn(m_neighbors->flushPlaylistCursorPersistence());
}

} // namespace vz
