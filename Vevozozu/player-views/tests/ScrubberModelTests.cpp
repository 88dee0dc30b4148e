/*
 * Drives the two scrubber models directly, with no view: pointer positions and track widths are
 * passed in as plain numbers. Setters supply the total and value, pressed(), moved() and
 * released() play a drag, and a Recorder turns the models' signals into a list whose order can be
 * compared. The track widths 111 and 218 leave round travels of 100 and 200, which keeps the
 * expected values easy to work out.
 */
#include "Vevozozu/player-views/detail/ReadNowOverlayScrubberModels.h"

#include "platform/desktop-testing/GuiTestApplication.h"
#include <QSignalSpy>
#include <cmath>

#include <gtest/gtest.h>
#include <limits>

namespace vz {
namespace {

// Works with both models, since they share the signal names. The lambdas capture this without a
// context object, so a Recorder must stay alive until the model's last signal.
struct Recorder {
    QStringList calls;
    template <class Model> void attach(Model& model)
    {
        QObject::connect(&model, &Model::began, [this] { calls << "begin"; });
        QObject::connect(&model, &Model::changed,
                         [this](double v) { calls << QStringLiteral("change %1").arg(v); });
        QObject::connect(&model, &Model::committed,
                         [this](double v) { calls << QStringLiteral("commit %1").arg(v); });
    }
};

TEST(MiniScrubberBarTest, theBarIsDisabledWithoutAPositiveFiniteTotal)
{
    // Zero, negative, infinite and NaN totals all disable the bar; value 3 is set so that a fill
    // would have something to show.
    for (double total : {0.0, -5.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
        MiniOverlayScrubberBarModel bar;
        bar.setTotal(total);
        bar.setValue(3);
        bar.appear();
        Recorder recorder;
        recorder.attach(bar);
        EXPECT_FALSE(bar.isEnabled()) << total;
        bar.increment();
        EXPECT_TRUE(recorder.calls.isEmpty());
        if (!std::isnan(total)) {
            EXPECT_EQ(bar.fillWidth(200), 0) << total;
        }
    }
}

TEST(MiniScrubberBarTest, valuesAreClampedAndDragsReportBeginChangeCommit)
{
    MiniOverlayScrubberBarModel bar;
    bar.setValue(500); // before the total: the first appearance clamps it
    bar.setTotal(300);
    bar.appear();
    EXPECT_EQ(bar.sliderValue(), 300);
    EXPECT_EQ(bar.fillWidth(111), 100) << "a full bar: the whole travel";
    bar.setValue(-4);
    EXPECT_EQ(bar.fillWidth(111), 0);

    Recorder recorder;
    recorder.attach(bar);
    // The thumb's centre runs from 5.5 to 105.5, so 60.5 gives 55 / 100 * 300 = 165. Positions off
    // the track clamp to 0 and 300, and the release reports a commit without a further change.
    bar.pressed(60.5, 111); // offset 55 of travel 100
    bar.moved(-40, 111);
    bar.released(400, 111);
    EXPECT_EQ(recorder.calls, (QStringList{"begin", "change 165", "change 0", "commit 300"}));
    EXPECT_FALSE(bar.isEditing());

    bar.pressed(60.5, 111);
    bar.setValue(10);
    EXPECT_EQ(bar.sliderValue(), 165) << "the thumb stays under the pointer";
    bar.setTotal(100);
    EXPECT_EQ(bar.sliderValue(), 100) << "a shrinking total pulls the thumb along during a drag";
}

TEST(MiniScrubberBarTest, accessibilityStepsAndPercentages)
{
    MiniOverlayScrubberBarModel bar;
    bar.setTotal(300);
    Recorder recorder;
    recorder.attach(bar);
    // One step is 3 at a total of 300 but still 1 at a total of 50, where one percent would be
    // just 0.5: hence 3 - 1 = 2 below.
    bar.increment();
    EXPECT_EQ(recorder.calls, (QStringList{"begin", "change 3", "commit 3"}));
    bar.setTotal(50);
    bar.decrement();
    EXPECT_EQ(bar.sliderValue(), 2);
    bar.setValue(100.0 / 3 * 2 * 0.75); // 33.33 of 50
    bar.setTotal(75);
    // 50 / 75 is 66.67 percent, which is rounded, not cut off.
    bar.setValue(50);
    EXPECT_EQ(bar.accessibilityValue(), "67 percent");
}

TEST(ScrubberRowTest, valuesFollowTheTrackAndTheSafeTotal)
{
    OverlayScrubberRowModel row;
    row.setTotal(0);
    // A zero total is replaced by 0.01, so positions and values can still be divided by it.
    EXPECT_EQ(row.valueAt(1000, 218), 0.01) << "a drag to the right end commits 0.01";
    row.setValue(0.005);
    // Half of the 200 points of travel, plus 9 for the thumb's half width.
    EXPECT_EQ(row.thumbX(218), 0.5 * 200 + 9);
    row.setValue(5);
    EXPECT_EQ(row.thumbX(218), 209) << "anything above 0.01 fills the track";
    EXPECT_EQ(row.thumbX(10), 10) << "a narrow track travels 1 point";

    row.setTotal(100);
    row.setValue(0);
    EXPECT_EQ(row.fillWidth(218), 9);
    // Five percent of the total, held between 1 and 15: 100 gives 5, 10 would give 0.5 and 1000
    // would give 50.
    EXPECT_EQ(row.adjustmentStep(), 5);
    row.setTotal(10);
    EXPECT_EQ(row.adjustmentStep(), 1);
    row.setTotal(1000);
    EXPECT_EQ(row.adjustmentStep(), 15);
    row.setTotal(10);
    row.setValue(9.5);
    row.increment();
    EXPECT_EQ(row.sliderValue(), 10) << "never beyond the total";
}

TEST(ScrubberRowTest, thePreviewSplitShowsOnlyWhileDraggingFarFromPlayback)
{
    OverlayScrubberRowModel row;
    row.setTotal(100);
    row.setValue(50);
    row.setActualValue(50);
    Recorder recorder;
    recorder.attach(row);
    row.pressed(9 + 100.2, 218); // 50.1 s
    EXPECT_FALSE(row.showsPreviewSplit()) << "within 0.35 s of the playing position";
    row.moved(9 + 150, 218); // 75 s
    EXPECT_TRUE(row.showsPreviewSplit());
    // Both ends are measured on 218 - 4 = 214 points: 160.5 - 107 = 53.5.
    EXPECT_EQ(row.bandWidth(218), std::abs(214 * 0.75 - 214 * 0.5));
    row.setValue(20);
    EXPECT_EQ(row.sliderValue(), 75) << "a drag ignores outside values";
    row.released(9 + 150, 218);
    EXPECT_FALSE(row.showsPreviewSplit());
    EXPECT_EQ(recorder.calls.first(), "begin");
    EXPECT_EQ(recorder.calls.last(), "commit 75");
    EXPECT_EQ(recorder.calls.count("begin"), 1);

    row.setActualValue(std::nan(""));
    row.pressed(9, 218);
    EXPECT_FALSE(row.showsPreviewSplit()) << "no actual value, no markers";
    // Both positions now coincide, so the band's computed width is 0 and the lower limit applies.
    row.setActualValue(row.sliderValue());
    EXPECT_EQ(row.bandWidth(218), 4) << "never narrower than 4 points";
}

} // namespace
} // namespace vz
