#include "Vevozozu/app-state/AppStateServices.h"

#include "platform/async/Async.h"

namespace vz {

Task<void> AppStateServices::standardBookRenderWait()
{
    try {
        co_await sleepFor(0.5);
    } catch (const CancellationError&) {
        // A cancelled wait simply ends: the page is not waited for any longer.
    }
}

} // namespace vz
