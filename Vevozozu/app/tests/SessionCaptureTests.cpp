// OCR Capture as the program composes it, in a Wayland session whose desktop portal is a fake one on a
// private session bus: the capture goes through the portal's Screenshot, the region is selected over the
// portal's picture and read from it, and what is read goes to the Draft Reader and read start.

#include "Vevozozu/app-state/groups/DraftReader.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/tests/support/ShowsNothingPresenters.h"
#include "Vevozozu/app/detail/ApplicationViews.h"
#include "Vevozozu/app/detail/CaptureDesktopServices.h"
#include "Vevozozu/app/tests/AppTestSupport.h"
#include "Vevozozu/app/tests/WidgetTestApplication.h"
#include "Vevozozu/read-actions/ReadActionServices.h"
#include "Vevozozu/read-actions/ReadActions.h"
#include "Vevozozu/shell/ApplicationResourceBundle.h"
#include "platform/core/tests/TreePaths.h"
#include "platform/desktop-testing/GuiTestApplication.h"
#include "platform/desktop-testing/PrivateSessionBus.h"
#include "platform/privacy-access/DesktopPrivacyAccess.h"

#include <QApplication>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QQuickView>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace vz::test {
namespace {

class Presenter final : public vz::test::ShowsNothingPresenter {};

class SessionCaptureTest : public ::testing::Test, WidgetApplicationFirst, public CompositionFixture {
protected:
    static void SetUpTestSuite()
    {
        bus = new testing::PrivateSessionBus;
        // Before anything asks for the session bus: the program's portal clients use the default one.
        if (bus->isRunning())
            qputenv("DBUS_SESSION_BUS_ADDRESS", bus->address().toUtf8());
    }
    static void TearDownTestSuite()
    {
        delete bus;
        bus = nullptr;
    }

    void SetUp() override
    {
        if (!bus->isRunning())
            GTEST_SKIP() << "no private session bus: " << bus->failure().toStdString();
        qputenv("XDG_SESSION_TYPE", "wayland");
        portal.setStandardErrorFile(QProcess::nullDevice());
        portal.start(vz::test::treePath(VZ_FAKE_DESKTOP_PORTAL), {bus->address()});
        ASSERT_TRUE(portal.waitForStarted(5000));
        ASSERT_TRUE(portal.waitForReadyRead(5000));
        ASSERT_EQ(portal.readLine().trimmed(), "ready");
        control = bus->connect(QStringLiteral("control"));
    }
    void TearDown() override
    {
        live.reset();
        capture.reset();
        views.reset();
        loop.runUntilIdle();
        if (portal.state() != QProcess::NotRunning) {
            portal.kill();
            portal.waitForFinished(2000);
        }
        qunsetenv("XDG_SESSION_TYPE");
    }

    QVariant ask(const char* member, const QVariantList& args = {})
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                                           QStringLiteral("/org/freedesktop/portal/desktop"),
                                                           QStringLiteral("com.vevozozu.test.FakePortal"),
                                                           QString::fromLatin1(member));
        call.setArguments(args);
        return control.call(call, QDBus::Block, 5000).arguments().value(0);
    }

    // The state as the program builds it, with the program's desktop side of capture.
    void compose()
    {
        // After the portal: the views' appearance asks it for the colour scheme.
        views = std::make_unique<ApplicationViews>();
        capture = std::make_unique<CaptureDesktopServices>(loop, *views);
        CompositionEnvironment env = environment();
        env.installDesktopServices = [this](AppStateServices& services) {
            services.privacyAccess = std::make_shared<DesktopPrivacyAccess>();
            (void)capture->install(services, ApplicationResourceBundle::shared().folder());
        };
        live.emplace(makeLiveAppState(std::make_shared<Presenter>(), std::move(env)));
    }

    // A desktop showing one line of large text, as the portal pictures it (twice the logical pixels).
    QString desktopPicture(const QString& line)
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QImage picture(screen.size() * 2, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(72);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(80, 460), line);
        painter.end();
        const QString path = dir.filePath(QStringLiteral("desktop.png"));
        picture.save(path);
        return path;
    }

    static inline testing::PrivateSessionBus* bus = nullptr;
    QProcess portal;
    QDBusConnection control{QString()};
    std::unique_ptr<ApplicationViews> views;
    std::unique_ptr<CaptureDesktopServices> capture;
    std::optional<LiveAppState> live;
};

TEST_F(SessionCaptureTest, OCRCaptureTakesThePortalsPictureAndReadsTheRegionSelectedOverIt)
{
    ask("SetScreenshotImage", {desktopPicture(QStringLiteral("Portal pictures read aloud"))});
    compose();
    ReadActions& actions = *live->readActions->actions;
    actions.start(actions.startOCRCapture(ReadActionOrigin::menuBar));
    QQuickView* panel = nullptr;
    ASSERT_TRUE(serveUntil([&] { return (panel = ocrSelectionPanel()) != nullptr; }))
        << "no selection panel; capture status: " << live->state->status().captureStatus().toStdString();
    // The picture was taken before the panel came, once.
    EXPECT_EQ(ask("Screenshots").toInt(), 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));

    // Around the line, in the panel's (the screen's logical) coordinates.
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(20, 170));
    QTest::mouseMove(panel, QPoint(300, 220));
    QTest::mouseMove(panel, QPoint(780, 260));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(780, 260));
    ASSERT_TRUE(serveUntil([&] { return !live->state->draftReader().draftText().isEmpty(); }))
        << "nothing was read; capture status: " << live->state->status().captureStatus().toStdString();
    EXPECT_EQ(live->state->draftReader().draftReaderTitleDraft(), QStringLiteral("OCR Capture"));
    EXPECT_TRUE(live->state->draftReader().draftText().contains(QStringLiteral("Portal pictures")))
        << live->state->draftReader().draftText().toStdString();
    // Read from the same picture: the portal was not asked again.
    EXPECT_EQ(ask("Screenshots").toInt(), 1);
}

TEST_F(SessionCaptureTest, ARefusedPortalPictureEndsTheCaptureBeforeAnyPanel)
{
    ask("SetDenyScreenshot", {true});
    compose();
    ReadActions& actions = *live->readActions->actions;
    actions.start(actions.startOCRCapture(ReadActionOrigin::menuBar));
    ASSERT_TRUE(serveUntil([&] {
        return live->state->status().captureStatus() == QStringLiteral("OCR capture cancelled.");
    })) << live->state->status().captureStatus().toStdString();
    EXPECT_EQ(ocrSelectionPanel(), nullptr);
    EXPECT_EQ(ask("Screenshots").toInt(), 1);
}

} // namespace
} // namespace vz::test
