// The hand-off failure alert on a real X display, grabbed for a person to look at.

#include "VevozozuShortcutHelper/detail/ShortcutHelperEmergencyAlertPresenter.h"
#include "platform/desktop-testing/XvfbServer.h"

#include "platform/core/tests/TreePaths.h"
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace vz {
namespace {

TEST(ShortcutHelperAlert, tellsTheUserToOpenTheApplicationByHand)
{
    testing::XvfbServer server(QStringLiteral("1440x900x24"));
    if (!server.isRunning())
        GTEST_SKIP() << "no Xvfb display could be started: " << server.failure().toStdString();
    qputenv("DISPLAY", server.display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    int argc = 1;
    char name[] = "alert-test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);

    auto alert = ShortcutHelperEmergencyAlertPresenter::makeAlert();
    EXPECT_EQ(alert->text(), u"Vevozozu Couldn\u2019t Be Opened");
    EXPECT_EQ(alert->informativeText(), u"Vevozozu couldn\u2019t be opened or didn\u2019t respond. Try "
                                        u"opening Vevozozu manually, then try the "
                                        u"shortcut again.");
    ASSERT_EQ(alert->buttons().size(), 1);
    EXPECT_EQ(alert->buttons().first()->text().remove(u'&'), u"OK");

    alert->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(alert.get()));
    QTest::qWait(200);
    QDir().mkpath(vz::test::treePath(VZ_SCREENSHOT_DIR));
    EXPECT_TRUE(
        alert->grab().save(vz::test::treePath(VZ_SCREENSHOT_DIR "/shortcut-helper-handoff-alert.png")));
    QTest::mouseClick(alert->buttons().first(), Qt::LeftButton);
    EXPECT_FALSE(alert->isVisible()) << "OK dismisses it";
}

} // namespace
} // namespace vz
