#pragma once
// The process's QGuiApplication (offscreen), needed for the image plugins.

#include <QGuiApplication>

namespace vz::testing {

inline void ensureGuiApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "menu-bar-tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv); // never destroyed: exit handlers
    Q_UNUSED(app);
}

} // namespace vz::testing
