// Screen copy of a headless sway this test starts, with windows of our own (native Wayland clients, each
// one known colour): a region is cut from the output where the compositor shows it, the window there and
// nothing of its neighbour; a compositor without screen copy is refused with the reason. A region across
// both windows' corners goes to build/screenshots/wayland-screen-copy-region.png.

#include "platform/core/tests/TreePaths.h"
#include "platform/desktop-testing/BareWaylandCompositor.h"
#include "platform/desktop-testing/WaylandCompositor.h"
#include "platform/screen-capture/WaylandOutputCapturer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace vz;

namespace {

using vz::testing::serveUntil;

vz::testing::WaylandCompositor* compositor = nullptr;

struct ColouredWindow {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();

    ColouredWindow(const QString& title, const QString& fill)
    {
        QProcessEnvironment environment = compositor->clientEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        process->setProcessEnvironment(environment);
        process->setProgram(vz::test::treePath(VZ_SELECTION_SOURCE_WINDOW));
        process->setArguments({QStringLiteral("--title"), title, QStringLiteral("--fill"), fill});
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start();
    }
    ~ColouredWindow()
    {
        process->kill();
        process->waitForFinished(3000);
    }
};

QRect rectOf(const QJsonObject& r)
{
    return QRect(r.value(QStringLiteral("x")).toInt(), r.value(QStringLiteral("y")).toInt(),
                 r.value(QStringLiteral("width")).toInt(), r.value(QStringLiteral("height")).toInt());
}

// Where the window's own content is in the layout: its container without the title bar and borders.
QRect contentOf(const QJsonObject& node)
{
    const QRect container = rectOf(node.value(QStringLiteral("rect")).toObject());
    const QRect window = rectOf(node.value(QStringLiteral("window_rect")).toObject());
    return window.translated(container.topLeft());
}

// Every pixel of the picture is this colour (give or take the compositor's rounding).
bool allOf(const QImage& image, QColor colour)
{
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) > 2 || std::abs(c.green() - colour.green()) > 2 ||
                std::abs(c.blue() - colour.blue()) > 2)
                return false;
        }
    return true;
}

TEST(WaylandOutputCapturer, TheRegionShowsTheWindowThereAndNothingOfItsNeighbour)
{
    if (!compositor->isRunning())
        GTEST_SKIP() << "no Wayland compositor: " << compositor->failure().toStdString();
    const QColor page(0xf4, 0xec, 0xd8), other(0x20, 0x40, 0x60);
    ColouredWindow book(QStringLiteral("Book page"), page.name());
    ColouredWindow neighbour(QStringLiteral("Other window"), other.name());
    QString failure;
    const auto capturer = WaylandOutputCapturer::connect(compositor->socketPath(), &failure);
    ASSERT_TRUE(capturer) << failure.toStdString();

    // Side by side, each region shows that window's page alone once both are laid out and painted.
    QRect bookRect, otherRect;
    std::optional<QImage> shot, beside;
    ASSERT_TRUE(serveUntil([&] {
        bookRect = contentOf(compositor->window(QStringLiteral("Book page")));
        otherRect = contentOf(compositor->window(QStringLiteral("Other window")));
        if (bookRect.width() < 100 || otherRect.width() < 100 || bookRect.intersects(otherRect))
            return false;
        shot = capturer->capture(bookRect.adjusted(10, 10, -10, -10));
        beside = capturer->capture(otherRect.adjusted(10, 10, -10, -10));
        return shot && beside && allOf(*shot, page) && allOf(*beside, other);
    })) << "the regions never showed the pages";
    const QRect region = bookRect.adjusted(10, 10, -10, -10);
    EXPECT_EQ(shot->size(), region.size());
    // The compositor's cut is the same part of the output as a cut of the whole picture.
    const auto whole = capturer->capture();
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->size(), compositor->outputSize());
    // Across the border between the two windows (whichever the compositor put on the left).
    const QRect across(std::min(bookRect.right(), otherRect.right()) - 50, bookRect.top() - 20, 100, 60);
    const auto straddling = capturer->capture(across);
    ASSERT_TRUE(straddling);
    EXPECT_EQ(straddling->convertToFormat(QImage::Format_RGB32),
              whole->copy(across).convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(whole->pixelColor(region.center()), page);
    EXPECT_EQ(whole->pixelColor(otherRect.center()), other);

    QDir().mkpath(vz::test::buildTreeRoot() + QStringLiteral("/screenshots"));
    EXPECT_TRUE(straddling->save(vz::test::buildTreeRoot() +
                                 QStringLiteral("/screenshots/wayland-screen-copy-region.png")));
}

// With a second output, a region is taken from the output named, in that output's own coordinates.
TEST(WaylandOutputCapturer, TheRegionIsTakenFromTheOutputNamedInItsOwnCoordinates)
{
    if (!compositor->isRunning())
        GTEST_SKIP() << "no Wayland compositor: " << compositor->failure().toStdString();
    compositor->message(QStringLiteral("command"), QStringLiteral("create_output"));
    QRect second;
    QString secondName;
    ASSERT_TRUE(serveUntil([&] {
        for (const QJsonValue output : compositor->message(QStringLiteral("get_outputs")).array())
            if (output[QStringLiteral("name")].toString() != QStringLiteral("HEADLESS-1")) {
                secondName = output[QStringLiteral("name")].toString();
                second = rectOf(output[QStringLiteral("rect")].toObject());
            }
        return second.width() > 200;
    }));
    const QColor page(0x60, 0x90, 0x30);
    ColouredWindow window(QStringLiteral("Second screen page"), page.name());
    QString failure;
    const auto capturer = WaylandOutputCapturer::connect(compositor->socketPath(), &failure);
    ASSERT_TRUE(capturer) << failure.toStdString();
    QRect local;
    std::optional<QImage> shot;
    ASSERT_TRUE(serveUntil([&] {
        compositor->message(QStringLiteral("command"),
                            QStringLiteral("[title=\"Second screen page\"] move container to output ") +
                                secondName);
        const QRect content = contentOf(compositor->window(QStringLiteral("Second screen page")));
        if (!second.contains(content) || content.width() < 100)
            return false;
        local = content.translated(-second.topLeft()).adjusted(10, 10, -10, -10);
        shot = capturer->capture(local, secondName);
        return shot && allOf(*shot, page);
    })) << "the second output's region never showed the page";
    const auto first = capturer->capture(local, QStringLiteral("HEADLESS-1"));
    ASSERT_TRUE(first);
    EXPECT_FALSE(allOf(*first, page));
    EXPECT_FALSE(capturer->capture(local, QStringLiteral("NO-SUCH-OUTPUT")));
    compositor->message(QStringLiteral("command"),
                        QStringLiteral("output ") + secondName + QStringLiteral(" unplug"));
}

TEST(WaylandOutputCapturer, ACompositorWithoutScreenCopyOrNoneAtAllIsRefusedWithTheReason)
{
    vz::testing::BareWaylandCompositor bare;
    ASSERT_TRUE(bare.isRunning());
    const struct {
        const char* name;
        QString display;
        QString reason;
    } cases[] = {
        {"no screen copy", bare.socketPath(), QStringLiteral("the compositor offers no screen copy")},
        {"no compositor", QStringLiteral("/nonexistent/wayland-socket"),
         QStringLiteral("no Wayland compositor")},
    };
    for (const auto& c : cases) {
        QString failure;
        EXPECT_FALSE(WaylandOutputCapturer::connect(c.display, &failure)) << c.name;
        EXPECT_TRUE(failure.startsWith(c.reason)) << c.name << ": " << failure.toStdString();
    }
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    vz::testing::WaylandCompositor session;
    compositor = &session;
    return RUN_ALL_TESTS();
}
