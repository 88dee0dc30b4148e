// Fitting a message panel into a screen, and measuring an action notice.

#include "Vevozozu/player-chrome/detail/ReadNowSharedMessagePanel.h"
#include "Vevozozu/player-chrome/tests/ChromeFixture.h"

#include <gtest/gtest.h>

using namespace vz;

namespace {

// Pure geometry run over tables: a requested panel frame and a screen's visible frame give a
// fitted frame, then title and message heights give a notice's size and message area. In the fit
// cases y grows upward, so a small y lies near the bottom of the screen. Only the last test
// measures real text; the tables pass heights as numbers, so their results do not depend on a
// font.
struct FitCase {
    // Becomes part of the test's name, so it must be unique within its table and hold only letters
    // and digits.
    const char* name;
    QRectF requested;
    QRectF visible;
    QRectF fitted;
};

class FittedFrame : public ::testing::TestWithParam<FitCase> {};

TEST_P(FittedFrame, StaysInsideTheInsetVisibleFrame)
{
    const FitCase& c = GetParam();
    EXPECT_EQ(ReadNowSharedMessagePanel::fittedFrame(c.requested, c.visible), c.fitted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FittedFrame,
    ::testing::Values(
        FitCase{"inside", QRectF(400, 300, 360, 264), QRectF(0, 0, 1440, 900), QRectF(400, 300, 360, 264)},
        // Partly off the right edge: moved left to 12 inside.
        FitCase{"offRight", QRectF(1300, 300, 360, 264), QRectF(0, 0, 1440, 900),
                QRectF(1068, 300, 360, 264)},
        // A tenth of a narrow screen is less than 12.
        FitCase{"narrowScreen", QRectF(50, 300, 90, 100), QRectF(0, 0, 100, 900), QRectF(10, 300, 80, 100)},
        // The lowest 76 points above the inset stay free.
        FitCase{"bottomReserve", QRectF(400, 0, 360, 200), QRectF(0, 0, 1440, 900),
                QRectF(400, 88, 360, 200)},
        // Only 186 points after the inset: no reserve, the frame shrinks.
        FitCase{"shortScreen", QRectF(400, 0, 360, 200), QRectF(0, 0, 1440, 210), QRectF(400, 12, 360, 186)},
        FitCase{"offTop", QRectF(400, 800, 360, 264), QRectF(0, 0, 1440, 900), QRectF(400, 624, 360, 264)},
        FitCase{"secondScreen", QRectF(1500, 100, 360, 264), QRectF(1440, 0, 1920, 1080),
                QRectF(1500, 100, 360, 264)},
        FitCase{"fractional", QRectF(400.4, 300.6, 360, 264), QRectF(0, 0, 1440, 900),
                QRectF(400, 300, 361, 265)}),
    [](const auto& info) { return std::string(info.param.name); });

struct LayoutCase {
    const char* name;
    double titleHeight;
    double messageHeight;
    // Screen height the notice may draw on; without a value the cap is 360.
    std::optional<double> available;
    double height;
    double messageArea;
};

class NoticeLayout : public ::testing::TestWithParam<LayoutCase> {};

// The cap is the available height less 40, held between 150 and 360. With 300 available it is 260,
// and a title of 18 makes a chrome of 130, which leaves 130 for the message. The floor of 24
// applies to the message area alone: a message of 12 still gives a height of 130 + 12 + 6 = 148.
TEST_P(NoticeLayout, HeightIsChromeAndMessageWithinTheCap)
{
    const LayoutCase& c = GetParam();
    const auto layout =
        ReadNowActionNoticeLayout::fromTextHeights(c.titleHeight, c.messageHeight, c.available);
    EXPECT_EQ(layout.size, QSizeF(360, c.height));
    EXPECT_EQ(layout.messageHeight, c.messageArea);
}

// Chrome = title + 6 + 72 + 34.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoticeLayout,
    ::testing::Values(LayoutCase{"oneLine", 18, 20, 900.0, 18 + 6 + 106 + 20 + 6, 26},
                      // A message shorter than 18 still gets 24 points.
                      LayoutCase{"shortMessageFloor", 18, 12, 900.0, 18 + 6 + 106 + 12 + 6, 24},
                      LayoutCase{"longMessageReachesCap", 18, 600, 1000.0, 360, 360 - 130},
                      LayoutCase{"noScreenCapIs360", 18, 600, std::nullopt, 360, 230},
                      LayoutCase{"smallScreenCapIs150", 18, 600, 180.0, 150, 24},
                      LayoutCase{"capBelowChromeKeeps24", 60, 600, 100.0, 150, 24},
                      LayoutCase{"screenMinus40", 18, 600, 300.0, 260, 130}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NoticeMeasurement, LongerTextsMakeATallerCardUpToTheCap)
{
    // Measuring text needs Qt's font system, which works only once a GUI application exists.
    vz::testing::ensureGuiApplication();
    const ReadNowActionNoticeLayout shortNotice(QStringLiteral("Book reading paused"),
                                                QStringLiteral("Open the book again."), 900.0);
    EXPECT_EQ(shortNotice.size.width(), 360);
    EXPECT_LT(shortNotice.size.height(), 360);
    EXPECT_GE(shortNotice.messageHeight, 24);

    const QString longMessage =
        QStringLiteral("The read could not continue because the document changed. ").repeated(20);
    const ReadNowActionNoticeLayout longNotice(QStringLiteral("Book reading paused"), longMessage, 900.0);
    EXPECT_EQ(longNotice.size.height(), 360);
    EXPECT_GT(longNotice.messageHeight, shortNotice.messageHeight);

    // Message and available height match the short notice, so the extra height can come only from
    // the title.
    const ReadNowActionNoticeLayout wrappedTitle(
        QStringLiteral("A title long enough to wrap onto a second line of the card"),
        QStringLiteral("Open the book again."), 900.0);
    EXPECT_GT(wrappedTitle.size.height(), shortNotice.size.height());
}

} // namespace
