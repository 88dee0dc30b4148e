// The region selection with this process an X11 client of XWayland in a Wayland session (Qt's xcb
// platform), on a headless sway the test starts, while another X client's window is in front with the
// focus: the compositor, not an X window manager, stacks the windows there. The drags come through the
// compositor's virtual pointer and Escape through its virtual keyboard, as a person's would, so they reach
// whatever window the compositor puts under them. As in the program, the panel lies over one picture of
// the whole desktop (a fake of the desktop portal's, a plain page here). A picture of the output with the
// panel up goes to build/screenshots/ocr-selection-xwayland.png.

#include "Vevozozu/ocr-capture/OCRRegionSelector.h"
#include "Vevozozu/ocr-capture/tests/OCRTestFakes.h"
#include "platform/async/QtExecutor.h"
#include "platform/core/tests/TreePaths.h"
#include "platform/desktop-selection/WaylandToplevelWindows.h"
#include "platform/desktop-testing/ForeignX11Window.h"
#include "platform/desktop-testing/WaylandCompositor.h"
#include "platform/desktop-testing/WaylandVirtualPointer.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickView>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace vz {
namespace {

constexpr QSize output(1280, 800);
constexpr std::uint32_t escapeKeysym = 0xff1b;

testing::WaylandCompositor* compositor = nullptr;
QString skipReason;

// The X window id of the view the compositor has focused; 0 when a native one or none is.
quint32 focusedXWindow(const QJsonObject& node)
{
    if (node.value(QStringLiteral("focused")).toBool())
        return quint32(node.value(QStringLiteral("window")).toInteger());
    for (const char* key : {"nodes", "floating_nodes"})
        for (const QJsonValue child : node.value(QString::fromLatin1(key)).toArray())
            if (const quint32 found = focusedXWindow(child.toObject()))
                return found;
    return 0;
}

class XWaylandSelectionTest : public ::testing::Test {
protected:
    QtExecutor executor;
    QQmlEngine engine;
    test::FakeCapturer desktop = [] {
        test::FakeCapturer portal;
        portal.wholeDesktop = true;
        portal.fill = QColor(0xe9, 0xe4, 0xd8);
        return portal;
    }();
    OCRRegionSelector selector{engine, executor, {&desktop, [] { return true; }}};
    std::vector<OCRSelectionRegion> selected;
    int cancels = 0;
    std::unique_ptr<testing::ForeignX11Window> inFront;
    std::unique_ptr<testing::WaylandVirtualPointer> pointer;
    std::unique_ptr<WaylandToplevelWindows> keyboard;

    void SetUp() override
    {
        if (!skipReason.isEmpty())
            GTEST_SKIP() << skipReason.toStdString();
        pointer = std::make_unique<testing::WaylandVirtualPointer>(compositor->socketPath(), output);
        ASSERT_TRUE(pointer->isReady()) << pointer->failure().toStdString();
        QString failure;
        keyboard = WaylandToplevelWindows::connect(compositor->socketPath(), &failure);
        ASSERT_TRUE(keyboard) << failure.toStdString();
        // Another program's window, which the compositor tiles over the whole output and focuses.
        inFront = std::make_unique<testing::ForeignX11Window>(compositor->xwaylandDisplay(),
                                                              QRect(0, 0, 800, 600), 1);
        ASSERT_TRUE(inFront->isOpen());
        ASSERT_TRUE(QTest::qWaitFor([&] { return focusedWindow() == inFront->windowId(); }, 10000));
    }
    void TearDown() override
    {
        selector.dismissSelectionPanels();
        inFront.reset();
        // The next test's window is the only one again.
        QTest::qWaitFor([&] { return focusedWindow() == 0; }, 5000);
    }

    quint32 focusedWindow() const
    {
        return focusedXWindow(compositor->message(QStringLiteral("get_tree")).object());
    }
    void start()
    {
        selector.selectRegion(
            OCRSelectionPrompt::direct, [this](OCRSelectionRegion r) { selected.push_back(r); },
            [this] { ++cancels; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return !selector.panels().empty(); }, 5000));
        ASSERT_EQ(selector.panels().size(), 1u);
        QQuickView* panel = selector.panels().front().window;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
        // The compositor has mapped it and given it the focus the user's keys go to.
        ASSERT_TRUE(QTest::qWaitFor([&] { return focusedWindow() == quint32(panel->winId()); }, 10000))
            << "the compositor focused window " << focusedWindow() << ", not the panel";
        QTest::qWait(200);
    }
    void drag(QPoint from, QPoint to)
    {
        ASSERT_TRUE(pointer->moveTo(from));
        QTest::qWait(50);
        ASSERT_TRUE(pointer->press());
        QTest::qWait(50);
        for (int step = 1; step <= 4; ++step) {
            ASSERT_TRUE(pointer->moveTo(from + (to - from) * step / 4));
            QTest::qWait(30);
        }
        ASSERT_TRUE(pointer->release());
    }
};

// The panel lies over the window in front: a drag that begins and ends over it selects, with the
// rectangle the user drew, and nothing of it reaches the window below.
TEST_F(XWaylandSelectionTest, ADragOverTheWindowInFrontSelectsTheRegionDrawn)
{
    start();
    const QRect panel = selector.panels().front().window->geometry();
    EXPECT_EQ(panel, QRect(QPoint(0, 0), output));
    QDir().mkpath(test::treePath(OCR_SCREENSHOT_DIR));
    EXPECT_TRUE(compositor->screenshot(test::treePath(OCR_SCREENSHOT_DIR "/ocr-selection-xwayland.png")));
    drag(QPoint(200, 150), QPoint(520, 390));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !selected.empty() || cancels > 0; }, 5000));
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(cancels, 0);
    const QRectF region = selected.front().localRect;
    EXPECT_NEAR(region.x(), 200, 2);
    EXPECT_NEAR(region.y(), 150, 2);
    EXPECT_NEAR(region.width(), 320, 2);
    EXPECT_NEAR(region.height(), 240, 2);
    EXPECT_TRUE(selector.panels().empty());
    // The window in front has the focus back once the panel has gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusedWindow() == inFront->windowId(); }, 5000));
}

// Escape typed as the user types it reaches the panel, not the window that had the focus before.
TEST_F(XWaylandSelectionTest, EscapeFromTheKeyboardCancels)
{
    start();
    ASSERT_TRUE(keyboard->postKeyPress(escapeKeysym));
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancels > 0 || !selected.empty(); }, 5000));
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(selected.empty());
    EXPECT_TRUE(selector.panels().empty());
}

// A drag from the lower right up over the window in front: the region is the one drawn.
TEST_F(XWaylandSelectionTest, ADragPastTheWindowInFrontsEdgeStaysOnThePanel)
{
    start();
    drag(QPoint(900, 700), QPoint(600, 300));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !selected.empty() || cancels > 0; }, 5000));
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_NEAR(selected.front().localRect.x(), 600, 2);
    EXPECT_NEAR(selected.front().localRect.y(), 300, 2);
    EXPECT_NEAR(selected.front().localRect.width(), 300, 2);
    EXPECT_NEAR(selected.front().localRect.height(), 400, 2);
}

} // namespace
} // namespace vz

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    // Before the application: Qt connects to XWayland as it starts.
    vz::testing::WaylandCompositor session(vz::output);
    vz::compositor = &session;
    if (!session.isRunning())
        vz::skipReason = QStringLiteral("no Wayland compositor: ") + session.failure();
    else if (session.xwaylandDisplay().isEmpty())
        vz::skipReason = QStringLiteral("the compositor started no XWayland");
    if (vz::skipReason.isEmpty()) {
        const QProcessEnvironment environment = session.clientEnvironment();
        for (const QString& name : {QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("XDG_SESSION_TYPE"),
                                    QStringLiteral("DISPLAY")})
            qputenv(name.toLocal8Bit().constData(), environment.value(name).toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int result = 0;
    {
        // Gone before the compositor is.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QGuiApplication app(argc, argv);
        QGuiApplication::setFont(QFont(QStringLiteral("DejaVu Sans")));
        result = RUN_ALL_TESTS();
    }
    return result;
}
