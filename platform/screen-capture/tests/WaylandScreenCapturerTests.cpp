// OCR Capture's screen capture in a wlroots session without the portal's Screenshot, on a headless sway
// this test starts, this process a native Wayland client of it: a rectangle in the desktop's global space
// comes back as the window shown there, answered from the loop, with access and nothing to ask.

#include "platform/core/tests/TreePaths.h"
#include "platform/desktop-testing/WaylandCompositor.h"
#include "platform/screen-capture/WaylandOutputCapturer.h"
#include "platform/screen-capture/WaylandScreenCapturer.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace vz;

namespace {

using vz::testing::serveUntil;

// Points at main()'s session while the tests run; main() clears it before the session is
// destroyed.
vz::testing::WaylandCompositor* compositor = nullptr;

// A missing key reads as 0, so a window not there yet gives an empty rectangle, which the test's
// width check turns into another try.
QRect rectOf(const QJsonObject& r)
{
    return QRect(r.value(QStringLiteral("x")).toInt(), r.value(QStringLiteral("y")).toInt(),
                 r.value(QStringLiteral("width")).toInt(), r.value(QStringLiteral("height")).toInt());
}

TEST(WaylandScreenCapturer, ARectangleOfTheDesktopComesBackAsTheWindowShownThere)
{
    if (!compositor->isRunning())
        GTEST_SKIP() << "no Wayland compositor: " << compositor->failure().toStdString();
    ASSERT_TRUE(QGuiApplication::primaryScreen());
    const QColor page(0x30, 0x70, 0xa0);
    QProcess window;
    QProcessEnvironment environment = compositor->clientEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    window.setProcessEnvironment(environment);
    window.start(
        vz::test::treePath(VZ_SELECTION_SOURCE_WINDOW),
        {QStringLiteral("--title"), QStringLiteral("Page to read"), QStringLiteral("--fill"), page.name()});
    QString failure;
    const auto output = WaylandOutputCapturer::connect(compositor->socketPath(), &failure);
    ASSERT_TRUE(output) << failure.toStdString();
    // Built from *output, which is declared first and so outlives it.
    WaylandScreenCapturer capturer(*output);
    EXPECT_TRUE(capturer.hasScreenRecordingAccess());
    EXPECT_TRUE(capturer.canCaptureScreen());
    EXPECT_FALSE(capturer.picturesWholeDesktop()) << "a region, not a picture of everything to cut from";
    EXPECT_EQ(capturer.displayBounds(displayIdentifier(QGuiApplication::primaryScreen())),
              QRectF(QGuiApplication::primaryScreen()->geometry()));

    std::optional<QImage> shot;
    QRect region;
    // The window needs time to appear and paint, so the whole attempt, placement included, is
    // repeated until the colour is right.
    ASSERT_TRUE(serveUntil([&] {
        const QJsonObject node = compositor->window(QStringLiteral("Page to read"));
        // window_rect is relative to the container's rect: a container at (640, 0) with
        // window_rect at (2, 25) puts the content at (642, 25).
        const QRect content =
            rectOf(node.value(QStringLiteral("window_rect")).toObject())
                .translated(rectOf(node.value(QStringLiteral("rect")).toObject()).topLeft());
        if (content.width() < 100)
            return false;
        // Inset on each side to stay off the borders: 800 by 600 becomes 760 by 560.
        region = content.adjusted(20, 20, -20, -20);
        bool answered = false;
        shot.reset();
        capturer.captureRect(QRectF(region), [&](std::optional<QImage> image) {
            answered = true;
            shot = std::move(image);
        });
        // The callback must wait for the event loop; the nested serveUntil() then lets it arrive,
        // for up to 5 seconds.
        EXPECT_FALSE(answered) << "answered inside the call";
        serveUntil([&] { return answered; }, 5000);
        // Checking two opposite corners with the centre catches a region cut at the wrong offset,
        // which the centre alone could miss.
        return shot && shot->pixelColor(shot->rect().center()) == page && shot->pixelColor(0, 0) == page &&
               shot->pixelColor(shot->width() - 1, shot->height() - 1) == page;
    })) << "the rectangle never showed the window";
    EXPECT_EQ(shot->size(), region.size());
    window.kill();
    window.waitForFinished(3000);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Started before QGuiApplication, which picks its platform when constructed. With no
    // compositor the offscreen platform lets the program run and the test skip itself.
    vz::testing::WaylandCompositor session;
    compositor = &session;
    if (!session.isRunning())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else
        session.exportToQt();
    QGuiApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    compositor = nullptr;
    return result;
}
