#pragma once
// The chrome's windows as this program's X server shows them. The server has no compositing manager, so
// the screen shows each window's pixels as drawn: a window's corners must be its own surface, not black.

#include <QColor>
#include <QImage>
#include <QScreen>
#include <QString>
#include <QWindow>
#include <gtest/gtest.h>

#include <utility>

namespace vz::testing {

// The window's rectangle of the screen, saved for a person to look at.
inline QImage shotOnScreen(QWindow* window, const QString& path)
{
    const QImage shown = window->screen()
                             ->grabWindow(0, window->x(), window->y(), window->width(), window->height())
                             .toImage();
    EXPECT_TRUE(shown.save(path)) << path.toStdString();
    return shown;
}

// Each corner pixel is the same opaque colour as a pixel `inset` further along its edge, where a
// translucent corner would show black.
inline void expectSquareOpaqueCorners(const QImage& shown, int inset)
{
    const int w = shown.width() - 1, h = shown.height() - 1;
    for (const auto& [corner, along] :
         {std::pair{QPoint(0, 0), QPoint(inset, 0)}, std::pair{QPoint(w, 0), QPoint(w - inset, 0)},
          std::pair{QPoint(0, h), QPoint(inset, h)}, std::pair{QPoint(w, h), QPoint(w - inset, h)}}) {
        EXPECT_NE(shown.pixelColor(corner), QColor(Qt::black)) << corner.x() << "," << corner.y();
        EXPECT_EQ(shown.pixelColor(corner), shown.pixelColor(along)) << corner.x() << "," << corner.y();
    }
}

} // namespace vz::testing
