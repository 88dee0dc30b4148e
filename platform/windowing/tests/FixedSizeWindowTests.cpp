// A window held at a fixed size and then at another: every pair of size limits the window has on the way
// (each one a compositor may map the window with) is either fixed or crossed, the minimum beyond the
// maximum, which Qt does not pass on. Open limits there would let a tiling compositor tile the window.
#include "platform/windowing/WindowDesktopHints.h"

#include <QWindow>
#include <gtest/gtest.h>

#include <vector>

namespace vz {
namespace {

struct Limits {
    QSize minimum;
    QSize maximum;
};

struct Resize {
    const char* name;
    QSize from;
    QSize to;
};

class FixedSizeWindowTest : public ::testing::TestWithParam<Resize> {};

TEST_P(FixedSizeWindowTest, EveryLimitOnTheWayIsFixedOrCrossed)
{
    const Resize& resize = GetParam();
    QWindow window;
    window.create();
    holdAtFixedSize(window, resize.from);

    std::vector<Limits> seen;
    const auto record = [&] { seen.push_back({window.minimumSize(), window.maximumSize()}); };
    for (const auto signal : {&QWindow::minimumWidthChanged, &QWindow::minimumHeightChanged,
                              &QWindow::maximumWidthChanged, &QWindow::maximumHeightChanged})
        QObject::connect(&window, signal, &window, record);
    holdAtFixedSize(window, resize.to);

    for (const Limits& limits : seen) {
        const bool crossed = limits.minimum.width() > limits.maximum.width() ||
                             limits.minimum.height() > limits.maximum.height();
        EXPECT_TRUE(crossed || limits.minimum == limits.maximum)
            << "open limits on the way: " << limits.minimum.width() << "x" << limits.minimum.height()
            << " to " << limits.maximum.width() << "x" << limits.maximum.height();
    }
    EXPECT_EQ(window.minimumSize(), resize.to);
    EXPECT_EQ(window.maximumSize(), resize.to);
}

INSTANTIATE_TEST_SUITE_P(Resizes, FixedSizeWindowTest,
                         ::testing::Values(Resize{"larger", {504, 116}, {1436, 873}},
                                           Resize{"smaller", {1436, 873}, {504, 116}},
                                           Resize{"wider_and_lower", {360, 264}, {504, 116}},
                                           Resize{"narrower_and_taller", {504, 116}, {360, 264}},
                                           Resize{"one_side_only", {504, 116}, {504, 264}},
                                           Resize{"same", {504, 116}, {504, 116}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FixedSizeWindow, AWindowWithOpenLimitsEndsHeldAtTheSize)
{
    QWindow window;
    window.create();
    holdAtFixedSize(window, QSize(580, 420));
    EXPECT_EQ(window.minimumSize(), QSize(580, 420));
    EXPECT_EQ(window.maximumSize(), QSize(580, 420));
}

} // namespace
} // namespace vz
