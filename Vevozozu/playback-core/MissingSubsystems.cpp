/*
 * Logs the first call of each hook name and ignores repeats, using the set m_logged as its memory.
 */
#include "Vevozozu/playback-core/MissingSubsystems.h"

#include "platform/log/Log.h"

namespace vz {

void MissingSubsystems::reached(const char* subsystem, const char* hook)
{
    const QString name = QString::fromLatin1(hook);
    // The key is the hook alone, so two subsystems sharing a hook name get one log line.
    if (m_logged.contains(name))
        return;
    m_logged.insert(name);
    logInfo(logCategory("app-shell"), u"hook of a subsystem this build lacks",
            {{"subsystem", subsystem}, {"hook", hook}});
}

} // namespace vz
