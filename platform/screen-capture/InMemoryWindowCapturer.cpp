#include "platform/screen-capture/WindowCapturer.h"

#include <stdexcept>

namespace vz {

void InMemoryWindowCapturer::captureWindows(const CapturableDisplay& display,
                                            const std::vector<quint32>& windowIDs, const QRectF& sourceRect,
                                            QSize pixelSize, std::function<void(std::optional<QImage>)> done)
{
    captures.push_back({display.displayID, windowIDs, sourceRect, pixelSize});
    if (duringCapture)
        duringCapture(*this);
    std::optional<QImage> image;
    if (!capturesFail) {
        image = QImage(pixelSize, QImage::Format_RGB32);
        image->fill(fill);
    }
    // Answered at once: the tests' executors run no Qt event loop.
    done(image);
}

CapturableWindow& InMemoryWindowCapturer::window(quint32 windowID)
{
    for (auto& w : content->windows)
        if (w.windowID == windowID)
            return w;
    throw std::out_of_range("no such window");
}

} // namespace vz
