#pragma once
// A detached worker thread with a chosen stack size; the model loaders and stream workers need
// more stack than the default.

#include "platform/core/ProcessFacts.h"

#include <cstddef>
#include <functional>

namespace vz::tindrel::detail {

inline constexpr std::size_t workerStackBytes = 8388608; // 8 MiB

// False when the system could not start the thread; fn is then not run.
inline bool startDetachedThread(std::function<void()> fn, std::size_t stackBytes = workerStackBytes)
{
    return ProcessFacts::startDetachedThread(std::move(fn), stackBytes);
}

} // namespace vz::tindrel::detail
