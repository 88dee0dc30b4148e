/*
 * Renders player views in real windows and writes the pictures as PNG files. A test fills a
 * presentation state, hands it to the model of a testing::ViewFixture, brings up the QML and
 * passes the fixture to save(), which grabs the window. State goes into the model before the view
 * is created, so the first frame already shows it. The assertions cover loading, exposure, the
 * page count and writing; no pixel is compared.
 */
#include "Vevozozu/player-views/ReadNowMiniStripTextPaginator.h"
#include "Vevozozu/player-views/tests/ViewFixture.h"
#include "platform/core/tests/TreePaths.h"

// Pictures of the mini strip and the large view in three themes, for a person to look at; taken on a real X
// server (the CTest entry runs this under xvfb-run).
namespace vz {
namespace {

// A failed assertion leaves only this helper, so the calling test carries on with its next
// picture.
void save(testing::ViewFixture& view, const QString& name)
{
    // QImage::save() creates no directories, so the path is made first; mkpath() also succeeds
    // when it already exists.
    QDir().mkpath(vz::test::treePath(PLAYER_SCREENSHOT_DIR));
    const QImage image = view.grab();
    ASSERT_FALSE(image.isNull());
    ASSERT_TRUE(image.save(vz::test::treePath(PLAYER_SCREENSHOT_DIR "/") + name));
}

TEST(PlayerScreenshotTest, miniStripAndLargeViewInThreeThemes)
{
    // Fresh fixtures for each theme, so no window or model state carries over. The conditions on
    // the theme vary the pictures: hearth has the expanded information and a badge, macOSPlain the
    // information alone, paper neither.
    for (ReadNowBarTheme theme :
         {ReadNowBarTheme::macOSPlain, ReadNowBarTheme::hearth, ReadNowBarTheme::paper}) {
        testing::ViewFixture strip;
        auto state = testing::playingState(theme);
        state.readNowOverlayMiniStripInformationExpanded = theme != ReadNowBarTheme::paper;
        state.bookReadingBadge = theme == ReadNowBarTheme::hearth
                                     ? std::optional(ReadNowOverlayBookBadge{"book.fill", "Chapter 3", true})
                                     : std::nullopt;
        strip.model.setState(state);
        ASSERT_TRUE(strip.load(QStringLiteral("ReadNowMiniStripView.qml")));
        save(strip, QStringLiteral("mini-strip-%1.png").arg(rawValue(theme)));

        // Starts from the strip's state, so both pictures of a theme share the same text and
        // progress.
        testing::ViewFixture large;
        state.presentation = ReadNowOverlayIdlePresentation::hugeReading;
        state.isShowingStopConfirmation = theme != ReadNowBarTheme::paper;
        large.model.setState(state);
        ASSERT_TRUE(large.load(QStringLiteral("ReadNowHugeReadingView.qml"), {}, QSize(900, 560)));
        save(large, QStringLiteral("large-view-%1.png").arg(rawValue(theme)));
    }
}

// A page from the middle of a run of colour emoji wider than the lane: two full lines, no clipped glyph.
TEST(PlayerScreenshotTest, miniStripPageOfALongEmojiRun)
{
    const auto measurer = std::make_shared<ReadNowTextLayoutMeasurer>(
        ReadNowTextLayoutMeasurer::miniStripFont(QGuiApplication::font()));
    // In UTF-16 units this is 7 + 400 * 2 + 100 * 8 + 13 = 1620. Each family is three emoji held
    // together by two zero-width joiners, so a page break inside those 8 units would split one
    // visible glyph.
    const QString run = QStringLiteral("A fox: ") + QStringLiteral("\U0001F98A").repeated(400) +
                        QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467").repeated(100) +
                        QStringLiteral(" and no more.");
    const QUuid item = QUuid::createUuid();
    const ReadNowMiniStripTextPaginator paginator(item, {{item, run, {}}}, 466, measurer, {});
    // Stops the test before pages() is indexed. With at least five pages the middle index is 2 or
    // more, so the second picture cannot repeat the first page.
    ASSERT_GT(paginator.pages().size(), 4u);
    for (const size_t page : {size_t(0), paginator.pages().size() / 2}) {
        testing::ViewFixture strip;
        auto state = testing::playingState(ReadNowBarTheme::macOSPlain);
        state.readNowOverlayDisplayedAttributedText = AttributedText(paginator.pages()[page].text);
        strip.model.setState(state);
        ASSERT_TRUE(strip.load(QStringLiteral("ReadNowMiniStripView.qml")));
        save(strip, QStringLiteral("mini-strip-emoji-run-page-%1.png").arg(page));
    }
}

TEST(PlayerScreenshotTest, translucentMiniStripOverTheSampleBackdrop)
{
    testing::ViewFixture view;
    auto state = testing::playingState(ReadNowBarTheme::ocean);
    state.barBackgroundOpacity = 0.35;
    view.model.setState(state);
    // Built here instead of through load(), because the strip needs a backdrop behind it. The
    // fixture's root stays null and object owns the item; declared after view, object is destroyed
    // before the engine and model it uses.
    QQmlComponent component(&view.engine);
    component.setData("import QtQuick\nimport Vevozozu.PlayerChromeControls\nimport Vevozozu.PlayerViews\n"
                      "Item { required property ReadNowPlayerViewModel player; width: 544; height: 156\n"
                      "  Rectangle { anchors.fill: parent; color: '#ececec' }\n"
                      "  ReadNowPreviewSampleBackdrop { anchors.fill: parent }\n"
                      "  ReadNowMiniStripView { x: 20; y: 20; player: parent.player } }",
                      QUrl(QStringLiteral("qrc:/screenshots/Backdrop.qml")));
    // A required property has to be given at creation; assigning it afterwards would be too late.
    std::unique_ptr<QObject> object(component.createWithInitialProperties(
        {{QStringLiteral("player"), QVariant::fromValue<QObject*>(&view.model)}}));
    ASSERT_TRUE(object) << component.errorString().toStdString();
    auto* root = qobject_cast<QQuickItem*>(object.get());
    view.window = std::make_unique<QQuickWindow>();
    view.window->resize(544, 156);
    root->setParentItem(view.window->contentItem());
    view.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.window.get()));
    view.settle();
    save(view, QStringLiteral("preview-sample-backdrop.png"));
    root->setParentItem(nullptr);
}

TEST(PlayerScreenshotTest, themePickerCatalogue)
{
    testing::ViewFixture picker;
    // load() reads this flag, so it is cleared before the call.
    picker.providesPlayer = false;
    ASSERT_TRUE(picker.load(QStringLiteral("ReadNowBarThemePicker.qml"), {{"selectedTheme", "hearth"}},
                            QSize(680, 560)));
    // load() creates the window and makes it transparent, so the colour can be set only
    // afterwards.
    picker.window->setColor(picker.model.colors()->systemWindow());
    picker.click(picker.item("readNowThemePickerButton"));
    QTest::qWait(100);
    save(picker, QStringLiteral("theme-picker.png"));
}

} // namespace
} // namespace vz
