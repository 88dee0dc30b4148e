#include "platform/power/SystemWakeSource.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace vz;

namespace {

TEST(ClockJumpWakeDetectorTest, OnlyAGrowingSuspendGapCountsAsWake)
{
    ClockJumpWakeDetector detector(5.0);
    EXPECT_FALSE(detector.observe(100.0, 40.0)); // first reading: nothing to compare
    EXPECT_FALSE(detector.observe(102.0, 42.0)); // both clocks moved together
    EXPECT_FALSE(detector.observe(107.9, 43.0)); // 4.9 s asleep: below the threshold
    EXPECT_TRUE(detector.observe(200.0, 44.0));  // the machine slept
    EXPECT_FALSE(detector.observe(202.0, 46.0));
}

TEST(ClockJumpWakeDetectorTest, SystemClocksDiffer)
{
    // The boot-time clock never runs behind the monotonic clock.
    EXPECT_GE(SystemClocks::bootTimeSeconds() + 1e-3, SystemClocks::monotonicSeconds());
}

TEST(SystemWakeSourceTest, SystemSourceBuildsWithOrWithoutASystemBus)
{
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    auto source = SystemWakeSource::createSystemSource();
    int wakes = 0;
    QObject::connect(source.get(), &SystemWakeSource::didWake, [&] { ++wakes; });
    source->notifyDidWake();
    EXPECT_EQ(wakes, 1);
}

} // namespace
