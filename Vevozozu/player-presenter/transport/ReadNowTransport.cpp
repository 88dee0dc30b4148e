#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Diagnostics.h"

namespace vz {

ReadNowTransport::Dependencies
ReadNowTransport::Dependencies::fromServices(const AppStateServices& services, AppState& state,
                                             std::shared_ptr<ReadNowTransportNeighbors> neighbors,
                                             std::shared_ptr<const ReadNowTextMeasuring> measurer)
{
    return {state, std::move(neighbors), std::move(measurer), services.ttsService,
            services.menuBarActionFeedbackPresenter};
}

ReadNowTransport::ReadNowTransport(Dependencies d)
    : m_state(d.state), m_neighbors(std::move(d.neighbors)), m_notices(std::move(d.notices)),
      m_paging(d.state, *m_neighbors, std::move(d.measurer)),
      m_tracker(d.state, *m_neighbors, m_paging, std::move(d.speech)), m_flushes(d.state.executor())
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
