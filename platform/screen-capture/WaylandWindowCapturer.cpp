/*
 * Lists a Wayland session's toplevel windows and pictures one of them by bringing it to the front
 * and copying the region of the output it is expected to cover. captureWindows() checks the
 * request, activates the window if need be and hands over to captureOnceInFront(), which polls
 * from the event loop until the window is the activated one. It then hides this program's floating
 * windows, lets the output capturer take the copy, shows them again and answers. The steps are
 * chained by timers bound to m_context, so the waits between them do not block the loop.
 */
#include "platform/screen-capture/WaylandWindowCapturer.h"

#include "platform/desktop-selection/WaylandToplevelWindows.h"
#include "platform/screen-capture/ScreenCapturer.h"
#include "platform/screen-capture/WaylandOutputCapturer.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace vz {

WaylandWindowCapturer::WaylandWindowCapturer(WaylandToplevelWindows& windows, WaylandOutputCapturer& output)
    : m_windows(windows), m_output(output)
{
}

WaylandWindowCapturer::~WaylandWindowCapturer() = default;

bool WaylandWindowCapturer::canCaptureWindows() const
{
    return m_windows.isConnected();
}

std::optional<ShareableWindowContent> WaylandWindowCapturer::shareableContent()
{
    if (!m_windows.isConnected())
        return std::nullopt;
    ShareableWindowContent content;
    QRectF covered;
    for (QScreen* screen : QGuiApplication::screens()) {
        content.displays.push_back(
            {displayIdentifier(screen), QRectF(screen->geometry()), screen->devicePixelRatio()});
        // Two 1920 by 1080 screens side by side give a covered area of 3840 by 1080, which every
        // window below reports as its frame.
        covered = covered.united(QRectF(screen->geometry()));
    }
    for (const WaylandToplevel& t : m_windows.toplevels())
        content.windows.push_back({t.id, qint64(t.id), covered, 0, true});
    return content;
}

void WaylandWindowCapturer::captureWindows(const CapturableDisplay& display,
                                           const std::vector<quint32>& windowIDs, const QRectF& sourceRect,
                                           QSize pixelSize, std::function<void(std::optional<QImage>)> done)
{
    // The rectangle is in the display's own coordinates, as the screen copy of its output takes it.
    const QRect outputRect = sourceRect.toAlignedRect();
    const QScreen* screen = screenWithIdentifier(display.displayID);
    if (windowIDs.empty() || outputRect.isEmpty() || !screen) {
        // Even a refusal is answered from the loop, so the callback never runs inside the caller's
        // own call.
        QTimer::singleShot(0, &m_context, [done] { done(std::nullopt); });
        return;
    }
    const quint32 window = windowIDs.front();
    // A window already in front is not activated again.
    const auto front = m_windows.activatedToplevel();
    if (!front || front->id != window)
        m_windows.activate(window);
    // The screen's name is carried instead of its pointer, since the screen may be gone by the
    // time the wait ends.
    QTimer::singleShot(0, &m_context, [this, window, output = screen->name(), outputRect, pixelSize, done] {
        captureOnceInFront(window, output, outputRect, pixelSize, 0, done);
    });
}

void WaylandWindowCapturer::captureOnceInFront(quint32 windowID, QString output, QRect outputRect,
                                               QSize pixelSize, int waited,
                                               std::function<void(std::optional<QImage>)> done)
{
    const auto front = m_windows.activatedToplevel();
    if (!front || front->id != windowID) {
        // A closed window ends the wait at once. Otherwise the time is counted in polls: looks at
        // 0, 50, 100 and so on up to 1500 ms, the last of which gives up.
        if (waited >= activationWaitMilliseconds || !m_windows.toplevel(windowID))
            return done(std::nullopt);
        QTimer::singleShot(activationPollMilliseconds, &m_context,
                           [this, windowID, output, outputRect, pixelSize, waited, done] {
                               captureOnceInFront(windowID, output, outputRect, pixelSize,
                                                  waited + activationPollMilliseconds, done);
                           });
        return;
    }
    // This program's floating windows (the player) lie over tiled ones wherever the compositor put them,
    // and would be read as part of the page: they are hidden while the copy is taken. Qt hands the
    // compositor their hiding when its loop next runs.
    QList<QPointer<QWindow>> hidden;
    // Only windows visible now are recorded, so one that was already hidden is not shown
    // afterwards.
    for (QWindow* own : QGuiApplication::topLevelWindows())
        if (own->isVisible() &&
            (own->type() == Qt::Tool || own->flags().testFlag(Qt::WindowStaysOnTopHint))) {
            hidden.append(own);
            own->hide();
        }
    auto copy = [this, output, outputRect, pixelSize, hidden, done] {
        std::optional<QImage> image = m_output.capture(outputRect, output);
        // The copy comes in the output's own pixels, which may differ from the size asked for. An
        // invalid size leaves it as it is.
        if (image && image->size() != pixelSize && pixelSize.isValid())
            image = image->scaled(pixelSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Runs whether or not the copy succeeded, and before the callback. A window deleted during
        // the wait has a null QPointer and is skipped.
        for (const QPointer<QWindow>& own : hidden)
            if (own)
                own->show();
        done(std::move(image));
    };
    // With nothing to hide there is nothing to wait for, and the copy is taken in this same pass
    // of the loop.
    if (hidden.isEmpty())
        return copy();
    QTimer::singleShot(ownWindowsHideMilliseconds, &m_context, std::move(copy));
}

} // namespace vz
