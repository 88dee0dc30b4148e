#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeMemoryPressure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

using namespace vz;

namespace {

using Level = InteractiveRuntimeMemoryPressureLevel;
constexpr auto W = Level::warning;
constexpr auto C = Level::critical;
constexpr auto N = Level::normal;
constexpr auto U = Level::unknown;

struct Sample {
    double now;
    Level level;
    int units;   // held after the sample
    bool unload; // the answer
};

struct Timeline {
    const char* name;
    std::optional<double> eligibleSince;
    std::vector<Sample> samples;
};

TEST(MemoryPressureRuntimeUnloadPolicyTest, Timelines)
{
    const Timeline timelines[] = {
        {"critical after warning, eligible long ago: the sample reaching 90 unloads",
         0.0,
         {{100, W, 0, false},
          {101, C, 9, false},
          {102, C, 18, false},
          {103, C, 27, false},
          {104, C, 36, false},
          {105, C, 45, false},
          {106, C, 54, false},
          {107, C, 63, false},
          {108, C, 72, false},
          {109, C, 81, false},
          {110, C, 90, true},
          {111, C, 90, true}}},
        {"grace: eligible for only 20 s when the units reach 90",
         90.0,
         {{100, C, 0, false},
          {101, C, 9, false},
          {102, C, 18, false},
          {103, C, 27, false},
          {104, C, 36, false},
          {105, C, 45, false},
          {106, C, 54, false},
          {107, C, 63, false},
          {108, C, 72, false},
          {109, C, 81, false},
          {110, C, 90, false},
          {115, C, 90, false},
          {120, C, 90, true}}},
        {"warning 1.5 s apart loses the half seconds",
         0.0,
         {{0, W, 0, false}, {1.5, W, 1, false}, {3, W, 2, false}}},
        {"warning 0.4 s apart counts once a whole second has passed",
         0.0,
         {{0, W, 0, false}, {0.4, W, 0, false}, {0.8, W, 0, false}, {1.2, W, 1, false}}},
        {"a 6 s gap starts over",
         0.0,
         {{0, C, 0, false}, {1, C, 9, false}, {7, C, 0, false}, {8, C, 9, false}}},
        {"exactly 5 s is no gap", 0.0, {{0, C, 0, false}, {5, C, 45, false}}},
        {"time going backwards starts over", 0.0, {{10, C, 0, false}, {11, C, 9, false}, {9, C, 0, false}}},
        {"unknown clears at once",
         0.0,
         {{0, C, 0, false}, {2, C, 18, false}, {3, U, 0, false}, {4, C, 0, false}}},
        {"no eligibility start never unloads",
         std::nullopt,
         {{0, C, 0, false}, {5, C, 45, false}, {10, C, 90, false}, {15, C, 90, false}}},
        {"cap holds at 90 for minutes",
         0.0,
         {{100, C, 0, false},
          {105, C, 45, false},
          {110, C, 90, true},
          {115, C, 90, true},
          {120, C, 90, true}}},
        {"thirty seconds of normal clear the units",
         0.0,
         {{0, C, 0, false},
          {5, C, 45, false},
          {6, N, 45, false},
          {11, N, 45, false},
          {16, N, 45, false},
          {21, N, 45, false},
          {26, N, 45, false},
          {31, N, 45, false},
          {36, N, 0, false}}},
        {"a pressure sample breaks the normal streak",
         0.0,
         {{0, C, 0, false},
          {5, C, 45, false},
          {6, N, 45, false},
          {10, W, 45, false},
          {11, N, 45, false},
          {16, N, 45, false},
          {21, N, 45, false},
          {26, N, 45, false},
          {31, N, 45, false},
          {36, N, 45, false},
          {41, N, 0, false}}},
    };
    for (const auto& timeline : timelines) {
        SCOPED_TRACE(timeline.name);
        MemoryPressureRuntimeUnloadPolicy policy;
        for (const auto& sample : timeline.samples) {
            SCOPED_TRACE(sample.now);
            EXPECT_EQ(policy.observe(sample.level, timeline.eligibleSince, sample.now), sample.unload);
            EXPECT_EQ(policy.accumulatedUnits, sample.units);
        }
    }
}

TEST(MemoryPressureRuntimeUnloadPolicyTest, NonFiniteTimeResets)
{
    MemoryPressureRuntimeUnloadPolicy policy;
    policy.observe(C, 0.0, 100);
    policy.observe(C, 0.0, 102);
    EXPECT_FALSE(policy.observe(C, 0.0, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(policy, MemoryPressureRuntimeUnloadPolicy{});
}

TEST(MemoryPressureRuntimeUnloadPolicyTest, ResetCountdownAndGrace)
{
    MemoryPressureRuntimeUnloadPolicy policy;
    policy.observe(C, 0.0, 0);
    policy.observe(C, 0.0, 5); // 45 units
    EXPECT_FALSE(policy.resetRemainingSeconds(5));
    policy.observe(N, 0.0, 6);
    EXPECT_EQ(policy.resetRemainingSeconds(6), 30);
    EXPECT_EQ(policy.resetRemainingSeconds(6.5), 30);
    EXPECT_EQ(policy.resetRemainingSeconds(7), 29);
    EXPECT_EQ(policy.resetRemainingSeconds(40), 0);
    policy.observe(N, 0.0, 10);
    policy.observe(N, 0.0, 15);
    policy.observe(N, 0.0, 20);
    policy.observe(N, 0.0, 25);
    policy.observe(N, 0.0, 30);
    policy.observe(N, 0.0, 36);
    EXPECT_EQ(policy.accumulatedUnits, 0);
    EXPECT_FALSE(policy.resetRemainingSeconds(36));

    EXPECT_EQ(MemoryPressureRuntimeUnloadPolicy::graceRemainingSeconds(100.0 - 12.3, 100.0), 18);
    EXPECT_EQ(MemoryPressureRuntimeUnloadPolicy::graceRemainingSeconds(60.0, 100.0), 0);
    EXPECT_FALSE(MemoryPressureRuntimeUnloadPolicy::graceRemainingSeconds(std::nullopt, 100.0));
    EXPECT_FALSE(MemoryPressureRuntimeUnloadPolicy::graceRemainingSeconds(INFINITY, 100.0));
}

} // namespace
