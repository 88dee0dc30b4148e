/*
 * Rethrows a stored task error to sort it by type and log it.
 */
#include "platform/async/Task.h"

#include <QDebug>

namespace vz::detail {

void warnUnobserved(const std::exception_ptr& error)
{
    // A cancellation is an expected end, so it passes without a warning.
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
    } catch (const std::exception& e) {
        qWarning("async task ended with an error nobody awaited: %s", e.what());
    } catch (...) {
        qWarning("async task ended with an unknown error nobody awaited");
    }
}

} // namespace vz::detail
