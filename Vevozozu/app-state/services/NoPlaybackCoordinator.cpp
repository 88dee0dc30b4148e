#include "Vevozozu/app-state/services/NoPlaybackCoordinator.h"

namespace vz {

Task<bool> NoPlaybackCoordinator::suspendSynthesisForRuntimeUnload()
{
    co_return false;
}

} // namespace vz
