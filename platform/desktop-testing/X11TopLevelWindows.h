#pragma once
// Test support: the top-level windows of an X display as a person sees them (no window manager needed):
// their titles, whether they are mapped, and where they are; and pointer clicks through XTest.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>

namespace vz::testing {

struct X11TopLevelWindow {
    quint32 id = 0;
    QString title;
    QRect geometry; // on the root window
    bool mapped = false;
};

// An empty display name means $DISPLAY. Children of the root window, bottom first.
QList<X11TopLevelWindow> x11TopLevelWindows(const QString& display);
// The first mapped top-level window with exactly this title.
std::optional<X11TopLevelWindow> mappedX11Window(const QString& display, const QString& title);
// Moves the pointer there and clicks the left button; false without a display or XTest.
bool x11Click(const QString& display, QPoint at);

} // namespace vz::testing
