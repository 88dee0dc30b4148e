#include "Vevozozu/app-state/detail/services/NoPlaybackCoordinator.h"

namespace vz {

Task<bool> NoPlaybackCoordinator::suspendSynthesisForRuntimeUnload()
{
    co_return false;
}

} // namespace vz
