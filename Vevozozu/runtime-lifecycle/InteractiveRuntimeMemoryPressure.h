#pragma once
// The memory-pressure level the runtime code reads, and the policy that turns one sample a second into
// "unload the runtime now".

#include <functional>
#include <optional>

namespace vz {

enum class InteractiveRuntimeMemoryPressureLevel { normal, warning, critical, unknown };

// Anything that needs the level holds one of these; tests give their own function.
struct InteractiveRuntimeMemoryPressureProvider {
    std::function<InteractiveRuntimeMemoryPressureLevel()> currentLevel;
    // The system's level (pressure stall information), read under the source's lock.
    static InteractiveRuntimeMemoryPressureProvider system();
    static InteractiveRuntimeMemoryPressureProvider fixed(InteractiveRuntimeMemoryPressureLevel level);
};

struct MemoryPressureRuntimeUnloadPolicy {
    static constexpr double maximumSampleGapSeconds = 5;
    static constexpr int warningUnitsPerSecond = 1;
    static constexpr int criticalUnitsPerSecond = 9;
    static constexpr int unitCap = 90;
    static constexpr int unloadThreshold = 90;
    static constexpr double eligibilityGraceSeconds = 30;
    static constexpr double normalResetSeconds = 30;

    int accumulatedUnits = 0;
    std::optional<double> lastObservation;
    std::optional<InteractiveRuntimeMemoryPressureLevel> lastLevel;
    std::optional<double> normalSince;

    // Feeds one sample (times are seconds of system uptime); true when the runtime should unload now.
    bool observe(InteractiveRuntimeMemoryPressureLevel level, std::optional<double> eligibleSince,
                 double now);
    // Whole seconds until the current normal streak clears the held units.
    std::optional<int> resetRemainingSeconds(double now) const;
    static std::optional<int> graceRemainingSeconds(std::optional<double> eligibleSince, double now);

    bool operator==(const MemoryPressureRuntimeUnloadPolicy&) const = default;
};

} // namespace vz
