#include "platform/screen-capture/ScreenCapturer.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace vz {

quint32 displayIdentifier(const QScreen* screen)
{
    if (!screen || screen->name().isEmpty())
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 0;
    return quint32(qHash(screen->name(), 0x5c4e));
}

QScreen* screenWithIdentifier(quint32 displayID)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (displayIdentifier(screen) == displayID)
            return screen;
    return nullptr;
}

std::optional<QImage> cutFromPicture(const QImage& picture, const QRectF& area, const QRectF& rect)
{
    if (picture.isNull() || area.isEmpty() || rect.isEmpty())
        return std::nullopt;
    // The picture has device pixels; the rectangle is in logical ones.
    const double sx = picture.width() / area.width(), sy = picture.height() / area.height();
    const QRect pixels =
        QRectF((rect.x() - area.x()) * sx, (rect.y() - area.y()) * sy, rect.width() * sx, rect.height() * sy)
            .toAlignedRect()
            .intersected(picture.rect());
    if (pixels.isEmpty())
        return std::nullopt;
    return picture.copy(pixels);
}

bool QtScreenCapturer::hasScreenRecordingAccess() const
{
    // X11 lets any client read the root window; elsewhere Qt cannot grab the screen at all.
    return QGuiApplication::platformName() == QLatin1String("xcb") ||
           QGuiApplication::platformName() == QLatin1String("offscreen");
}

bool QtScreenCapturer::canCaptureScreen() const
{
    // Under XWayland the root window holds no Wayland client's pixels.
    return qEnvironmentVariable("XDG_SESSION_TYPE") != QLatin1String("wayland") &&
           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

std::optional<QRectF> QtScreenCapturer::displayBounds(quint32 displayID) const
{
    if (QScreen* screen = screenWithIdentifier(displayID))
        return QRectF(screen->geometry());
    return std::nullopt;
}

void QtScreenCapturer::captureRect(const QRectF& globalRect, std::function<void(std::optional<QImage>)> done)
{
    std::optional<QImage> image;
    const QRect wanted = globalRect.toAlignedRect();
    QScreen* screen = QGuiApplication::screenAt(wanted.center());
    if (screen && !wanted.isEmpty()) {
        // grabWindow takes coordinates relative to the screen it is asked on.
        const QRect local = wanted.translated(-screen->geometry().topLeft());
        const QPixmap pixmap = screen->grabWindow(0, local.x(), local.y(), local.width(), local.height());
        if (!pixmap.isNull())
            image = pixmap.toImage();
    }
    // Answered from the loop, as an asynchronous capture would be.
    QTimer::singleShot(0, [done = std::move(done), image = std::move(image)] { done(image); });
}

} // namespace vz
