#include "Vevozozu/app-state/services/CoordinatorControl.h"

#include "Vevozozu/playback-coordinator/ReadNowPlaybackCoordinator.h"

namespace vz {

CoordinatorControl::CoordinatorControl(std::shared_ptr<ReadNowPlaybackCoordinator> coordinator)
    : m_coordinator(std::move(coordinator))
{
}

Task<bool> CoordinatorControl::suspendSynthesisForRuntimeUnload()
{
    return m_coordinator->suspendSynthesisForRuntimeUnload();
}

bool CoordinatorControl::isSynthesisSuspended() const
{
    return m_coordinator->isSynthesisSuspended();
}

void CoordinatorControl::resumeSynthesisAfterSuspension()
{
    m_coordinator->resumeSynthesisAfterSuspension();
}

Task<bool> NoPlaybackCoordinator::suspendSynthesisForRuntimeUnload()
{
    co_return false;
}

} // namespace vz
