#pragma once
// The monotonic clock History writes are timed with.

#include <chrono>
#include <functional>

namespace vz::detail {

inline std::function<double()> monotonicSecondsClock()
{
    return [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
}

} // namespace vz::detail
