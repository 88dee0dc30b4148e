/*
 * Runs each registration function once per process, holding the lock meanwhile, so that a second
 * caller returns only after the first registration has finished.
 */
#include "platform/core/QmlModules.h"

#include <mutex>
#include <set>

namespace vz {

void registerQmlModuleOnce(QmlTypeRegistration registerTypes)
{
    static std::mutex mutex;
    static std::set<QmlTypeRegistration> registered;
    const std::scoped_lock lock(mutex);
    if (registered.insert(registerTypes).second)
        registerTypes();
}

} // namespace vz
