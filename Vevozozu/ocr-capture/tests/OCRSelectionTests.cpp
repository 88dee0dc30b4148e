#include "Vevozozu/ocr-capture/OCRRegionSelector.h"
#include "Vevozozu/ocr-capture/OCRSelectionOverlayModel.h"
#include "platform/async/ManualExecutor.h"
#include "platform/async/QtExecutor.h"
#include "platform/desktop-testing/XTestKeyboard.h"
#include "platform/screen-capture/ScreenCapturer.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>
#include "platform/core/tests/TreePaths.h"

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
    OCRRegionSelector selector{engine, executor};
    std::vector<OCRSelectionRegion> selected;
    int cancels = 0;

    void start(OCRSelectionPrompt prompt = OCRSelectionPrompt::direct)
    {
        selector.selectRegion(
            prompt, [this](OCRSelectionRegion r) { selected.push_back(r); }, [this] { ++cancels; });
        ASSERT_FALSE(selector.panels().empty());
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

// The panel as a person sees it over a desktop: the grab keeps the panel's transparency, so it is laid over
// a page of text the way a compositor would.
QImage overDesktop(const QImage& panel)
{
    QImage desktop(panel.size(), QImage::Format_RGB32);
    desktop.fill(QColor(0xfa, 0xfa, 0xf7));
    QPainter p(&desktop);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    p.setFont(font);
    for (int row = 0; row < 30; ++row)
        p.drawText(380, 140 + row * 24,
                   QStringLiteral("A page of text that the user wants read aloud, line %1.").arg(row + 1));
    p.drawImage(0, 0, panel);
    return desktop;
}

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
