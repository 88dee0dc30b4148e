/*
 * Checks the sample state behind the static previews, then several small QML controls: the theme
 * picker, the settings preview, a selection label, the scrubber row and the two-lane transport.
 * The control tests load a single QML file into a ViewFixture without a player, find items by
 * name, and send real mouse events or set root properties. They read the outcome from item
 * properties, geometry and recorded signals. Where a change has to pass through bindings or layout
 * first, settle() comes before the reading.
 */
#include "Vevozozu/player-views/detail/ReadNowBarStaticPreview.h"
#include "Vevozozu/player-views/tests/ViewFixture.h"

#include <QSignalSpy>

namespace vz {
namespace {

TEST(StaticPreviewTest, theSampleIsAPausedReadInTheUsersLookOrTheGivenTheme)
{
    // The look has values that an opaque preview would not show, so each style reveals what it
    // keeps. The thumbnail takes over 0.3 and 0.6, while solid replaces them with 1 and 0.
    ReadNowPreviewLook look;
    look.theme = ReadNowBarTheme::ocean;
    look.barBackgroundOpacity = 0.3;
    look.backgroundBlur = 0.6;
    const auto thumbnail =
        readNowStaticPreviewSampleState(ReadNowOverlayIdlePresentation::miniStrip, std::nullopt, false,
                                        ReadNowBarStaticPreviewStyle::thumbnail, look);
    EXPECT_EQ(thumbnail.barBackgroundOpacity, 0.3);
    EXPECT_EQ(thumbnail.backgroundBlur, 0.6);
    EXPECT_EQ(thumbnail.readNowBarAppearance, readNowBarTheme::appearance(ReadNowBarTheme::ocean));
    // The sample stands at index 0 of its queue, which is why stepping to a previous item is not
    // possible.
    EXPECT_EQ(thumbnail.readNowOverlayQueueNavigationPosition, (ReadNowOverlayQueueNavigationPosition{0, 4}));
    EXPECT_FALSE(thumbnail.readNowOverlayCanStepToPreviousQueueItem);
    const auto runs = thumbnail.readNowOverlayDisplayedAttributedText.runs();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].range, (UTF16TextRange{18, 7})) << "the first \"reading\"";

    const auto solid =
        readNowStaticPreviewSampleState(ReadNowOverlayIdlePresentation::miniStrip, ReadNowBarTheme::paper,
                                        std::nullopt, ReadNowBarStaticPreviewStyle::solid, look);
    EXPECT_EQ(solid.barBackgroundOpacity, 1);
    EXPECT_EQ(solid.backgroundBlur, 0);
    EXPECT_EQ(solid.readNowBarAppearance, readNowBarTheme::appearance(ReadNowBarTheme::paper))
        << "the override wins";
    EXPECT_EQ(look.theme, ReadNowBarTheme::ocean);
    // The settings style is opaque too: the look's 0.3 gives way to 1.
    EXPECT_EQ(readNowStaticPreviewSampleState(ReadNowOverlayIdlePresentation::hugeReading, std::nullopt,
                                              std::nullopt, ReadNowBarStaticPreviewStyle::settings, look)
                  .barBackgroundOpacity,
              1);
}

struct ThemePickerTest : ::testing::Test {
    // A fatal failure here keeps the test body from running, so the tests may use the root and its
    // items without checking the load again.
    void SetUp() override
    {
        view.providesPlayer = false;
        ASSERT_TRUE(view.load(QStringLiteral("ReadNowBarThemePicker.qml"), {{"catalogHeight", 3000}},
                              QSize(700, 900)));
    }
    testing::ViewFixture view;
};

TEST_F(ThemePickerTest, theButtonNamesTheThemeAndTheCatalogueListsTwelveTilesInOrder)
{
    EXPECT_EQ(view.item("readNowThemePickerTitle")->property("text").toString(),
              QString::fromUtf8("Desktop Plain \u00B7 Default"));
    view.click(view.item("readNowThemePickerButton"));
    ASSERT_TRUE(view.item("readNowThemeCatalogList"));
    QStringList order;
    for (ReadNowBarTheme theme : readNowBarTheme::allCases()) {
        QQuickItem* tile = view.item(qPrintable("readNowThemeOption." + rawValue(theme)));
        ASSERT_TRUE(tile) << rawValue(theme).toStdString();
        // The position is relative to the tile's parent, so comparing these values assumes that
        // the tiles share one. The strict comparison below also means one tile per row: two side
        // by side would have equal positions and fail.
        order << QString::number(tile->y());
    }
    for (int i = 1; i < order.size(); ++i)
        EXPECT_LT(order[i - 1].toDouble(), order[i].toDouble()) << "declaration order";
    // The lookup also returns hidden items, so the visible ones are counted. Exactly one tile may
    // be marked as selected.
    int checkmarks = 0;
    for (QQuickItem* mark : view.items("readNowThemeOptionCheckmark"))
        checkmarks += mark->isVisible() ? 1 : 0;
    EXPECT_EQ(checkmarks, 1);
    int descriptions = 0;
    for (QQuickItem* text : view.items("readNowThemeOptionDescription"))
        descriptions += text->isVisible() ? 1 : 0;
    EXPECT_EQ(descriptions, 4) << "only the first four themes explain themselves";
    EXPECT_EQ(view.items("readNowThemeMiniature").size(), 12);
}

TEST_F(ThemePickerTest, choosingATileReportsItOnceAndClosesTheCatalogue)
{
    // The signal is declared in QML and has no C++ member to point to, so the spy has to name it
    // by its string signature.
    QSignalSpy selected(view.root, SIGNAL(select(QString)));
    view.click(view.item("readNowThemePickerButton"));
    view.click(view.item("readNowThemeOption.macOSPlain"), QPointF(0, -20));
    ASSERT_EQ(selected.size(), 1) << "the current theme too";
    EXPECT_EQ(selected.first().first().toString(), "macOSPlain");
    EXPECT_FALSE(view.root->property("isShowingThemes").toBool());

    view.root->setProperty("selectedTheme", "hearth");
    // Choosing a tile closed the catalogue, so it has to be opened again before another tile can
    // be clicked.
    view.click(view.item("readNowThemePickerButton"));
    view.click(view.item("readNowThemeOption.minimalBlack"), QPointF(0, -20));
    EXPECT_EQ(selected.last().first().toString(), "minimalBlack");
    // The picker reports a choice but does not store it. After "minimalBlack" is reported the
    // title still reads "Hearth", because selectedTheme changes only when the owner sets it.
    EXPECT_EQ(view.item("readNowThemePickerTitle")->property("text").toString(), "Hearth");
}

TEST(SettingsPreviewTest, thePreviewFollowsTheDefaultSizeAndItsSwitchChangesOnlyThePreview)
{
    testing::ViewFixture view;
    view.providesPlayer = false;
    ASSERT_TRUE(view.load(QStringLiteral("ReadNowBarSettingsPreview.qml"), {{"defaultSize", "hugeReading"}},
                          QSize(560, 260)));
    // The preview has no huge form to show, so that default size falls back to the mini strip.
    EXPECT_EQ(view.root->property("previewPresentation").toString(), "miniStrip");
    // A change of the default size moves the preview with it. The click afterwards goes the other
    // way and must leave defaultSize alone.
    view.root->setProperty("defaultSize", "iconPill");
    EXPECT_EQ(view.root->property("previewPresentation").toString(), "iconPill");
    view.click(view.item("readNowSettingsPreviewOption.miniStrip"));
    EXPECT_EQ(view.root->property("previewPresentation").toString(), "miniStrip");
    EXPECT_EQ(view.root->property("defaultSize").toString(), "iconPill") << "the setting is untouched";
    QQuickItem* note = view.item("readNowSettingsPreviewNote");
    // The note is hidden by opacity, so it still takes up its height and the layout does not jump
    // when it appears.
    EXPECT_EQ(note->opacity(), 0) << "an opaque player needs no note";
    EXPECT_GT(note->height(), 0) << "but the note keeps its place";
}

TEST(LabeledSelectionLabelTest, theSelectedLabelsIconTakesTheAccentAndItsPillLightsUnderThePointer)
{
    testing::ViewFixture view;
    view.providesPlayer = false;
    // The theme has to be in the model before the check of the icon tint, as the label takes its
    // colours from the model.
    auto state = testing::playingState(ReadNowBarTheme::ocean);
    view.model.setState(state);
    ASSERT_TRUE(view.load(QStringLiteral("ReadNowLabeledSelectionMenuLabel.qml"),
                          {{"title", "Playlist"},
                           {"systemName", "list.bullet"},
                           {"isSelected", true},
                           {"colors", QVariant::fromValue<QObject*>(view.model.colors())}},
                          QSize(200, 60)));
    // The label is 26 high inside a window of 60, which leaves room below it. The point (190, 50)
    // is therefore outside the label and (20, 13) is inside.
    view.root->setSize(QSizeF(view.root->implicitWidth(), 26));
    // Without this move a pointer already resting over the label would light the pill, and the
    // first reading would be 0.95 instead of 0.6.
    QTest::mouseMove(view.window.get(), QPoint(190, 50)); // the pointer starts away from the label
    view.settle();
    EXPECT_EQ(view.item("readNowLabeledSelectionIcon")->property("tint").value<QColor>(), QColor(0x46CFFF));
    // Reads the border through its grouped property object on each call, so every check sees the
    // current colour.
    const auto borderAlpha = [&] {
        return view.item("readNowLabeledSelectionBackground")
            ->property("border")
            .value<QObject*>()
            ->property("color")
            .value<QColor>()
            .alphaF();
    };
    EXPECT_NEAR(borderAlpha(), 0.6, 0.01);
    QTest::mouseMove(view.window.get(), QPoint(20, 13));
    view.settle();
    EXPECT_NEAR(borderAlpha(), 0.95, 0.01);
    // Both causes have to be taken away, since selection alone gives the border an alpha of 0.6.
    view.root->setProperty("isSelected", false);
    QTest::mouseMove(view.window.get(), QPoint(190, 50));
    view.settle();
    EXPECT_EQ(borderAlpha(), 0) << "neither selected nor hovered: no border at all";
}

TEST(ScrubberRowViewTest, theRowScrubsItsTrackAndStepsWithItsButtons)
{
    testing::ViewFixture view;
    view.providesPlayer = false;
    ASSERT_TRUE(view.load(QStringLiteral("OverlayScrubberRow.qml"),
                          {{"colors", QVariant::fromValue<QObject*>(view.model.colors())},
                           {"elapsedText", "0:10"},
                           {"remainingText", "-0:50"},
                           {"total", 60.0},
                           {"value", 10.0},
                           {"contextText", "First message"},
                           {"canStepBackward", true},
                           {"canStepForward", false}},
                          QSize(600, 40)));
    QSignalSpy commits(view.root, SIGNAL(commit(double)));
    QSignalSpy back(view.root, SIGNAL(stepBackward()));
    QSignalSpy forward(view.root, SIGNAL(stepForward()));
    QQuickItem* track = view.item("readNowScrubberRowTrack");
    // The full value is reached before the edge of the track. If the scale ran to the very edge, a
    // click 9 pixels short of it would give at most 59.1 of 60 even on a track as wide as the row,
    // outside the tolerance of 0.5.
    const QPoint end = track->mapToScene(QPointF(track->width() - 9, 11)).toPoint();
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, end);
    view.settle();
    ASSERT_EQ(commits.size(), 1);
    EXPECT_NEAR(commits.first().first().toDouble(), 60, 0.5);
    view.click(view.item("readNowScrubberRowPrevious"));
    view.click(view.item("readNowScrubberRowNext"));
    EXPECT_EQ(back.size(), 1);
    EXPECT_EQ(forward.size(), 0) << "a disabled step does nothing";
}

// The row as narrow as the large view makes it in a narrow tile (a 240-pixel window): the times never
// overprint each other or the track, and the track keeps some room; the step buttons give way to them.
TEST(ScrubberRowViewTest, aNarrowRowKeepsItsTimesApartAndGivesUpItsStepButtons)
{
    struct Row {
        int width;
        bool steps;
    };
    // The same checks run at both widths. The step buttons are the one difference: present at 600,
    // gone at 108.
    for (const Row row : {Row{600, true}, Row{108, false}}) {
        SCOPED_TRACE(row.width);
        testing::ViewFixture view;
        view.providesPlayer = false;
        ASSERT_TRUE(view.load(QStringLiteral("OverlayScrubberRow.qml"),
                              {{"colors", QVariant::fromValue<QObject*>(view.model.colors())},
                               {"elapsedText", "1:10"},
                               {"remainingText", "\u22481:50"},
                               {"total", 180.0},
                               {"value", 70.0}},
                              QSize(row.width, 40)));
        const auto frame = [&](const char* name) {
            QQuickItem* item = view.item(name);
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        // The painted text may be narrower or wider than its item, so contentWidth is used to find
        // where the text really ends. The elapsed time is measured from its left edge, the
        // remaining time back from its right edge.
        QQuickItem* elapsed = view.item("readNowScrubberRowElapsed");
        QQuickItem* remaining = view.item("readNowScrubberRowRemaining");
        const QRectF track = frame("readNowScrubberRowTrack");
        EXPECT_LE(elapsed->mapToScene(QPointF(elapsed->property("contentWidth").toReal(), 0)).x(),
                  track.left());
        const qreal remainingTextLeft =
            remaining
                ->mapToScene(QPointF(remaining->width() - remaining->property("contentWidth").toReal(), 0))
                .x();
        EXPECT_GE(remainingTextLeft, track.right());
        // Without a minimum the row could satisfy the other checks by shrinking the track to
        // nothing.
        EXPECT_GE(track.width(), 20);
        EXPECT_LE(frame("readNowScrubberRowRemaining").right(), row.width + 0.5);
        EXPECT_EQ(view.item("readNowScrubberRowNext")->isVisible(), row.steps);
    }
}

TEST(DualLaneTransportTest, theQueueLaneIsIndentedByTheTransportColumn)
{
    testing::ViewFixture view;
    view.providesPlayer = false;
    ASSERT_TRUE(view.load(QStringLiteral("ReadNowOverlayDualLaneTransport.qml"), {{"showsQueueLane", true}},
                          QSize(600, 90)));
    EXPECT_EQ(view.root->property("columnWidth").toDouble(), 72);
    EXPECT_EQ(view.root->implicitHeight(), 90);
    view.root->setProperty("showsQueueLane", false);
    // The height follows the bindings, so it is read after they have settled. Without the queue
    // lane the transport shrinks from 90 to 44.
    view.settle();
    EXPECT_EQ(view.root->implicitHeight(), 44);
}

} // namespace
} // namespace vz
