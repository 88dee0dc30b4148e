#pragma once

#include "platform/log/Log.h"

namespace vz {
// The unload logic's log category.
inline const QLoggingCategory& runtimeUnloadLog()
{
    return logCategory("tts.runtime-unload");
}
} // namespace vz
