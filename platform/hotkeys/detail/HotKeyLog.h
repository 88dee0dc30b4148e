#pragma once

#include "platform/log/Log.h"

namespace vz::detail {

inline const QLoggingCategory& hotKeyLog()
{
    return logCategory("shortcuts.hotkeys");
}

} // namespace vz::detail
