/*
 * Makes the whole process ignore SIGPIPE, so such writes return EPIPE.
 */
#include "platform/core/ProcessSignals.h"

#include <csignal>

namespace vz {

void ignoreBrokenPipes()
{
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace vz
