#include "Vevozozu/ocr-capture/OCRRegionSelector.h"
#include "Vevozozu/ocr-capture/detail/OCRSelectionOverlayModel.h"
#include "Vevozozu/ocr-capture/tests/OCRTestFakes.h"
#include "platform/async/ManualExecutor.h"
#include "platform/async/QtExecutor.h"
#include "platform/desktop-testing/XTestKeyboard.h"
#include "platform/screen-capture/ScreenCapturer.h"
#include "platform/windowing/DesktopCompositing.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRasterWindow>
#include <QScreen>
#include <QTest>

#include "platform/core/tests/TreePaths.h"
#include <gtest/gtest.h>

namespace vz {
namespace {

struct OverlayModelTest : ::testing::Test {
    ManualExecutor executor;
    std::vector<OCRSelectionRegion> selected;
    int cancels = 0;
    OCRSelectionOverlayModel model{
        9,
        true,
        OCRSelectionPrompt::bookLeftPage,
        {[this](OCRSelectionRegion r) { selected.push_back(r); }, [this] { ++cancels; }},
        executor};
};

TEST_F(OverlayModelTest, PromptTexts)
{
    EXPECT_EQ(model.title(), QStringLiteral("Book / Document Reading: Left Page"));
    EXPECT_EQ(model.message(), QStringLiteral("Select the LEFT page text."));
    EXPECT_EQ(OCRSelectionPromptTexts::of(OCRSelectionPrompt::direct).message,
              QStringLiteral("Drag over text to read it aloud."));
    EXPECT_EQ(model.note(),
              QStringLiteral("This message disappears when you start dragging. Press Escape to cancel."));
}

TEST_F(OverlayModelTest, DragsThatSelectAndDragsThatCancel)
{
    const struct {
        QPointF start, end;
        std::optional<QRectF> region;
    } cases[] = {
        {{10, 10}, {22, 22}, QRectF(10, 10, 12, 12)},
        {{122, 80}, {100, 40}, QRectF(100, 40, 22, 40)}, // bottom right to top left
        {{10, 10}, {22, 21.5}, std::nullopt},
        {{50, 50}, {50, 50}, std::nullopt}, // a click
    };
    for (const auto& c : cases) {
        selected.clear();
        cancels = 0;
        OCRSelectionOverlayModel m(
            9, false, OCRSelectionPrompt::direct,
            {[this](OCRSelectionRegion r) { selected.push_back(r); }, [this] { ++cancels; }}, executor);
        m.dragChanged(c.start, c.start);
        m.dragChanged(c.start, (c.start + c.end) / 2);
        m.dragEnded(c.end);
        if (c.region) {
            ASSERT_EQ(selected.size(), 1u);
            EXPECT_EQ(selected[0], (OCRSelectionRegion{9, *c.region}));
            EXPECT_EQ(cancels, 0);
        } else {
            EXPECT_TRUE(selected.empty());
            EXPECT_EQ(cancels, 1);
            EXPECT_FALSE(m.hasSelection());
        }
    }
}

TEST_F(OverlayModelTest, TheInstructionHidesAfterFiveSecondsOrOnTheFirstDrag)
{
    model.shown();
    executor.advance(4.9);
    EXPECT_TRUE(model.isInstructionVisible());
    executor.advance(0.2);
    EXPECT_FALSE(model.isInstructionVisible());

    OCRSelectionOverlayModel dragged(1, true, OCRSelectionPrompt::direct, {}, executor);
    dragged.shown();
    dragged.dragChanged({5, 5}, {6, 6});
    EXPECT_FALSE(dragged.isInstructionVisible());
}

class SelectorTest : public ::testing::Test {
protected:
    QtExecutor executor;
    QQmlEngine engine;
    // The stills a desktop without a compositing manager needs; not wanted unless a test says so.
    test::FakeCapturer stills;
    bool stillsWanted = false;
    OCRRegionSelector selector{engine, executor, {&stills, [this] { return stillsWanted; }}};
    std::vector<OCRSelectionRegion> selected;
    int cancels = 0;

    void begin(OCRSelectionPrompt prompt = OCRSelectionPrompt::direct)
    {
        selector.selectRegion(
            prompt, [this](OCRSelectionRegion r) { selected.push_back(r); }, [this] { ++cancels; });
    }
    // Stills are taken again a moment later, until two rounds agree; the panels come then.
    void answerStills()
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                stills.answerPending();
                return !selector.panels().empty();
            },
            3000));
    }
    void start(OCRSelectionPrompt prompt = OCRSelectionPrompt::direct)
    {
        begin(prompt);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !selector.panels().empty(); }, 3000));
        for (const auto& panel : selector.panels())
            ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.window));
    }
    QQuickView* window() const { return selector.panels().back().window; }
    QQuickItem* item(const char* name) const
    {
        return window()->rootObject()->findChild<QQuickItem*>(QString::fromLatin1(name));
    }
};

TEST_F(SelectorTest, OnePanelPerScreenCoveringItWithTheInstructionUnderThePointer)
{
    start(OCRSelectionPrompt::bookRightPage);
    ASSERT_EQ(selector.panels().size(), size_t(QGuiApplication::screens().size()));
    EXPECT_EQ(window()->geometry(), window()->screen()->geometry());
    EXPECT_TRUE(window()->flags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window()->flags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(selector.hasPushedSelectionCursor());
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    ASSERT_NE(item("ocrSelectionInstructionTitle"), nullptr);
    EXPECT_EQ(item("ocrSelectionInstructionTitle")->property("text").toString(),
              QStringLiteral("Book / Document Reading: Right Page"));
    EXPECT_GE(item("ocrSelectionInstructionNote")->property("font").value<QFont>().pointSizeF(), 12.0);
    EXPECT_TRUE(item("ocrSelectionInstruction")->isVisible());
    EXPECT_EQ(selector.panels().back().model->displayID(), displayIdentifier(window()->screen()));
}

TEST_F(SelectorTest, ADragSelectsOnceAndClosesEveryPanel)
{
    start();
    QTest::mousePress(window(), Qt::LeftButton, {}, QPoint(100, 120));
    QTest::mouseMove(window(), QPoint(180, 150));
    QTest::mouseMove(window(), QPoint(260, 200));
    EXPECT_TRUE(item("ocrSelectionRectangle")->isVisible());
    QTest::mouseRelease(window(), Qt::LeftButton, {}, QPoint(260, 200));
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].localRect, QRectF(100, 120, 160, 80));
    EXPECT_TRUE(selector.panels().empty());
    EXPECT_FALSE(selector.takeSelectedStill(selected[0].displayID)) << "over the live desktop: read from it";
    EXPECT_FALSE(selector.hasPushedSelectionCursor());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    selector.cancelSelection(); // after a selection the caller's cancel never runs
    EXPECT_EQ(cancels, 0);
}

TEST_F(SelectorTest, EscapeCancelsOnceAndAClickCancels)
{
    start();
    QPointer<QQuickView> first = window();
    QTest::keyClick(first, Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(selector.panels().empty());
    if (first)
        QTest::keyClick(first, Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);

    start();
    QTest::mouseClick(window(), Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_EQ(cancels, 2);
    EXPECT_TRUE(selected.empty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The pointer taken from the panel mid-drag (the desktop gave it to another window): the user never
// finished the selection, so it ends as cancelled, and the release that may still come reads nothing.
TEST_F(SelectorTest, ADragThePanelLosesCancelsAndNeverSelects)
{
    start();
    QPointer<QQuickView> panel = window();
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(100, 120));
    QTest::mouseMove(panel, QPoint(260, 200));
    ASSERT_TRUE(item("ocrSelectionRectangle")->isVisible());
    item("ocrSelectionDragArea")->ungrabMouse();
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(selected.empty());
    EXPECT_TRUE(selector.panels().empty());
    if (panel)
        QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(400, 300));
    EXPECT_TRUE(selected.empty());
    EXPECT_EQ(cancels, 1);
}

TEST_F(SelectorTest, ANewSelectionReplacesTheRunningOneSilently)
{
    start();
    int firstCancels = 0;
    selector.selectRegion(OCRSelectionPrompt::direct, {}, [&] { ++firstCancels; });
    start();
    EXPECT_EQ(cancels, 0);
    EXPECT_EQ(firstCancels, 0);
    selector.cancelSelection();
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr); // pushed once per selection, popped once
}

std::vector<QRectF> screenRects()
{
    std::vector<QRectF> rects;
    for (const QScreen* screen : QGuiApplication::screens())
        rects.push_back(QRectF(screen->geometry()));
    return rects;
}

TEST_F(SelectorTest, WithoutACompositorEachPanelShowsAStillOfItsScreenTakenBeforeItAppears)
{
    stillsWanted = true;
    stills.answersLater = true;
    stills.fill = QColor(0x40, 0x80, 0xc0);
    begin();
    EXPECT_TRUE(selector.panels().empty()) << "nothing may cover a screen before its picture is taken";
    EXPECT_TRUE(selector.isTakingStills());
    EXPECT_EQ(stills.captured, screenRects());
    answerStills();
    ASSERT_EQ(selector.panels().size(), size_t(QGuiApplication::screens().size()));
    for (const auto& panel : selector.panels())
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.window));
    EXPECT_TRUE(selector.panels().back().model->hasStillImage());
    QQuickItem* still = item("ocrSelectionStill");
    ASSERT_NE(still, nullptr);
    EXPECT_TRUE(still->isVisible());
    EXPECT_EQ(still->size(), QSizeF(window()->size()));
    // Dimmed by the panel's own drawing, and opaque, so that no window system has to blend it.
    QTest::qWait(50);
    const QColor drawn = window()->grabWindow().pixelColor(QPoint(40, window()->height() - 40));
    const QColor dim = selector.panels().back().model->dimColor();
    const auto dimmed = [&](int channel) { return qRound(channel * (1 - dim.alphaF())); };
    EXPECT_NEAR(drawn.red(), dimmed(0x40), 2);
    EXPECT_NEAR(drawn.green(), dimmed(0x80), 2);
    EXPECT_NEAR(drawn.blue(), dimmed(0xc0), 2);
    EXPECT_EQ(drawn.alpha(), 255);

    // The same drag selects the same region as over the live desktop.
    QTest::mousePress(window(), Qt::LeftButton, {}, QPoint(100, 120));
    QTest::mouseMove(window(), QPoint(260, 200));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, QPoint(260, 200));
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].localRect, QRectF(100, 120, 160, 80));
    EXPECT_TRUE(selector.panels().empty());
    // The region is read from the still it was selected on, once.
    const auto selectedStill = selector.takeSelectedStill(selected[0].displayID);
    ASSERT_TRUE(selectedStill);
    EXPECT_EQ(selectedStill->screenGeometry, QRectF(QGuiApplication::primaryScreen()->geometry()));
    EXPECT_EQ(selectedStill->image.pixelColor(0, 0), QColor(0x40, 0x80, 0xc0));
    EXPECT_FALSE(selector.takeSelectedStill(selected[0].displayID));

    // With a compositing manager no picture is taken and the panel shows the desktop through it.
    stillsWanted = false;
    stills.captured.clear();
    start();
    EXPECT_TRUE(stills.captured.empty());
    EXPECT_FALSE(item("ocrSelectionStill")->isVisible());
    selector.cancelSelection();
}

TEST_F(SelectorTest, StillsThatArriveAfterTheirSelectionEndedShowNothing)
{
    stillsWanted = true;
    stills.answersLater = true;
    begin();
    selector.cancelSelection();
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(selector.isTakingStills());
    stills.answerPending();
    EXPECT_TRUE(selector.panels().empty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // A new selection replaces one still waiting for its pictures: only the new one's panels come.
    int replacedCancels = 0;
    selector.selectRegion(OCRSelectionPrompt::direct, {}, [&] { ++replacedCancels; });
    begin(OCRSelectionPrompt::bookPage);
    answerStills();
    ASSERT_EQ(selector.panels().size(), size_t(QGuiApplication::screens().size()));
    EXPECT_EQ(selector.panels().back().model->title(), QStringLiteral("Book / Document Reading"));
    EXPECT_EQ(replacedCancels, 0);
    selector.cancelSelection();
    EXPECT_EQ(cancels, 2);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(SelectorTest, APanelWhoseStillFailedStillSelects)
{
    stillsWanted = true;
    stills.returnsImage = false;
    start();
    EXPECT_FALSE(selector.panels().back().model->hasStillImage());
    EXPECT_FALSE(item("ocrSelectionStill")->isVisible());
    QTest::mousePress(window(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(window(), QPoint(40, 30));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, QPoint(40, 30));
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].localRect, QRectF(10, 10, 30, 20));
    EXPECT_FALSE(selector.takeSelectedStill(selected[0].displayID)) << "read from the screen, as it is";
}

TEST_F(SelectorTest, APortalIsAskedOnceForTheWholeDesktopBeforeAnyPanelAndItsRefusalCancels)
{
    stills.wholeDesktop = true;
    stills.answersLater = true;
    begin();
    EXPECT_TRUE(selector.panels().empty()) << "the portal's dialog comes before the panels";
    QRectF desktop;
    for (const QRectF& rect : screenRects())
        desktop = desktop.united(rect);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stills.pending.empty(); }, 3000));
    EXPECT_EQ(stills.captured, std::vector<QRectF>{desktop});
    stills.answerPending();
    ASSERT_EQ(selector.panels().size(), size_t(QGuiApplication::screens().size()));
    for (const auto& panel : selector.panels())
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.window));
    EXPECT_TRUE(selector.panels().back().model->hasStillImage());
    const QRect screen = window()->screen()->geometry();
    QTest::mousePress(window(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(window(), QPoint(40, 30));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, QPoint(40, 30));
    ASSERT_EQ(selected.size(), 1u);
    // The region is read from the picture it was selected on, once.
    const auto still = selector.takeSelectedStill(selected[0].displayID);
    ASSERT_TRUE(still);
    EXPECT_EQ(still->screenGeometry, QRectF(screen));
    EXPECT_EQ(still->image.size(), screen.size());
    EXPECT_FALSE(selector.takeSelectedStill(selected[0].displayID));

    // Refused in the portal's dialog: no panel, and the caller hears a cancellation.
    stills.returnsImage = false;
    begin();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stills.pending.empty(); }, 3000));
    stills.answerPending();
    EXPECT_TRUE(selector.panels().empty());
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

void paintPageOfText(QPainter& p, QSize size)
{
    p.fillRect(QRect(QPoint(), size), QColor(0xfa, 0xfa, 0xf7));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    p.setFont(font);
    p.setPen(Qt::black);
    for (int row = 0; row < 30; ++row)
        p.drawText(380, 140 + row * 24,
                   QStringLiteral("A page of text that the user wants read aloud, line %1.").arg(row + 1));
}

// The panel as a person sees it over a desktop: the grab keeps the panel's transparency, so it is laid over
// a page of text the way a compositor would.
QImage overDesktop(const QImage& panel)
{
    QImage desktop(panel.size(), QImage::Format_RGB32);
    QPainter p(&desktop);
    paintPageOfText(p, desktop.size());
    p.drawImage(0, 0, panel);
    return desktop;
}

// A window of one colour.
class PlainWindow final : public QRasterWindow {
public:
    explicit PlainWindow(QColor colour) : m_colour(colour) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), m_colour); }

private:
    QColor m_colour;
};

// Another program's window showing the page, on the X server itself.
class PageOfTextWindow final : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        paintPageOfText(p, size());
    }
};

TEST_F(SelectorTest, Screenshot)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "screenshots are taken on the X server";
    QDir().mkpath(vz::test::treePath(OCR_SCREENSHOT_DIR));
    start();
    QTest::qWait(400);
    ASSERT_TRUE(overDesktop(window()->grabWindow())
                    .save(vz::test::treePath(OCR_SCREENSHOT_DIR "/ocr-selection-instruction.png")));
    QTest::mousePress(window(), Qt::LeftButton, {}, QPoint(420, 300));
    QTest::mouseMove(window(), QPoint(700, 420));
    QTest::mouseMove(window(), QPoint(900, 520));
    QTest::qWait(400);
    ASSERT_TRUE(overDesktop(window()->grabWindow())
                    .save(vz::test::treePath(OCR_SCREENSHOT_DIR "/ocr-selection-overlay.png")));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, QPoint(900, 520));
    EXPECT_EQ(selected.size(), 1u);
}

// The X server of the test has no compositing manager, as a plain X11 desktop has none: the panel must lie
// over a still of the page, which the screen itself then shows (not a picture of the panel's own), and the
// region read afterwards is the page as it was.
TEST_F(SelectorTest, ScreenshotOverAStillWithoutACompositor)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "screenshots are taken on the X server";
    QDir().mkpath(vz::test::treePath(OCR_SCREENSHOT_DIR));
    QScreen* screen = QGuiApplication::primaryScreen();
    PageOfTextWindow page;
    page.setFlags(Qt::FramelessWindowHint);
    page.setGeometry(screen->geometry());
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QTest::qWait(200);

    X11DesktopCompositing compositing;
    ASSERT_FALSE(compositing.isComposited());
    QtScreenCapturer capturer;
    OCRRegionSelector overStills(engine, executor, {&capturer, [&] { return !compositing.isComposited(); }});
    const QRect region(420, 300, 480, 220);
    const QImage before =
        screen->grabWindow(0, region.x(), region.y(), region.width(), region.height()).toImage();

    std::optional<OCRSelectionRegion> chosen;
    overStills.selectRegion(
        OCRSelectionPrompt::direct, [&](OCRSelectionRegion r) { chosen = r; }, [] {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !overStills.panels().empty(); }, 3000));
    QQuickView* panel = overStills.panels().front().window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    ASSERT_TRUE(overStills.panels().front().model->hasStillImage());
    QTest::qWait(400);
    ASSERT_TRUE(
        screen->grabWindow(0).save(vz::test::treePath(OCR_SCREENSHOT_DIR "/ocr-selection-over-still.png")));
    QTest::mousePress(panel, Qt::LeftButton, {}, region.topLeft());
    QTest::mouseMove(panel, region.center());
    QTest::mouseMove(panel, region.topLeft() + QPoint(region.width(), region.height()));
    QTest::qWait(400);
    const QImage dragging = screen->grabWindow(0).toImage();
    ASSERT_TRUE(
        dragging.save(vz::test::treePath(OCR_SCREENSHOT_DIR "/ocr-selection-over-still-dragging.png")));
    // Away from the selection, the screen shows the page dimmed, not black.
    const QColor dimmed = dragging.pixelColor(100, 100);
    EXPECT_GT(dimmed.lightness(), 0x80);
    EXPECT_LT(dimmed.lightness(), 0xf0);

    QTest::mouseRelease(panel, Qt::LeftButton, {},
                        region.topLeft() + QPoint(region.width(), region.height()));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->localRect, QRectF(region));
    // What recognition reads is the page as it was: the still the region was selected on, not the screen,
    // where the page repaints only once its window hears that the panel has gone.
    const auto still = overStills.takeSelectedStill(chosen->displayID);
    ASSERT_TRUE(still);
    const auto after = cutFromPicture(still->image, still->screenGeometry,
                                      QRectF(region.translated(screen->geometry().topLeft())));
    ASSERT_TRUE(after && !after->isNull());
    EXPECT_EQ(after->convertToFormat(QImage::Format_RGB32), before.convertToFormat(QImage::Format_RGB32));
}

// A window of the program's own (the popover the selection was started from) hides just as the selection
// begins, as a popover's action runs once it has closed: the still must show the page, not the popover
// left on the screen of a desktop without a compositing manager until the page's window repaints.
TEST_F(SelectorTest, ScreenshotOverAStillTakenAfterThePopoverHasGone)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "screenshots are taken on the X server";
    QDir().mkpath(vz::test::treePath(OCR_SCREENSHOT_DIR));
    QScreen* screen = QGuiApplication::primaryScreen();
    PageOfTextWindow page;
    page.setFlags(Qt::FramelessWindowHint);
    page.setGeometry(screen->geometry());
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QTest::qWait(200);
    const QRect covered(500, 250, 420, 300);
    const QImage before = screen->grabWindow(0, covered.x(), covered.y(), covered.width(), covered.height())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    X11DesktopCompositing compositing;
    ASSERT_FALSE(compositing.isComposited());

    // The X11 grab, screen by screen; and one picture of the whole desktop, as a portal takes it (here of
    // the X server's screen, taken as soon as it is asked for).
    struct WholeDesktopGrab final : ScreenCapturer {
        QtScreenCapturer grab;
        bool hasScreenRecordingAccess() const override { return true; }
        bool canCaptureScreen() const override { return true; }
        std::optional<QRectF> displayBounds(quint32 id) const override { return grab.displayBounds(id); }
        void captureRect(const QRectF& rect, std::function<void(std::optional<QImage>)> done) override
        {
            grab.captureRect(rect, std::move(done));
        }
        bool picturesWholeDesktop() const override { return true; }
    };
    QtScreenCapturer screens;
    WholeDesktopGrab wholeDesktop;
    const struct {
        const char* name;
        ScreenCapturer* capturer;
        const char* screenshot;
    } cases[] = {
        {"stills of the screens", &screens, OCR_SCREENSHOT_DIR "/ocr-selection-over-still-after-popover.png"},
        {"a picture of the whole desktop", &wholeDesktop,
         OCR_SCREENSHOT_DIR "/ocr-selection-over-desktop-picture-after-popover.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QColor popoverColour(0xff, 0x00, 0xff);
        PlainWindow popover(popoverColour);
        popover.setFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint);
        popover.setGeometry(covered);
        popover.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&popover));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return screen->grabWindow(0, 700, 400, 1, 1).toImage().pixelColor(0, 0) == popoverColour; },
            3000));

        OCRRegionSelector overStills(engine, executor,
                                     {c.capturer, [&] { return !compositing.isComposited(); }});
        std::optional<OCRSelectionRegion> chosen;
        QObject::connect(&popover, &QWindow::visibleChanged, &popover, [&](bool visible) {
            if (!visible)
                overStills.selectRegion(
                    OCRSelectionPrompt::bookPage, [&](OCRSelectionRegion r) { chosen = r; }, [] {});
        });
        popover.hide();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !overStills.panels().empty(); }, 3000));
        QQuickView* panel = overStills.panels().front().window;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
        QTest::qWait(400);
        ASSERT_TRUE(screen->grabWindow(0).save(vz::test::treePath(c.screenshot)));

        QTest::mousePress(panel, Qt::LeftButton, {}, covered.topLeft());
        QTest::mouseMove(panel, covered.center());
        QTest::mouseMove(panel, covered.bottomRight() + QPoint(1, 1));
        QTest::mouseRelease(panel, Qt::LeftButton, {}, covered.bottomRight() + QPoint(1, 1));
        ASSERT_TRUE(chosen);
        const auto still = overStills.takeSelectedStill(chosen->displayID);
        ASSERT_TRUE(still);
        const auto selectedPart = cutFromPicture(still->image, still->screenGeometry,
                                                 QRectF(covered.translated(screen->geometry().topLeft())));
        ASSERT_TRUE(selectedPart);
        const QImage part = selectedPart->convertToFormat(QImage::Format_RGB32);
        int popoverPixels = 0;
        for (int y = 0; y < part.height(); y += 4)
            for (int x = 0; x < part.width(); x += 4)
                popoverPixels += part.pixelColor(x, y) == popoverColour;
        EXPECT_EQ(popoverPixels, 0) << "the still shows the popover";
        EXPECT_EQ(part, before);
        // The page repaints where the panel was before the next case covers it again.
        QTest::qWait(200);
    }
}

// A real Escape key on the X server reaches the panel, which takes the keyboard although the window
// manager does not handle it.
TEST_F(SelectorTest, EscapeOnTheXServerCancels)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X server";
    testing::XTestKeyboard keyboard(qEnvironmentVariable("DISPLAY"));
    ASSERT_TRUE(keyboard.isConnected());
    start();
    QTest::qWait(300);
    keyboard.tap(9); // Escape
    EXPECT_TRUE(QTest::qWaitFor([&] { return cancels == 1; }, 3000));
    EXPECT_TRUE(selector.panels().empty());
}

} // namespace
} // namespace vz
