#pragma once
// Waiting for a Qt Quick window's next frame in a bench, with a 5 s limit.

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
