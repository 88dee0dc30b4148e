#include "platform/screen-capture/WaylandScreenCapturer.h"

#include "platform/screen-capture/WaylandOutputCapturer.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace vz {

std::optional<QRectF> WaylandScreenCapturer::displayBounds(quint32 displayID) const
{
    if (QScreen* screen = screenWithIdentifier(displayID))
        return QRectF(screen->geometry());
    return std::nullopt;
}

void WaylandScreenCapturer::captureRect(const QRectF& globalRect,
                                        std::function<void(std::optional<QImage>)> done)
{
    std::optional<QImage> image;
    const QRect wanted = globalRect.toAlignedRect();
    if (QScreen* screen = QGuiApplication::screenAt(wanted.center()); screen && !wanted.isEmpty()) {
        // The compositor takes the region in the output's own logical coordinates.
        const QRect local = wanted.intersected(screen->geometry()).translated(-screen->geometry().topLeft());
        image = m_output.capture(local, screen->name());
    }
    // Answered from the loop, as an asynchronous capture would be.
    QTimer::singleShot(0, [done = std::move(done), image = std::move(image)] { done(image); });
}

} // namespace vz
