// Book / Document Reading of a native Wayland program as the program composes it, on a headless sway the
// test starts, this process a native Wayland client of it: the two-page viewer (a native window of ours)
// is the window in front before ours, which the popover takes as the book; its pages are copied from the
// screen and its page-turn key typed through the compositor's virtual keyboard, while a second program's
// window, which holds the focus when the reading starts, receives no key. The reading area is dragged over
// a still of the desktop from a fake screenshot portal on a private session bus, as over the one a wlroots
// desktop's portal gives. The output during the second page goes to
// build/screenshots/app-wayland-book-reading.png.

#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app/detail/DesktopCompositionRoot.h"
#include "Vevozozu/app/tests/BookReadingRig.h"
#include "platform/core/tests/TreePaths.h"
#include "platform/desktop-selection/WaylandToplevelWindows.h"
#include "platform/desktop-testing/PrivateSessionBus.h"
#include "platform/desktop-testing/WaylandCompositor.h"

#include <QApplication>
#include <QDir>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace vz::test {
namespace {

const QString pageOne = QStringLiteral("The first page tells of quiet rivers and green hills.");
const QString pageTwo = QStringLiteral("The second page speaks of tall mountains and cold snow.");

vz::testing::WaylandCompositor* compositor = nullptr;
QString skipReason;

QRect rectOf(const QJsonObject& r)
{
    return QRect(r.value(QStringLiteral("x")).toInt(), r.value(QStringLiteral("y")).toInt(),
                 r.value(QStringLiteral("width")).toInt(), r.value(QStringLiteral("height")).toInt());
}

// Where the window's own content is on the output: its container without the title bar and borders.
QRect contentOf(const QJsonObject& node)
{
    const QRect container = rectOf(node.value(QStringLiteral("rect")).toObject());
    return rectOf(node.value(QStringLiteral("window_rect")).toObject()).translated(container.topLeft());
}

class WaylandBookReadingTest : public ::testing::Test, public BookReadingRig {
protected:
    // With the floating player, which the compositor floats over the book's window.
    WaylandBookReadingTest()
        : BookReadingRig(vz::test::treePath(VZ_TWO_PAGE_DOCUMENT_WINDOW), Player::floating)
    {
    }
    ~WaylandBookReadingTest() override { release(); }

    void SetUp() override
    {
        if (!skipReason.isEmpty())
            GTEST_SKIP() << skipReason.toStdString();
        if (!speechReady())
            GTEST_SKIP() << "no speech engine is ready in this build";
    }
};

TEST_F(WaylandBookReadingTest, ReadsTheNativeWindowInFrontBeforeOursAndTurnsItsPageWithNoKeyElsewhere)
{
    WaylandToplevelWindows* windows = capture->waylandWindows();
    ASSERT_TRUE(windows) << "the composition found no window list, screen copy or virtual keyboard";
    const auto bookSource = nativeBookSource(*capture);
    ASSERT_TRUE(bookSource);

    ViewerProgram bystander;
    ASSERT_NE(startViewer(bystander, QStringLiteral("Notes"), {},
                          {QStringLiteral("Notes that nobody turns.")}, QStringLiteral("wayland")),
              0u);
    ViewerProgram book;
    ASSERT_NE(startViewer(book, QStringLiteral("Two-page document"), {}, {pageOne, pageTwo},
                          QStringLiteral("wayland")),
              0u)
        << book.process.readAllStandardError().toStdString();
    // What the popover takes as the book: the window in front before ours.
    std::optional<MenuBarFocusTarget> chosen;
    ASSERT_TRUE(serve(
        [&] {
            chosen = bookSource();
            const auto window = chosen ? windows->toplevel(quint32(chosen->windowId)) : std::nullopt;
            return window && window->title == QStringLiteral("Two-page document");
        },
        15000));
    // Another program's window takes the focus before the start and must keep every key to itself.
    compositor->message(QStringLiteral("command"), QStringLiteral("[title=\"Notes\"] focus"));
    ASSERT_TRUE(serve(
        [&] {
            const auto front = windows->activatedToplevel();
            return front && front->title == QStringLiteral("Notes");
        },
        15000));

    const QRect area =
        contentOf(compositor->window(QStringLiteral("Two-page document"))).adjusted(10, 10, -10, -10);
    ASSERT_GT(area.width(), 200);
    std::string why;
    ASSERT_TRUE(startReading(qint32(chosen->processIdentifier), chosen->windowClass,
                             quint32(chosen->windowId), area, BookPageTurnKey::downArrow, &why))
        << why;

    QStringList views;
    bool shot = false;
    ASSERT_TRUE(serve([&] {
        BookReadingSession* s = session();
        if (!s)
            return true;
        const QString view = s->capturedRegionTexts().join(u' ');
        if (!view.isEmpty() && (views.isEmpty() || views.last() != view))
            views << view;
        if (!shot && views.size() == 2 && s->phase().kind() == BookReadingPhase::Kind::reading) {
            QDir().mkpath(vz::test::treePath(APP_SCREENSHOT_DIR));
            EXPECT_TRUE(compositor->screenshot(vz::test::treePath(APP_SCREENSHOT_DIR) +
                                               QStringLiteral("/app-wayland-book-reading.png")));
            shot = true;
        }
        return s->phase().isFinal() || s->phase().isSuspended();
    })) << "views "
        << views.join(u'|').toStdString();

    ASSERT_TRUE(session()) << "the session went: " << state().status().captureStatus().toStdString();
    EXPECT_EQ(session()->phase(), BookReadingPhase::suspended(BookReadingSuspensionReason::unchangedView))
        << state().status().captureStatus().toStdString();
    ASSERT_EQ(views.size(), 2) << views.join(u'|').toStdString();
    EXPECT_TRUE(BookReadingRig::readsAs(views[0], pageOne)) << views[0].toStdString();
    EXPECT_TRUE(BookReadingRig::readsAs(views[1], pageTwo)) << views[1].toStdString();
    // One press of Down after each page; the first turned the page, the second found the last one.
    const QByteArray down = QByteArray::number(int(Qt::Key_Down));
    EXPECT_EQ(book.lines("key "), (QList<QByteArray>{down, down}));
    EXPECT_EQ(book.lines("page "), (QList<QByteArray>{"1", "2"}));
    QTest::qWait(200);
    EXPECT_TRUE(bystander.lines("key ").isEmpty()) << bystander.output.toStdString();
}

} // namespace
} // namespace vz::test

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    // Before the application: Qt connects to the compositor as the application starts, and the portal
    // client to the session bus.
    vz::testing::WaylandCompositor session;
    vz::test::compositor = &session;
    vz::testing::PrivateSessionBus bus(vz::testing::PrivateSessionBus::Services::none);
    QProcess portal;
    if (!session.isRunning()) {
        vz::test::skipReason = QStringLiteral("no Wayland compositor: ") + session.failure();
    } else if (!bus.isRunning()) {
        vz::test::skipReason = QStringLiteral("no private session bus: ") + bus.failure();
    } else {
        portal.setStandardErrorFile(QProcess::nullDevice());
        portal.start(vz::test::treePath(VZ_FAKE_DESKTOP_PORTAL),
                     {bus.address(), QStringLiteral("--without-global-shortcuts")});
        if (!portal.waitForStarted(5000) || !portal.waitForReadyRead(5000))
            vz::test::skipReason = QStringLiteral("the fake portal did not start");
        session.exportToQt();
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toLocal8Bit());
    }
    if (!vz::test::skipReason.isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int result = 0;
    {
        // Ours, and gone before the compositor is: a Wayland client whose compositor goes away first
        // ends the process.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
        QApplication app(argc, argv);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(13);
        QGuiApplication::setFont(font);
        result = RUN_ALL_TESTS();
    }
    portal.kill();
    portal.waitForFinished(2000);
    return result;
}
