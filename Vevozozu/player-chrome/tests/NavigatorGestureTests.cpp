// One press on the navigator's track as a script of pointer and key events, and the calls it makes:
// drags preview each newly crossed item once, a release after a drag commits, a click commits the label
// it lands on or cancels, Escape cancels the press (and only then is swallowed), leaving the window cancels
// a drag.

#include "Vevozozu/player-chrome/ReadNowPlaylistNavigatorPointerGesture.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace vz;

namespace {

struct GestureCase {
    const char* name;
    qsizetype itemCount;
    std::optional<qsizetype> current;
    // d<x> down, m<x> drag, u<x> up, esc, key (another key), leave
    const char* script;
    const char* calls;
};

// Runs the script on a 136-point track (five items at 18, 43, 68, 93, 118; labels on 0, the current 2
// and 4) and logs the calls and whether each key was swallowed.
std::string run(const GestureCase& c)
{
    constexpr double width = 136;
    ReadNowPlaylistNavigatorPointerGesture gesture;
    gesture.itemCount = c.itemCount;
    gesture.currentIndex = c.current;
    gesture.metrics = {11, 7, 7.5, 8}; // a digit of 7, the badge's bold one of 8
    QStringList log;
    gesture.onPreviewItem = [&](qsizetype i) { log << QStringLiteral("preview %1").arg(i); };
    gesture.onCommitItem = [&](qsizetype i) { log << QStringLiteral("commit %1").arg(i); };
    gesture.onCancelInteraction = [&] { log << QStringLiteral("cancel"); };
    for (const QString& step : QString::fromLatin1(c.script).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const double x = step.mid(1).toDouble();
        if (step == QLatin1String("esc"))
            log << (gesture.keyPressed(Qt::Key_Escape) ? QStringLiteral("esc swallowed")
                                                       : QStringLiteral("esc passed"));
        else if (step == QLatin1String("key"))
            log << (gesture.keyPressed(Qt::Key_A) ? QStringLiteral("key swallowed")
                                                  : QStringLiteral("key passed"));
        else if (step == QLatin1String("leave"))
            gesture.leftWindow();
        else if (step.startsWith(QLatin1Char('d')))
            gesture.mouseDown(x);
        else if (step.startsWith(QLatin1Char('m')))
            gesture.mouseDragged(x, width);
        else if (step.startsWith(QLatin1Char('u')))
            gesture.mouseUp(x, width);
        else
            ADD_FAILURE() << "bad step " << step.toStdString();
    }
    return log.join(QStringLiteral("; ")).toStdString();
}

class NavigatorGesture : public ::testing::TestWithParam<GestureCase> {};

TEST_P(NavigatorGesture, MakesTheExpectedCalls)
{
    EXPECT_EQ(run(GetParam()), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NavigatorGesture,
    ::testing::Values(
        GestureCase{"clickAwayFromNumbersCancels", 5, 2, "d43 u43", "cancel"},
        GestureCase{"clickWithinSlopOfALabel", 5, 2, "d24.5 u24.5", "commit 0"},
        GestureCase{"clickJustBeyondTheSlop", 5, 2, "d24.6 u24.6", "cancel"},
        GestureCase{"clickOnTheCurrentBadge", 5, 2, "d81 u81", "commit 2"},
        // 3.9 points is still a click; 4 starts previewing.
        GestureCase{"insideTheDeadZoneIsAClick", 5, 2, "d18 m21.9 u21.9", "commit 0"},
        GestureCase{"leavingTheDeadZonePreviews", 5, 2, "d18 m22 u22", "preview 0; commit 0"},
        GestureCase{"deadZoneCountsFromTheDown", 5, 2, "d50 m53 m46.5 u46.5", "cancel"},
        GestureCase{"eachNewItemPreviewedOnce", 5, 2, "d18 m43 m44 m68 m69 m43 u43",
                    "preview 1; preview 2; preview 1; commit 1"},
        GestureCase{"pastEitherEndKeepsTheEndItems", 5, 2, "d68 m-50 m-80 m500 u500",
                    "preview 0; preview 4; commit 4"},
        GestureCase{"escapeCancelsOnceAndSilencesThePress", 5, 2, "d18 m43 esc m68 esc u68",
                    "preview 1; cancel; esc swallowed; esc passed"},
        GestureCase{"escapeDuringAPressWithoutMovement", 5, 2, "d18 esc u18", "cancel; esc swallowed"},
        GestureCase{"escapeWithoutAPressPasses", 5, 2, "esc d18 u18 esc", "esc passed; commit 0; esc passed"},
        GestureCase{"otherKeysPass", 5, 2, "d18 m43 key u43", "preview 1; key passed; commit 1"},
        GestureCase{"nextPressStartsOverAfterEscape", 5, 2, "d18 m43 esc u43 d18 u18",
                    "preview 1; cancel; esc swallowed; commit 0"},
        GestureCase{"leavingMidDragCancels", 5, 2, "d18 m43 leave u43", "preview 1; cancel"},
        GestureCase{"leavingWithoutADragSaysNothing", 5, 2, "d18 leave", ""},
        GestureCase{"emptyPlaylistPreviewsNothingAndCancels", 0, std::nullopt, "d10 m50 u50", "cancel"},
        GestureCase{"singleItemTrack", 1, std::nullopt, "d10 m50 u50", "preview 0; commit 0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NavigatorGesturePhases, WatchEscapeExactlyWhileAPressLasts)
{
    using Phase = ReadNowPlaylistNavigatorPointerGesture::Phase;
    ReadNowPlaylistNavigatorPointerGesture gesture;
    gesture.itemCount = 5;
    EXPECT_EQ(gesture.phase(), Phase::idle);
    EXPECT_FALSE(gesture.watchesEscape());

    gesture.mouseDown(18);
    EXPECT_EQ(gesture.phase(), Phase::pressed);
    EXPECT_TRUE(gesture.watchesEscape());
    gesture.mouseDragged(43, 136);
    EXPECT_EQ(gesture.phase(), Phase::dragging);
    EXPECT_EQ(gesture.previewedIndex(), 1);
    gesture.mouseUp(43, 136);
    EXPECT_EQ(gesture.phase(), Phase::idle);
    EXPECT_FALSE(gesture.watchesEscape());
    EXPECT_FALSE(gesture.previewedIndex());
    EXPECT_TRUE(gesture.hasMoved()); // kept until the next press

    gesture.mouseDown(18);
    gesture.keyPressed(Qt::Key_Escape);
    EXPECT_EQ(gesture.phase(), Phase::cancelled);
    EXPECT_FALSE(gesture.watchesEscape());
    gesture.mouseUp(18, 136);
    EXPECT_EQ(gesture.phase(), Phase::idle);

    gesture.mouseDown(18);
    gesture.leftWindow();
    EXPECT_EQ(gesture.phase(), Phase::idle);
    EXPECT_FALSE(gesture.watchesEscape());
}

} // namespace
