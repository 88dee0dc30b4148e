// A desktop state without the desktop's own services stops at start, naming the first slot left empty.
// Here rather than beside the composed windows: a death test's child must not start an X server of its own.

#include "Vevozozu/app/detail/DesktopCompositionRoot.h"

#include <gtest/gtest.h>

namespace vz::test {
namespace {

TEST(DesktopServiceSlots, AStateWithoutTheDesktopsServicesStopsAtStartNamingTheFirst)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(requireDesktopServices(AppStateServices{}, false),
                 "the composition left its selectionCaptureService empty");
}

} // namespace
} // namespace vz::test
