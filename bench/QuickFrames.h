#pragma once
// For the benches of Qt Quick windows: waits, serving the event loop, until a window has drawn its next
// frame; false after five seconds without one.

#include <QEventLoop>
#include <QQuickWindow>
#include <QTimer>

inline bool waitForFrame(QQuickWindow& window)
{
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, [&] { loop.exit(1); });
    QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] { loop.exit(0); });
    timeout.start(5000);
    return loop.exec() == 0;
}
