#pragma once
// The main of the tests of the composed state's windows: an X server of their own, Qt Quick drawn in
// software without X11's OpenGL, with the basic controls style, and the program's own kind of application.

#include "platform/desktop-testing/XvfbServer.h"

#include <QApplication>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace vz::test {

inline int runTestsOnOwnXServer(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    vz::testing::XvfbServer display(QStringLiteral("1440x900x24"));
    display.exportToQt();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // As the program runs: without X11's OpenGL, which the web engine's start-up would load the GL driver
    // through, to unload part of it before the leak check.
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace vz::test
