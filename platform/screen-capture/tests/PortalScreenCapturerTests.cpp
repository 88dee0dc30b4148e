// The Wayland path against a fake desktop portal on a private session bus.

#include "platform/desktop-testing/PrivateSessionBus.h"
#include "platform/screen-capture/PortalScreenCapturer.h"

#include "platform/core/tests/TreePaths.h"
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <gtest/gtest.h>

namespace vz {
namespace {

// The 400 by 200 picture stands for a desktop 200 by 100 that begins at x -100, so each desktop
// unit is 2 pixels and a 20 by 30 cut is 40 by 60. A rectangle wholly outside the desktop gives no
// image.
TEST(PortalScreenCapturer, CutsTheRectangleOutOfAPictureInDevicePixels)
{
    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(Qt::black);
    const auto part = cutFromPicture(picture, QRectF(-100, 0, 200, 100), QRectF(-50, 10, 20, 30));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->size(), QSize(40, 60));
    EXPECT_FALSE(cutFromPicture(picture, QRectF(0, 0, 200, 100), QRectF(500, 500, 10, 10)));
}

// Runs the fake portal as a child process on a bus of its own. One connection steers the portal,
// the other belongs to the capturer under test.
class PortalCapture : public ::testing::Test {
protected:
    void SetUp() override
    {
        bus = std::make_unique<testing::PrivateSessionBus>();
        // Skipping here passes over the test body, but TearDown() still runs, which is why it
        // checks the portal's state first.
        if (!bus->isRunning())
            GTEST_SKIP() << "no private session bus: " << bus->failure().toStdString();
        portal.setStandardErrorFile(QProcess::nullDevice());
        portal.start(vz::test::treePath(VZ_FAKE_DESKTOP_PORTAL), {bus->address()});
        ASSERT_TRUE(portal.waitForStarted(5000));
        ASSERT_TRUE(portal.waitForReadyRead(5000));
        // The portal's first line must be this before control and capturer connect, so that a test
        // does not call it while it is starting.
        ASSERT_EQ(portal.readLine().trimmed(), "ready");
        control = bus->connect(QStringLiteral("control"));
        capturer = std::make_unique<PortalScreenCapturer>(bus->connect(QStringLiteral("client")));
    }
    void TearDown() override
    {
        if (portal.state() != QProcess::NotRunning) {
            portal.kill();
            portal.waitForFinished(2000);
        }
    }
    void ask(const char* member, const QVariantList& args)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                                           QStringLiteral("/org/freedesktop/portal/desktop"),
                                                           QStringLiteral("com.vevozozu.test.FakePortal"),
                                                           QString::fromLatin1(member));
        call.setArguments(args);
        // Blocks for the reply, so the portal has handled the setting before the test captures.
        control.call(call, QDBus::Block, 5000);
    }
    // The outer optional stays empty when no answer arrives within 5 seconds; the inner one is
    // empty when the answer is no image. Events are processed here because the answer may come
    // through the loop.
    std::optional<std::optional<QImage>> capture(const QRectF& rect)
    {
        std::optional<std::optional<QImage>> answer;
        capturer->captureRect(rect, [&](std::optional<QImage> image) { answer = std::move(image); });
        QDeadlineTimer deadline(5000);
        while (!answer && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return answer;
    }

    std::unique_ptr<testing::PrivateSessionBus> bus;
    QProcess portal;
    QDBusConnection control{QString()};
    std::unique_ptr<PortalScreenCapturer> capturer;
};

TEST_F(PortalCapture, TakesThePortalsPictureAndCutsTheRectangle)
{
    ASSERT_TRUE(capturer->hasScreenRecordingAccess());
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    ask("SetScreenshotSize", {desktop.width() * 2, desktop.height() * 2});
    const QRectF rect(desktop.width() / 2.0, desktop.height() / 4.0, 100, 50);
    const auto answer = capture(rect);
    ASSERT_TRUE(answer.has_value());
    ASSERT_TRUE(answer->has_value());
    const QImage& image = **answer;
    EXPECT_EQ(image.size(), QSize(200, 100));
    // Its top-left pixel is the desktop's point half-way across and a quarter down.
    EXPECT_NEAR(qRed(image.pixel(0, 0)), 127, 2);
    // 63 is a quarter of 255, as 127 is half of it; 2 leaves room for rounding.
    EXPECT_NEAR(qGreen(image.pixel(0, 0)), 63, 2);
}

TEST_F(PortalCapture, ARefusalIsNoImage)
{
    ask("SetDenyScreenshot", {true});
    const auto answer = capture(QRectF(0, 0, 50, 50));
    // An answer must arrive: silence would otherwise pass for a refusal.
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->has_value());
}

// Does not use the fixture, so that no portal is started on the bus.
TEST(PortalScreenCapturer, NoPortalMeansNoAccess)
{
    testing::PrivateSessionBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private session bus";
    PortalScreenCapturer capturer(bus.connect(QStringLiteral("lonely")));
    EXPECT_FALSE(capturer.hasScreenRecordingAccess());
}

} // namespace
} // namespace vz

int main(int argc, char** argv)
{
    // Read when QGuiApplication is constructed, so it must be set before; no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
